// stuntline: the game's one executable.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Runner.h"

// An exception derived from std::exception that leaves run() ends as the fatal exit code.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::parseCommandLine(args, error);
    if (!options) {
        std::fprintf(stderr, "stuntline: %s\n\n%s", error.c_str(), app::usage().c_str());
        return app::kExitUsage;
    }
    // Reached only after a successful parse, so --help followed by an unknown option is still a
    // usage error. Requested help goes to stdout, error output to stderr.
    if (options->help) {
        std::fputs(app::usage().c_str(), stdout);
        return app::kExitOk;
    }
    try {
        return app::run(*options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stuntline: fatal: %s\n", e.what());
        return app::kExitFatal;
    }
}
