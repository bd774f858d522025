/*
 * Turns the command line into an Options value, or into an error text that stops the launch.
 * ParseOptions walks the arguments once from left to right: a bare flag sets its field, and an
 * option with a value also consumes the argument after it. The first mistake ends the walk,
 * leaving the fields set so far filled in beside the error, so a caller has to look at the error
 * before using them. A repeated option overwrites its earlier value.
 */
#include "app/Options.h"

#include <charconv>
#include <cstring>

namespace nf {

// The text is separate from the parser below, so an option added to one has to be added to the
// other by hand. It is a string literal: the caller does not free it.
const char* Usage() {
    return "usage: numberfall [options]\n"
           "       numberfall save show FILE\n"
           "\n"
           "options:\n"
           "  --headless          run without a window, sound or haptics, as fast as possible\n"
           "  --frames N          stop after N frames (60 frames are one second of game time)\n"
           "  --seed S            seed of the game's randomness (a whole number); same seed, same run\n"
           "  --data-dir DIR      folder for saves, preferences and analytics\n"
           "                      (default: $XDG_DATA_HOME/numberfall or ~/.local/share/numberfall)\n"
           "  --windowed          start in a window (the default)\n"
           "  --fullscreen        start full screen (F11 or Alt+Enter toggles)\n"
           "  --screenshot FILE   write the frame shown after the last frame to FILE (PNG)\n"
           "  --renderer NAME     auto (the default: our CPU renderer on a machine without a GPU,\n"
           "                      else SDL's accelerated one), software (our CPU renderer), or an\n"
           "                      SDL render driver (opengl, opengles2, ...)\n"
           "  --play              press Play as soon as the menu is up\n"
           "  --autoplay          the game plays itself, run after run (a demo)\n"
           "  --debug             show the debug level chooser on the menu (stage, ship, upgrades,\n"
           "                      coins, reset of every save but the gems)\n"
           "  --capture           video capture mode: regular waves, fingertip picture, hidden gauge,\n"
           "                      prepared ships; saves in the capture folder unless --data-dir is given\n"
           "  --record FILE       write the run's replay to FILE (seed, saves and every input)\n"
           "  --replay FILE       play a recorded run back (headless or in the window) and print its\n"
           "                      summary and state hash\n"
           "  --log               keep the diagnostic log on\n"
           "  --help              show this help\n";
}

namespace {
// Accepts only when the digits reach the end of the text. For "12x" from_chars stops at the x, so
// the result is false although out already holds 12; out counts only after a true result. Numbers
// too big for T fail as well.
template <class T> bool ParseNumber(const char* s, T& out) {
    const char* end = s + std::strlen(s);
    auto [p, ec] = std::from_chars(s, end, out);
    return ec == std::errc() && p == end && p != s;
}
} // namespace

ParseResult ParseOptions(int argc, const char* const* argv) {
    ParseResult r;
    Options& o = r.options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Captures i by reference, so taking a value also moves the main loop past it. The next
        // argument is taken whatever it looks like: "--frames -5" hands over "-5", which the range
        // check then refuses by name. A null result means the error is already set and the caller
        // must return.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                r.error = a + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--frames") {
            const char* v = value("a number of frames");
            // Parsed into a local so that o.frames stays unset unless the number passes. "--frames
            // 0" is accepted and differs from leaving the option out.
            long n = 0;
            if (!v) return r;
            if (!ParseNumber(v, n) || n < 0) { r.error = "--frames needs a whole number of 0 or more, not \"" + std::string(v) + "\""; return r; }
            o.frames = n;
        } else if (a == "--seed") {
            const char* v = value("a whole number");
            if (!v) return r;
            // The seed is unsigned, and from_chars takes no minus sign for such a type, so "-1" is
            // refused here without a range check.
            if (!ParseNumber(v, o.seed)) { r.error = "--seed needs a whole number of 0 or more, not \"" + std::string(v) + "\""; return r; }
        } else if (a == "--data-dir") {
            const char* v = value("a folder");
            if (!v) return r;
            // An empty dataDir stands for the default folder, so an empty argument would otherwise
            // quietly select that.
            if (!*v) { r.error = "--data-dir needs a folder"; return r; }
            o.dataDir = v;
        } else if (a == "--windowed") o.fullscreen = false;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--screenshot") {
            const char* v = value("a file name");
            if (!v) return r;
            o.screenshot = v;
            // The length test comes first because size() - 4 would wrap around on a shorter name.
            // It also refuses a bare ".png" (4 characters), while "a.png" (5) passes. The
            // comparison is case-sensitive, so "a.PNG" is refused.
            if (o.screenshot.size() < 5 || o.screenshot.substr(o.screenshot.size() - 4) != ".png") {
                r.error = "--screenshot needs a file name ending in .png";
                return r;
            }
        } else if (a == "--renderer") {
            const char* v = value("a renderer name");
            if (!v) return r;
            if (!*v) { r.error = "--renderer needs a renderer name (auto, software, opengl, ...)"; return r; }
            o.renderer = v;
        } else if (a == "--log") o.log = true;
        else if (a == "--play") o.play = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--debug") o.debug = true;
        else if (a == "--capture") o.capture = true;
        else if (a == "--record" || a == "--replay") {
            const char* v = value("a file name");
            if (!v) return r;
            // An empty path means "not given" to ReplayRun, so it cannot be let through. Giving
            // both options is accepted here and refused in ReplayRun::Prepare.
            if (!*v) { r.error = a + " needs a file name"; return r; }
            (a == "--record" ? o.record : o.replay) = v;
        }
        else if (a == "--help" || a == "-h") o.help = true;
        else if (i == 1 && a == "save") {
            // Shares i with the outer loop and runs it to the end, so no option is parsed after
            // the command. The words include "save" itself, hence the size of 3 for "save show
            // FILE".
            for (; i < argc; ++i) o.command.emplace_back(argv[i]);
            if (o.command.size() != 3 || o.command[1] != "show") {
                r.error = "the save command is: numberfall save show FILE";
                return r;
            }
        } else {
            // Also reached by "save" anywhere but in first place.
            r.error = "unknown option \"" + a + "\"";
            return r;
        }
    }
    return r;
}

} // namespace nf
