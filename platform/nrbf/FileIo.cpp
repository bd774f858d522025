/*
 * Reads whole files within a size limit, replaces files through a temporary one, and sets damaged
 * files aside under time-stamped names. ReplaceFile fills a new file beside the target and renames
 * it over the target last, so a failure before that leaves the old content in place.
 * RemoveStaleTemporaries later clears leftovers by the name pattern ReplaceFile uses, so the two
 * must change together. KeepDamaged prefers a move, falls back to a copy, and then trims the
 * oldest copies. The helpers report failure through errno, which callers turn into text with
 * Errno.
 */
#include "platform/nrbf/FileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace nf::fileio {

namespace {

// Reads errno when called, so it has to come before any other call that could overwrite it.
std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string FolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent part; "." lets the folder still be opened.
    return folder.empty() ? "." : folder;
}

std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a FIFO, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    return "it is not a regular file";
}

bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Closes the descriptor at scope end.
struct Fd {
    // -1 means nothing is open. The struct owns its descriptor, so don't copy it: both copies
    // would close the same number.
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Removes the temporary file unless it was renamed into place.
struct TempFile {
    std::string path;
    // Set once the rename has succeeded; from then on the name is no longer ours to unlink.
    bool placed = false;
    ~TempFile() {
        if (!placed && !path.empty()) ::unlink(path.c_str());
    }
};

// A write may take only part of the data: if 4096 of 10000 bytes go out, the next round starts at
// offset 4096 with 5904 left.
bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // Treated as an error so the loop can't spin, with errno set so the caller has a reason to
        // report.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Best effort: the file is already in place by now, so a failure here is not reported.
void FlushFolder(const std::string& path) {
    int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// A new file at `path` that did not exist, never through a link; -1 with errno.
int CreateExclusive(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// Opens "<base>-<first>", "<base>-<first + 1>"... whichever is free, exclusively
// ("<base>" itself stands for number 1).
int CreateUnique(const std::string& base, long first, std::string& made) {
    for (long n = first; n < first + 1000; ++n) {
        made = n == 1 ? base : base + "-" + std::to_string(n);
        int fd = CreateExclusive(made);
        // Only a taken name moves on to the next number; any other error would repeat, so it goes
        // back at once with its errno.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// False also covers files that can't be opened or read. KeepDamaged deletes the original on a
// true, so doubt has to count as different.
bool SameBytes(const std::string& a, const std::string& b) {
    Fd fa{::open(a.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)}, fb{::open(b.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (fa.fd < 0 || fb.fd < 0) return false;
    struct stat sa {}, sb {};
    if (::fstat(fa.fd, &sa) != 0 || ::fstat(fb.fd, &sb) != 0) return false;
    if (!S_ISREG(sa.st_mode) || !S_ISREG(sb.st_mode) || sa.st_size != sb.st_size) return false;
    char ba[8192], bb[8192];
    for (;;) {
        ssize_t na = ::read(fa.fd, ba, sizeof ba);
        if (na < 0) return false;
        std::size_t got = 0;
        // The second file may return fewer bytes per read, so it is topped up until both buffers
        // hold the same stretch.
        while (got < static_cast<std::size_t>(na)) {
            ssize_t nb = ::read(fb.fd, bb + got, static_cast<std::size_t>(na) - got);
            if (nb <= 0) return false;
            got += static_cast<std::size_t>(nb);
        }
        if (std::memcmp(ba, bb, static_cast<std::size_t>(na)) != 0) return false;
        if (na == 0) return true;
    }
}

// The caller keeps ownership of `to` and closes it.
bool CopyInto(const std::string& from, int to) {
    Fd in{::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (in.fd < 0) return false;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(in.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // Flushed before success is reported, because the caller then deletes the original.
        if (n == 0) return ::fsync(to) == 0;
        if (!WriteAll(to, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(buf), static_cast<std::size_t>(n))))
            return false;
    }
}

// Moves `from` to `to` unless `to` exists; false with errno (EEXIST when taken).
bool MoveNoReplace(const std::string& from, const std::string& to) {
    // The check and the move are one step; testing for `to` first would leave a gap in which
    // another process could create it.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // EEXIST leaves here too, which tells KeepDamaged to try the next number.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: a hard link never replaces either.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

// The sort key of a copy: its UTC stamp, then its "-N" number (1 without one).
// Names in another form (older versions) sort first, as the oldest.
std::pair<std::string, long> CopyKey(std::string_view suffix) {
    // The stamp has the fixed form yyyymmddThhmmssZ, 16 characters with T at 8 and Z at 15, so
    // comparing stamps as text orders them by time.
    if (suffix.size() < 16 || suffix[8] != 'T' || suffix[15] != 'Z') return {"", 0};
    std::string stamp(suffix.substr(0, 16));
    std::string_view rest = suffix.substr(16);
    if (rest.empty()) return {stamp, 1};
    // The size limit allows at most 8 digits, so stol can't overflow. A suffix of "-3" after the
    // stamp gives number 3; an unreadable one gives 0 and sorts before the unnumbered copy.
    if (rest[0] == '-' && AllDigits(rest.substr(1)) && rest.size() < 10) return {stamp, std::stol(std::string(rest.substr(1)))};
    return {stamp, 0};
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

// Missing is reported only for ENOENT, so a caller can tell an absent file from one that is there
// but can't be used. The type and size are taken from the open descriptor, so they describe the
// very file that is read, even if the path is changed meanwhile.
ReadOutcome ReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes, std::size_t maxBytes) {
    bytes.clear();
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for good.
    Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (f.fd < 0) {
        if (errno == ENOENT) return {ReadStatus::Missing, "it does not exist"};
        return {ReadStatus::Unusable, Errno("cannot open it")};
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return {ReadStatus::Unusable, Errno("cannot examine it")};
    if (!S_ISREG(st.st_mode)) return {ReadStatus::Unusable, KindOf(st.st_mode)};
    ::fcntl(f.fd, F_SETFL, ::fcntl(f.fd, F_GETFL) & ~O_NONBLOCK);
    // Checked before the buffer is sized, so an oversized file never costs the memory.
    if (static_cast<uint64_t>(st.st_size) > maxBytes)
        return {ReadStatus::Damaged, "it is larger than " + std::to_string(maxBytes) + " bytes"};
    // One byte more than fstat said shows a file that grew meanwhile.
    bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::read(f.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            bytes.clear();
            return {ReadStatus::Unusable, Errno("cannot read it")};
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    // Cuts off the spare byte. For a file of 100 bytes the buffer holds 101, and filling all of
    // them means it grew.
    bytes.resize(done);
    if (done > static_cast<std::size_t>(st.st_size)) return {ReadStatus::Damaged, "it changed while being read"};
    return {};
}

// The order matters: write, flush, close, hook, rename. Each step runs only if the ones before it
// worked, apart from the close, which always happens. On failure `error` is set and TempFile
// removes the partial file.
bool ReplaceFile(const std::string& target, std::span<const uint8_t> bytes, bool flushToDisk, std::string& error,
                 const std::function<void()>& beforeReplace) {
    // Tells apart writes within this process, also from several threads; the process id tells
    // apart processes.
    static std::atomic<unsigned long> counter{0};
    TempFile temp;
    int fd = -1;
    // A unique name per write, created exclusively: a link or a file someone
    // else left under that name is never written through.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp.path = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        fd = CreateExclusive(temp.path);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = Errno("cannot create a temporary file beside " + target);
        temp.path.clear();  // not ours: nothing to remove
        return false;
    }
    bool written = WriteAll(fd, bytes);
    if (!written) error = Errno("cannot write " + temp.path);
    // Flushed before the rename, or a crash could leave the target's name on data that never
    // reached the disk.
    if (written && flushToDisk && ::fsync(fd) != 0) {
        error = Errno("cannot flush " + temp.path);
        written = false;
    }
    // Some file systems report a failed write only at close. Testing `written` second closes the
    // descriptor in any case and keeps the first error.
    if (::close(fd) != 0 && written) {
        error = Errno("cannot close " + temp.path);
        written = false;
    }
    if (!written) return false;

    // Runs when the new bytes are complete but the target still has its old content.
    if (beforeReplace) beforeReplace();

    if (::rename(temp.path.c_str(), target.c_str()) != 0) {
        error = Errno("cannot rename " + temp.path + " to " + target);
        return false;
    }
    temp.placed = true;
    // The rename itself is durable only once the folder is flushed.
    if (flushToDisk) FlushFolder(target);
    return true;
}

// Strict because matching files get deleted. "a.tmp-12-3" and "a.tmp-12" match, while "a.tmp-12-"
// and "a.tmp-x" don't, since AllDigits refuses an empty part.
bool IsTemporaryName(std::string_view name) {
    const std::size_t at = name.rfind(".tmp");
    if (at == std::string_view::npos || at == 0) return false;
    std::string_view rest = name.substr(at + 4);
    // The fixed name earlier versions gave a save file's temporary copy.
    if (rest.empty()) return name.substr(0, at).ends_with(".dat");
    if (rest[0] != '-') return false;
    rest.remove_prefix(1);
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos) return AllDigits(rest);  // "<name>.tmp-<pid>"
    return AllDigits(rest.substr(0, dash)) && AllDigits(rest.substr(dash + 1));
}

std::vector<std::string> RemoveStaleTemporaries(const std::string& folder, std::time_t startedAt) {
    std::vector<std::string> removed;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return removed;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (!IsTemporaryName(name)) continue;
        const std::string path = folder + "/" + name;
        struct stat st {};
        // lstat looks at a link itself, not at what it points to, and unlink likewise removes only
        // the link.
        if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        if (st.st_mtime >= startedAt) continue;  // written since this launch began: not a leftover
        if (::unlink(path.c_str()) == 0) removed.push_back(name);
    }
    ::closedir(dir);
    // readdir gives no fixed order, so sorting makes the result repeatable.
    std::sort(removed.begin(), removed.end());
    return removed;
}

// Lists the copies oldest first, which KeepDamaged's trimming relies on. The number is compared as
// a number, so "-10" comes after "-2", where plain text order would put it before.
std::vector<std::string> DamagedCopies(const std::string& path) {
    const std::string prefix = NameOf(path) + ".damaged-";
    const std::string folder = FolderOf(path);
    std::vector<std::pair<std::pair<std::string, long>, std::string>> found;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            std::string_view name = e->d_name;
            if (!name.starts_with(prefix)) continue;
            found.push_back({CopyKey(name.substr(prefix.size())), folder + "/" + std::string(name)});
        }
        ::closedir(dir);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

// The original is deleted only once its content is held under another name; if neither move nor
// copy works, it stays and `error` says why.
KeptCopy KeepDamaged(const std::string& path) {
    KeptCopy kept;
    const std::string stamp = UtcStamp();
    const std::string prefix = NameOf(path) + ".damaged-";
    // Numbers go on after the highest of this second, so a new copy always sorts newest.
    long first = 1;
    for (const std::string& copy : DamagedCopies(path)) {
        const auto key = CopyKey(std::string_view(NameOf(copy)).substr(prefix.size()));
        // With an unnumbered copy and a "-2" from this second, `first` becomes 3.
        if (key.first == stamp) first = std::max(first, key.second + 1);
        // An identical copy is reused, so meeting the same damaged content again doesn't push
        // older, different copies out.
        if (!kept.alreadyKept && SameBytes(path, copy)) {
            kept.keptAs = copy;
            kept.alreadyKept = true;
        }
    }
    const std::string base = path + ".damaged-" + stamp;
    if (!kept.alreadyKept) {
        for (long n = first; n < first + 1000; ++n) {
            const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
            if (MoveNoReplace(path, target)) {
                kept.keptAs = target;
                kept.originalGone = true;
                break;
            }
            // A taken name only means another copy got there first, so the next number is tried;
            // other errors end the loop and lead to the copy below.
            if (errno != EEXIST) {
                kept.error = Errno("cannot move it to " + target);
                break;
            }
        }
    }
    if (kept.keptAs.empty()) {
        // The folder forbids the move (or the name): keep a copy instead.
        std::string target;
        Fd out{CreateUnique(base, first, target)};
        if (out.fd >= 0 && CopyInto(path, out.fd)) {
            kept.keptAs = target;
        } else {
            // A partial copy must not stay, or DamagedCopies would list it as a real one.
            if (out.fd >= 0) ::unlink(target.c_str());
            kept.error += (kept.error.empty() ? "" : "; ") + Errno("cannot copy it");
        }
    }
    if (!kept.keptAs.empty() && !kept.originalGone) kept.originalGone = ::unlink(path.c_str()) == 0;

    // Listed again so the copy just made counts towards the limit.
    std::vector<std::string> copies = DamagedCopies(path);
    // Removes from the oldest end: with a limit of 3 and 5 copies, indexes 0 and 1 go.
    for (std::size_t i = 0; i + kKeptDamagedCopies < copies.size(); ++i) {
        // A reused copy can be among the oldest, and it may now be the only one with this content,
        // so it stays even above the limit.
        if (copies[i] == kept.keptAs) continue;
        if (::unlink(copies[i].c_str()) == 0) kept.removed.push_back(NameOf(copies[i]));
    }
    return kept;
}

}  // namespace nf::fileio
