/*
 * Chooses and prepares the data folder, reads and replaces whole files, and lets one process at a
 * time claim a folder. The chosen folder is a single static path: Use stores it, and path falls
 * back to the default when nothing has been stored yet. The file work itself goes to fileio, whose
 * outcome becomes a bool and a message.
 */
#include "platform/engine/Files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <span>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/nrbf/FileIo.h"

namespace nf {

namespace fs = std::filesystem;

fs::path DataFolder::DefaultPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "numberfall";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/numberfall";
    return fs::current_path() / "numberfall-data";
}

fs::path& DataFolder::folder() {
    static fs::path f;
    return f;
}

bool DataFolder::Use(const fs::path& dir, std::string* error) {
    auto fail = [&](const std::string& cause) {
        if (error) *error = "the data folder " + dir.string() + " cannot be used: " + cause;
        return false;
    };
    std::error_code ec;
    fs::create_directories(dir, ec);
    struct stat st {};
    // A failed create is not final: stat decides whether the folder is there, and the create error
    // only gives a better cause.
    if (::stat(dir.c_str(), &st) != 0) return fail(ec ? ec.message() : std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) return fail("it is not a folder");
    // Saves need to list, create and rename files in it.
    if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0) return fail(std::strerror(errno));
    // Stored only after all the checks, so a failed Use leaves the earlier choice in place.
    folder() = dir;
    return true;
}

const fs::path& DataFolder::path() {
    if (folder().empty()) Use(DefaultPath());
    return folder();
}

// Leading slashes are cut because joining an absolute path would replace the folder:
// "/save_02.dat" must become "save_02.dat" first.
fs::path DataFolder::File(std::string_view name) {
    while (!name.empty() && (name.front() == '/' || name.front() == '\\')) name.remove_prefix(1);
    return path() / fs::path(std::string(name));
}

bool WriteFileAtomically(const fs::path& target, std::string_view bytes, std::string* error, bool flushToDisk) {
    std::string why;
    auto data = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (fileio::ReplaceFile(target.string(), data, flushToDisk, why)) return true;
    if (error) *error = why;
    return false;
}

bool ReadWholeFile(const fs::path& file, std::string& out, std::string* error) {
    std::vector<uint8_t> bytes;
    fileio::ReadOutcome got = fileio::ReadRegularFile(file.string(), bytes);
    if (got.status != fileio::ReadStatus::Read) {
        if (error) *error = file.string() + ": " + got.error;
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

FolderLock::Result FolderLock::Take(const fs::path& folder, std::string* error) {
    const fs::path file = folder / "numberfall.lock";
    // O_CLOEXEC keeps a program started later from inheriting the descriptor, which would hold the
    // lock on after this process ends.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return Result::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error) *error = file.string() + " is not a regular file";
        ::close(fd);
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, since close may change errno.
        const int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) return Result::Busy;
        if (error) *error = "cannot lock " + file.string() + ": " + std::strerror(e);
        return Result::Failed;
    }
    // The old lock is let go only once the new one is held, so a failed Take keeps it. Taking the
    // same folder again gives Busy, because flock treats each open separately.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    return Result::Locked;
}

std::vector<std::string> RemoveStaleTemporaryFiles(const fs::path& folder, std::time_t startedAt) {
    return fileio::RemoveStaleTemporaries(folder.string(), startedAt);
}

} // namespace nf
