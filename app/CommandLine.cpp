/*
 * Turns the argument strings into one Options value in a single left-to-right pass. Flags set a
 * bool, options with values consume the arguments after them, and the number helpers must accept
 * the whole text before a value is used. The first problem ends the pass with a message and an
 * empty result, so the caller never receives half-filled options. A repeated option overwrites its
 * earlier value, except --pref and --screenshot-at, which append. The usage text repeats defaults
 * that live in Options, so the two have to change together.
 */
#include "app/CommandLine.h"

#include <cstdlib>

namespace app {

namespace {

// Succeeds only when strtod consumes the whole text: "1.5" passes, while "1.5s" stops at the 's'
// and fails. The empty check is needed because strtod leaves end at the terminator for "", which
// would look like success.
bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0';
}

// Accepts whole decimal numbers from 0 to 100000, so the cast to int loses nothing. When a number
// is too big for long, strtol returns a limit value that also falls outside this range. On failure
// out is untouched.
bool parseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (!end || *end != '\0' || v < 0 || v > 100000) return false;
    out = int(v);
    return true;
}

}  // namespace

std::string usage() {
    return R"(Usage: stuntline [options]

  --headless              run without a window or audio device
  --offscreen             render without a display (SDL offscreen driver)
  --scene NAME            first scene (default Splash)
  --content DIR           content root (default: the project's content/)
  --data-dir DIR          persistent data directory (default: $XDG_DATA_HOME/stuntline)
  --script FILE           scripted input timeline (JSON)
  --run-seconds N         run N seconds at a fixed frame time, then exit
  --frame-time S          fixed frame time for --run-seconds (default 0.02)
  --dump FILE             write the end-of-run state as JSON
  --screenshot-at T FILE  save a PNG of the frame at time T (repeatable)
  --pref KEY=VALUE        write a stored setting before start-up (repeatable;
                          prefix KEY with int:, float: or string: to pick the type)
  --touch                 on-screen touch controls, the mouse acting as a finger
  --screen WxH            screen size the game measures (default 800x480)
  --dpi N                 screen density the game measures (default 160)
  --help                  this text

Exit codes: 0 success, 2 usage error, 3 content error, 4 other fatal error.
)";
}

std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Options o;
    // Checks that count arguments follow position i, without moving i. With three arguments and i
    // = 1, one value fits (1 + 1 < 3) but two do not (1 + 2 = 3).
    auto need = [&](size_t& i, int count) -> bool {
        if (i + size_t(count) >= args.size()) {
            error = args[i] + " needs " + (count == 1 ? "a value" : std::to_string(count) + " values");
            return false;
        }
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--offscreen") {
            o.offscreen = true;
        } else if (a == "--touch") {
            o.touch = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--scene") {
            if (!need(i, 1)) return std::nullopt;
            o.scene = args[++i];
        } else if (a == "--content") {
            if (!need(i, 1)) return std::nullopt;
            o.contentDir = args[++i];
        } else if (a == "--data-dir") {
            if (!need(i, 1)) return std::nullopt;
            o.dataDir = args[++i];
        } else if (a == "--script") {
            if (!need(i, 1)) return std::nullopt;
            o.scriptFile = args[++i];
        } else if (a == "--dump") {
            if (!need(i, 1)) return std::nullopt;
            o.dumpFile = args[++i];
        } else if (a == "--run-seconds") {
            if (!need(i, 1)) return std::nullopt;
            double v;
            // The index moves before the test, so args[i] in the message is the rejected value.
            // Zero is accepted and gives a run of no frames.
            if (!parseDouble(args[++i], v) || v < 0) {
                error = "--run-seconds needs a number >= 0, got '" + args[i] + "'";
                return std::nullopt;
            }
            o.runSeconds = v;
        } else if (a == "--frame-time") {
            if (!need(i, 1)) return std::nullopt;
            double v;
            // Zero is refused because run() divides the run length by this value.
            if (!parseDouble(args[++i], v) || v <= 0 || v > 1) {
                error = "--frame-time needs seconds in (0, 1], got '" + args[i] + "'";
                return std::nullopt;
            }
            o.frameTime = float(v);
        } else if (a == "--screenshot-at") {
            if (!need(i, 2)) return std::nullopt;
            double t;
            // Both values are read by offset and i moves past them afterwards, so the message
            // still finds the time at i + 1.
            if (!parseDouble(args[i + 1], t) || t < 0) {
                error = "--screenshot-at needs a time >= 0, got '" + args[i + 1] + "'";
                return std::nullopt;
            }
            o.screenshots.push_back({t, args[i + 2]});
            i += 2;
        } else if (a == "--pref") {
            if (!need(i, 1)) return std::nullopt;
            // Kept as raw text; run() splits it into key and value, so a malformed assignment is
            // reported there.
            o.prefs.push_back(args[++i]);
        } else if (a == "--screen") {
            if (!need(i, 1)) return std::nullopt;
            const std::string& v = args[++i];
            // Splits at the first 'x': "1280x720" gives 1280 and 720. "800x" fails on its empty
            // second half, and "800x600x2" fails because "600x2" is not a whole number. parseInt
            // lets 0 through, hence the separate zero tests.
            size_t x = v.find('x');
            if (x == std::string::npos || !parseInt(v.substr(0, x), o.screenWidth) ||
                !parseInt(v.substr(x + 1), o.screenHeight) || o.screenWidth == 0 ||
                o.screenHeight == 0) {
                error = "--screen needs WIDTHxHEIGHT, got '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--dpi") {
            if (!need(i, 1)) return std::nullopt;
            double v;
            if (!parseDouble(args[++i], v) || v < 0) {
                error = "--dpi needs a number >= 0, got '" + args[i] + "'";
                return std::nullopt;
            }
            o.dpi = float(v);
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace app
