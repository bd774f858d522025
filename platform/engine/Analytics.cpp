#include "platform/engine/Analytics.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace nf {

const char* ToString(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    return "?";
}

FileAnalytics::FileAnalytics(std::filesystem::path file) : file_(std::move(file)) {
    std::random_device rd;
    char buf[17];
    std::snprintf(buf, sizeof buf, "%08x%08x", rd(), rd());
    session_ = buf;
    thread_ = std::thread([this] { worker(); });
}

FileAnalytics::~FileAnalytics() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void FileAnalytics::Initialize() {}

void FileAnalytics::Progression(ProgressionStatus status, const std::string& name, double time) {
    nlohmann::json j = {{"status", ToString(status)}, {"name", name}, {"time", time}, {"session", session_}};
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(j.dump());
    }
    wake_.notify_one();
}

void FileAnalytics::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void FileAnalytics::worker() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty() && stop_) break;
        auto lines = std::move(queue_);
        queue_.clear();
        busy_ = true;
        lock.unlock();
        std::ofstream out(file_, std::ios::app);
        for (auto& l : lines) out << l << '\n';
        out.flush();
        bool failed = !out;
        lock.lock();
        busy_ = false;
        if (failed && !warned_) {
            warned_ = true;
            Log::Notice("Analytics: cannot write " + file_.string() + "; events are dropped");
        }
        idle_.notify_all();
    }
    busy_ = false;
    idle_.notify_all();
}

void Analytics::Initialize() {
    initialized_ = true;
    if (backend_) backend_->Initialize();
}

void Analytics::ProgressionEvent(ProgressionStatus status, const std::string& name) {
    if (!backend_) return;
    double t = Runtime::exists() ? Runtime::current().time.time : 0.0;
    backend_->Progression(status, name, t);
}

} // namespace nf
