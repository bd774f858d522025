// Shared pieces for tests that run the game: a fresh data folder per test.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/nrbf/Nrbf.h"

namespace nf::test {

// A temporary folder removed when the test ends.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("nf-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The start of a command line that runs the rest on an X server of its own.
// `xvfb-run -a` takes the first free display from 99 up, and two tests that
// start at once can take the same one: the second server fails and its game
// meets the first one's server, which refuses it. Each test process starts
// its search at a display number of its own.
inline std::string OwnXServer() {
    return "xvfb-run -a -n " + std::to_string(200 + ::getpid() % 20000) + " -s '-screen 0 1280x1024x24' ";
}

// What a command line printed (stdout and stderr together) and how it ended:
// its exit status, or 128 + the signal that killed it.
struct Outcome {
    int status = -1;
    std::string output;
};

inline Outcome Shell(const std::string& command) {
    Outcome r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return r;
}

// A save record written as the game writes it, before a launch.
template <class Record> void WriteRecord(const std::filesystem::path& file, const Record& r) {
    auto bytes = nrbf::Encode(r);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A save record read back from disk, as the next launch would read it.
template <class Record> Record ReadRecord(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    Record r;
    EXPECT_TRUE(nrbf::Decode(bytes, r).ok) << file;
    return r;
}

inline std::filesystem::path Fixture(const std::string& name) { return std::filesystem::path(NF_TEST_FIXTURES) / name; }

} // namespace nf::test
