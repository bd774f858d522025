/*
 * Passes progression events from the game to a backend chosen per runtime, and implements the
 * backend that writes them to a file. There, Progression turns an event into a line of JSON and
 * queues it under mutex_, and the worker thread takes the whole queue and appends it with the lock
 * released. wake_ tells the worker of new lines or of the stop; idle_ tells Flush that a batch is
 * finished.
 */
#include "platform/engine/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

FileAnalytics::FileAnalytics(std::filesystem::path file, std::size_t rollOverBytes)
    : file_(std::move(file)), rollOverBytes_(rollOverBytes) {
    std::random_device rd;
    char buf[17];
    std::snprintf(buf, sizeof buf, "%08x%08x", rd(), rd());
    session_ = buf;
    // Started last, because the worker uses the other members at once.
    thread_ = std::thread([this] { worker(); });
}

FileAnalytics::~FileAnalytics() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep.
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
    // An empty queue is not enough: busy_ covers the batch already taken out but still being
    // written.
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void FileAnalytics::worker() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        // Stopping waits for an empty queue, so lines queued before destruction still get their
        // write attempt.
        if (queue_.empty() && stop_) break;
        auto lines = std::move(queue_);
        queue_.clear();
        busy_ = true;
        lock.unlock();
        bool failed = !append(lines);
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

bool FileAnalytics::append(const std::vector<std::string>& lines) {
    std::string text;
    for (auto& l : lines) text += l + '\n';
    auto open = [this] {
        // Never through a link, never waiting on a FIFO.
        return ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    };
    int fd = open();
    if (fd < 0) return false;
    struct stat st {};
    // Checked on the open descriptor rather than the path, so the file tested is the file written,
    // even if the path changes meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // An empty file is never rolled over, so a batch larger than the limit is still written. With
    // a limit of 1000, a file of 900 bytes and a batch of 200 cause a rename first.
    if (st.st_size > 0 && static_cast<std::size_t>(st.st_size) + text.size() > rollOverBytes_) {
        ::close(fd);
        std::filesystem::path older = file_;
        older += ".1";
        if (::rename(file_.c_str(), older.c_str()) != 0) return false;
        fd = open();
        if (fd < 0) return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text, so the loop goes on from `done`.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return done == text.size();
}

namespace {
struct AnalyticsService {
    std::shared_ptr<AnalyticsBackend> backend;
    bool initialized = false;
};
RuntimeLocal<AnalyticsService> service;
} // namespace

void Analytics::SetBackend(std::shared_ptr<AnalyticsBackend> backend) { service.get().backend = std::move(backend); }

AnalyticsBackend* Analytics::backend() { return Runtime::exists() ? service.get().backend.get() : nullptr; }

bool Analytics::initialized() { return Runtime::exists() && service.get().initialized; }

void Analytics::Initialize() {
    AnalyticsService& s = service.get();
    s.initialized = true;
    // Only the backend present now is initialised; one set later gets no such call from here.
    if (s.backend) s.backend->Initialize();
}

void Analytics::ProgressionEvent(ProgressionStatus status, const std::string& name) {
    if (!Runtime::exists()) return;
    AnalyticsService& s = service.get();
    if (s.backend) s.backend->Progression(status, name, Runtime::current().time.time);
}

} // namespace nf
