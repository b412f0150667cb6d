#pragma once
// The stuntline command line (see docs/running.md). Every option is one row of the rule table in
// CommandLine.cpp: its name, the kind and range of its values, its help line and where it goes.
#include <cstdint>
#include <functional>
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
    bool gles = false;  // OpenGL ES 3.0 instead of desktop GL
    bool debug = false;
    bool bot = false;
    bool help = false;
    std::string scene = "Splash";
    std::string contentDir;  // empty: the project's content/
    std::string dataDir;     // empty: under the XDG data home
    std::string scriptFile;
    std::string replayFile;  // a recorded run to play again
    std::string recordFile;  // where the last scene's recording goes at the end of the run
    std::optional<std::string> remoteConfigUrl;  // unset: the shipped default from content/
    std::optional<double> runSeconds;
    float frameTime = 0.02f;
    std::string dumpFile;
    double dumpEvery = 0;  // seconds of unscaled run time between dump lines; 0: none
    std::string dumpEveryFile;
    std::optional<double> utc;  // fixed wall clock at start, seconds since 1970
    uint64_t seed = 0;
    std::string statsFile;
    std::vector<Screenshot> screenshots;
    std::vector<std::string> prefs;  // KEY=VALUE assignments, in order
    int screenWidth = 800;
    int screenHeight = 480;
    float dpi = 160;
};

/// What an option takes after its name.
enum class OptionKind {
    Flag,        // nothing
    Number,      // one finite number in [min, max]
    Text,        // one non-empty string
    Screen,      // WIDTHxHEIGHT, each side a whole number in [min, max]
    NumberText,  // a finite number in [min, max], then a non-empty string
};

/// The values of one occurrence of an option, already checked against its rule.
struct OptionValues {
    double number = 0;
    std::string text;
    int width = 0, height = 0;
};

struct OptionRule {
    const char* name;
    OptionKind kind;
    double min = 0, max = 0;  // Number, NumberText: inclusive range; Screen: side lengths
    const char* valueHelp = "";
    const char* help = "";
    /// Stores the values; a non-empty return is a complaint about them (the option is named by
    /// the caller).
    std::function<std::string(Options&, const OptionValues&)> apply;
};

/// Every option the game accepts, in --help order.
const std::vector<OptionRule>& optionRules();

/// Parses argv; on a usage error returns nothing and fills `error`, which names the option.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error);
/// Seconds since 1970 from "SECONDS" or an ISO date "YYYY-MM-DD[THH:MM[:SS]][Z]" (UTC);
/// nothing when the text is neither or out of range.
std::optional<double> parseUtc(const std::string& text);
/// The --help text.
std::string usage();

}  // namespace app
