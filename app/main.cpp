// numberfall: the game binary. Parses the flags, then runs the game in a window
// or headless, or runs a tool command.
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string_view>

#include "app/Balance.h"
#include "app/GameApp.h"
#include "app/Options.h"
#include "app/SaveTool.h"

int main(int argc, char** argv) {
    // A file-size limit makes a save fail with EFBIG, which keeps the old file,
    // instead of killing the game in the middle of it.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc >= 2 && std::string_view(argv[1]) == "balance") return nf::RunBalance(argc, argv);
    nf::ParseResult parsed = nf::ParseOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "numberfall: %s\n\n%s", parsed.error.c_str(), nf::Usage());
        return 2;
    }
    const nf::Options& o = parsed.options;
    if (o.help) {
        std::fputs(nf::Usage(), stdout);
        return 0;
    }
    if (!o.command.empty()) return nf::RunSaveShow(o.command[2], std::cout, std::cerr);
    try {
        return nf::RunGame(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "numberfall: %s\n", e.what());
        return 1;
    }
}
