// The real binary, started with flags as a player or a script would.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "TestSupport.h"

namespace {

using nf::test::Outcome;
using nf::test::Shell;

// The quotes keep a build path with spaces in one piece for the shell.
std::string Binary() { return std::string("'") + NF_BINARY + "'"; }

TEST(Binary, BadFlagsGiveTheUsageAndStatusTwo) {
    // Covers an unknown flag, values that are missing, negative or not numbers, and a screenshot
    // name that does not end in a format the binary accepts.
    const char* cases[] = {"--bogus", "--frames", "--frames -3", "--frames ten", "--seed x1", "--screenshot shot.bmp",
                           "save show", "--data-dir"};
    for (const char* args : cases) {
        Outcome r = Shell(Binary() + " " + args);
        EXPECT_EQ(r.status, 2) << args << "\n" << r.output;
        EXPECT_NE(r.output.find("usage: numberfall"), std::string::npos) << args;
    }
    // Help that was asked for is a success, so its status is 0 and not 2.
    Outcome help = Shell(Binary() + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
}

TEST(Binary, ADataErrorIsAClearMessageAndAFailingStatus) {
    nf::test::TempDir assets, data;
    std::filesystem::create_directories(assets / "templates");
    std::filesystem::create_directories(assets / "scene");
    // The one template names a component type that does not exist, so loading must stop there.
    std::ofstream(assets / "templates/t.json") << "{ \"templates\": [ { \"name\": \"X\", \"components\": [ { \"type\": \"NoSuchThing\" } ] } ] }";
    Outcome r = Shell("NUMBERFALL_ASSETS='" + assets.path().string() + "' " + Binary() + " --headless --frames 1 --data-dir '" +
                  data.path().string() + "'");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("data error"), std::string::npos) << r.output;
    // The message leads to the exact spot: the file, the template's name and the component's
    // index.
    EXPECT_NE(r.output.find("t.json/X.components[0]: unknown component type \"NoSuchThing\""), std::string::npos) << r.output;
}

TEST(Binary, NoDisplayIsAClearMessageNotACrash) {
    nf::test::TempDir data;
    // Removing both display variables and forcing the x11 driver makes opening a window fail even
    // on a desktop machine. The message must then point to --headless.
    Outcome r = Shell("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 " + Binary() + " --frames 1 --data-dir '" +
                  data.path().string() + "'");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
}

} // namespace
