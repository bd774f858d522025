// The analytics service: initialise, then progression events with a status
// and a progression name ("2.3" for world 2, stage 3).
#pragma once

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nf {

enum class ProgressionStatus { Start, Complete, Fail };
const char* ToString(ProgressionStatus s);

class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;
    virtual void Initialize() = 0;
    virtual void Progression(ProgressionStatus status, const std::string& name, double time) = 0;
};

// Keeps events in memory: for tests.
class MemoryAnalytics final : public AnalyticsBackend {
public:
    struct Event {
        ProgressionStatus status;
        std::string name;
    };
    void Initialize() override { ++initializeCount; }
    void Progression(ProgressionStatus status, const std::string& name, double) override {
        events.push_back({status, name});
    }
    int initializeCount = 0;
    std::vector<Event> events;
};

// Appends one JSON line per event to a file, from a background thread so a slow
// disk never holds up a frame. A folder that cannot be written (or a FIFO or a
// folder in the file's place) loses the events and says so once; the game goes
// on. Past `rollOverBytes` the file becomes "<file>.1" (replacing the older
// one) and a new file starts, so the two never hold much more than twice that.
class FileAnalytics final : public AnalyticsBackend {
public:
    static constexpr std::size_t kRollOverBytes = 1 << 20;
    explicit FileAnalytics(std::filesystem::path file, std::size_t rollOverBytes = kRollOverBytes);
    ~FileAnalytics() override;
    void Initialize() override;
    void Progression(ProgressionStatus status, const std::string& name, double time) override;
    // Waits until every queued line is written (tests, shutdown).
    void Flush();

private:
    void worker();
    bool append(const std::vector<std::string>& lines);
    std::filesystem::path file_;
    std::size_t rollOverBytes_;
    std::string session_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::vector<std::string> queue_;
    bool stop_ = false;
    bool busy_ = false;
    bool warned_ = false;
    std::thread thread_;
};

// The current runtime's analytics: each runtime has its own backend (none
// at first) and its own initialised flag. Outside any runtime nothing is sent.
class Analytics {
public:
    static void SetBackend(std::shared_ptr<AnalyticsBackend> backend);
    static AnalyticsBackend* backend();
    static void Initialize();
    static void ProgressionEvent(ProgressionStatus status, const std::string& name);
    static bool initialized();
};

} // namespace nf
