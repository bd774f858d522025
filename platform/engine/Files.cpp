#include "platform/engine/Files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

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
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        if (error) *error = "cannot create the data folder " + dir.string() + ": " + (ec ? ec.message() : "not a folder");
        return false;
    }
    folder() = dir;
    return true;
}

const fs::path& DataFolder::path() {
    if (folder().empty()) Use(DefaultPath());
    return folder();
}

fs::path DataFolder::File(std::string_view name) {
    while (!name.empty() && (name.front() == '/' || name.front() == '\\')) name.remove_prefix(1);
    return path() / fs::path(std::string(name));
}

bool WriteFileAtomically(const fs::path& target, std::string_view bytes, std::string* error, bool flushToDisk) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + " (" + target.string() + "): " + std::strerror(errno);
        return false;
    };
    fs::path tmp = target;
    tmp += ".tmp-" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create temporary file");
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail("cannot write temporary file");
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (flushToDisk && ::fsync(fd) != 0) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail("cannot flush temporary file");
    }
    if (::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return fail("cannot close temporary file");
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return fail("cannot replace file");
    }
    if (flushToDisk) {
        // The rename itself must reach the disk too.
        int dfd = ::open(target.parent_path().empty() ? "." : target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    return true;
}

bool ReadWholeFile(const fs::path& file, std::string& out, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + file.string();
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

} // namespace nf
