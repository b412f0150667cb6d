#pragma once
// The stuntline command line (see docs/running.md).
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct Screenshot {
    double time = 0;
    std::string file;
};

struct Options {
    bool headless = false;
    bool offscreen = false;
    bool touch = false;
    bool help = false;
    std::string scene = "Splash";
    std::string contentDir;  // empty: the project's content/
    std::string dataDir;     // empty: under the XDG data home
    std::string scriptFile;
    std::optional<double> runSeconds;
    float frameTime = 0.02f;
    std::string dumpFile;
    std::vector<Screenshot> screenshots;
    std::vector<std::string> prefs;  // KEY=VALUE assignments, in order
    int screenWidth = 800;
    int screenHeight = 480;
    float dpi = 160;
};

/// Parses argv; on a usage error returns nothing and fills `error`.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error);
/// The --help text.
std::string usage();

}  // namespace app
