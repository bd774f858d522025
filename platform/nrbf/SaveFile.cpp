#include "platform/nrbf/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <system_error>

namespace nf::nrbf {

namespace {

void Log(const SaveFileOptions& options, const std::string& line) {
    if (!options.log) return;
    try {
        options.log(line);
    } catch (...) {
        // A broken log must not break saving.
    }
}

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

bool IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string FolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// Removes the temporary file unless it was renamed into place.
struct TempFile {
    std::string path;
    bool placed = false;
    ~TempFile() {
        if (!placed) ::unlink(path.c_str());
    }
};

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes `bytes` to "<path>.tmp", flushes, and renames it over `path`.
bool Replace(const std::string& path, const std::vector<uint8_t>& bytes, const SaveFileOptions& options,
             std::string& error) {
    TempFile temp{path + ".tmp"};
    int fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Errno("cannot open " + temp.path);
        return false;
    }
    bool written = WriteAll(fd, bytes);
    if (!written) error = Errno("cannot write " + temp.path);
    if (written && options.flushToDisk && ::fsync(fd) != 0) {
        error = Errno("cannot flush " + temp.path);
        written = false;
    }
    if (::close(fd) != 0 && written) {
        error = Errno("cannot close " + temp.path);
        written = false;
    }
    if (!written) return false;

    if (options.beforeReplace) options.beforeReplace();

    if (::rename(temp.path.c_str(), path.c_str()) != 0) {
        error = Errno("cannot rename " + temp.path + " to " + path);
        return false;
    }
    temp.placed = true;
    if (options.flushToDisk) {
        // The rename itself is durable only once the folder is flushed.
        int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return true;
}

bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = Errno("cannot open it");
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) error = Errno("cannot stat it");
    if (ok && !S_ISREG(st.st_mode)) {
        error = "it is not a regular file";
        ok = false;
    }
    if (ok && static_cast<uint64_t>(st.st_size) > kMaxSaveFileBytes) {
        error = "it is larger than " + std::to_string(kMaxSaveFileBytes) + " bytes";
        ok = false;
    }
    if (ok) {
        // One byte more than fstat said shows a file that grew meanwhile.
        bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = Errno("cannot read it");
                ok = false;
            }
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        if (ok && done > static_cast<std::size_t>(st.st_size)) {
            error = "it changed while being read";
            ok = false;
        }
        bytes.resize(done);
    }
    ::close(fd);
    return ok;
}

// Moves the unreadable file out of the way under a name no other file has.
std::string MoveAside(const std::string& path, std::string& error) {
    std::string base = path + ".damaged-" + UtcStamp();
    std::string target = base;
    for (int n = 2; Exists(target); ++n) target = base + "-" + std::to_string(n);
    if (::rename(path.c_str(), target.c_str()) == 0) return target;
    error = Errno("cannot rename it to " + target);
    std::error_code ec;
    if (std::filesystem::copy_file(path, target, ec) && ::unlink(path.c_str()) == 0) return target;
    return {};
}

}  // namespace

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

LoadReport LoadOrCreateRecord(const std::string& path, const RecordAccess& record, const SaveFileOptions& options) {
    LoadReport report;
    try {
        std::string error;
        if (!Exists(path)) {
            record.startFresh();
            if (!Replace(path, record.encode(), options, error)) {
                Log(options, "Save file " + path + " could not be created (" + error +
                                 "); the record is kept in memory only");
                report.outcome = LoadOutcome::Created;
                report.stored = false;
                return report;
            }
            report.outcome = LoadOutcome::Created;
        }

        std::vector<uint8_t> bytes;
        if (ReadWhole(path, bytes, error)) {
            ReadResult r = record.decode(bytes);
            if (r.ok) return report;
            error = r.Message();
        }

        report.outcome = LoadOutcome::Recovered;
        std::string moveError;
        report.movedTo = MoveAside(path, moveError);
        record.startFresh();
        if (report.movedTo.empty()) {
            // Without its copy the damaged file must not be overwritten.
            Log(options, "Save file " + path + " cannot be read (" + error + ") nor moved aside (" + moveError +
                             "); starting afresh without storing");
            report.stored = false;
            return report;
        }
        std::string writeError;
        report.stored = Replace(path, record.encode(), options, writeError);
        Log(options, "Save file " + path + " cannot be read (" + error + "); moved it to " + report.movedTo +
                         " and started afresh" + (report.stored ? "" : " (the fresh file could not be written: " +
                                                                          writeError + ")"));
        return report;
    } catch (const std::exception& e) {
        Log(options, "Save file " + path + " could not be loaded: " + e.what());
    } catch (...) {
        Log(options, "Save file " + path + " could not be loaded");
    }
    try {
        record.startFresh();
    } catch (...) {
    }
    report.outcome = LoadOutcome::Recovered;
    report.stored = false;
    return report;
}

bool SaveRecord(const std::string& path, const std::function<std::vector<uint8_t>()>& encode,
                const SaveFileOptions& options) {
    try {
        if (!IsFile(path)) {
            Log(options, "Save file " + path + " not saved: it does not exist (loading creates it)");
            return false;
        }
        std::string error;
        if (Replace(path, encode(), options, error)) return true;
        Log(options, "Save file " + path + " not saved: " + error);
    } catch (const std::exception& e) {
        Log(options, "Save file " + path + " not saved: " + e.what());
    } catch (...) {
        Log(options, "Save file " + path + " not saved");
    }
    return false;
}

bool Delete(const std::string& path, const SaveFileOptions& options) {
    ::unlink((path + ".tmp").c_str());
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    Log(options, "Save file " + path + " not deleted: " + std::strerror(errno));
    return false;
}

}  // namespace nf::nrbf
