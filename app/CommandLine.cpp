/*
 * Turns the words of a command line into an Options value by looking up each one in a single rule
 * table. For a match, valueCount tells how many words follow, readValues checks them against the
 * rule's kind and range, and the rule's apply function stores them. Both checking and storing
 * report trouble as a non-empty string, which parseCommandLine prefixes with the option's name
 * before it returns nothing. The usage text is built from the same table, so a new row is parsed
 * and listed without further code. parseUtc serves the --utc row but can also be called on its
 * own.
 */
#include "app/CommandLine.h"

#include "engine/services/RemoteConfig.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

namespace app {

namespace {

using K = OptionKind;
using V = OptionValues;

// A day of game time is far beyond any scripted run; the bound keeps frame counts finite.
constexpr double kMaxSeconds = 86400;
// Below a millisecond a frame does nothing useful and a run of any length never ends.
constexpr double kMinFrameTime = 0.001;
// The largest phone and tablet screens fit well inside; a bigger one is a typing mistake that
// would only cost memory (the canvas and render targets follow the screen).
constexpr int kMinScreenSide = 160, kMaxScreenSide = 8192;
// Compared by multiplication, so no fraction is lost: 1000x200 is refused because 1000 > 4 * 200,
// while 800x480 passes. With sides capped at 8192 the product stays far inside an int.
constexpr int kMaxScreenAspect = 4;

using Apply = std::function<std::string(Options&, const V&)>;

// The usual ways an option lands in Options, so that most rows of the table are one line.
Apply setFlag(bool Options::*field) {
    // The field is captured as a pointer to member, so one stored function works on whichever
    // Options the parser passes in. The empty string means no complaint. A flag can only be
    // switched on, and repeating it changes nothing.
    return [field](Options& o, const V&) { o.*field = true; return std::string(); };
}
Apply setText(std::string Options::*field) {
    return [field](Options& o, const V& v) { o.*field = v.text; return std::string(); };
}
// T is a std::optional type, and value_type is what it holds. Assigning engages the optional, so
// an option given as 0 stays distinct from one that was not given: --run-seconds 0 leaves
// runSeconds set to 0.
template <class T>
Apply setOptionalNumber(T Options::*field) {
    return [field](Options& o, const V& v) {
        o.*field = static_cast<typename T::value_type>(v.number);
        return std::string();
    };
}
// The range was checked as a double before this narrowing, so the stored value can differ from the
// typed one by float rounding.
Apply setFloat(float Options::*field) {
    return [field](Options& o, const V& v) { o.*field = float(v.number); return std::string(); };
}

// Row order is the order of the help text. Flag and Text rows carry 0, 0 because readValues does
// not look at the range for those kinds. A row's kind decides which fields of OptionValues are
// filled, so its apply function must read only those.
const std::vector<OptionRule> kRules = {
    {"--headless", K::Flag, 0, 0, "", "run without a window or audio device",
     setFlag(&Options::headless)},
    {"--offscreen", K::Flag, 0, 0, "", "render without a display (SDL offscreen driver)",
     setFlag(&Options::offscreen)},
    {"--scene", K::Text, 0, 0, "NAME", "first scene (default Splash)",
     setText(&Options::scene)},
    {"--content", K::Text, 0, 0, "DIR", "content root (default: the project's content/)",
     setText(&Options::contentDir)},
    {"--data-dir", K::Text, 0, 0, "DIR", "persistent data directory (default: $XDG_DATA_HOME/stuntline)",
     setText(&Options::dataDir)},
    {"--script", K::Text, 0, 0, "FILE", "scripted input timeline (JSON)",
     setText(&Options::scriptFile)},
    {"--replay", K::Text, 0, 0, "FILE", "play a recorded run again (scene, seed and settings from it)",
     setText(&Options::replayFile)},
    {"--record", K::Text, 0, 0, "FILE", "write the input of the last scene as a recording at the end",
     setText(&Options::recordFile)},
    {"--remote-config", K::Text, 0, 0, "URL", "fetch the advert settings from URL (http:// only;\n"
     "                          default: \"url\" of content/services/RemoteConfig.json)",
     [](Options& o, const V& v) {
         if (!sl::HttpUrl::parse(v.text)) return "needs an http://host[:port]/path URL, got '" + v.text + "'";
         o.remoteConfigUrl = v.text;
         return std::string();
     }},
    {"--run-seconds", K::Number, 0, kMaxSeconds, "N", "run N seconds at a fixed frame time, then exit",
     setOptionalNumber(&Options::runSeconds)},
    {"--frame-time", K::Number, kMinFrameTime, 1, "S", "fixed frame time for --run-seconds (default 0.02)",
     setFloat(&Options::frameTime)},
    {"--dump", K::Text, 0, 0, "FILE", "write the end-of-run state as JSON",
     setText(&Options::dumpFile)},
    {"--dump-every", K::NumberText, kMinFrameTime, kMaxSeconds, "S FILE",
     "append the state every S seconds of run time to FILE, one JSON\n"
     "                          object a line, the last at the end of the run",
     [](Options& o, const V& v) {
         // The lower bound of 0.001 keeps the interval above 0. The run loop adds it repeatedly to
         // reach its next mark, which would never end with a zero step.
         o.dumpEvery = v.number;
         o.dumpEveryFile = v.text;
         return std::string();
     }},
    {"--utc", K::Text, 0, 0, "SECONDS|DATE", "fix the wall clock at start: seconds since 1970 or an ISO\n"
     "                          date (2027-01-04 or 2027-01-04T10:20:00Z); it advances with the run",
     [](Options& o, const V& v) {
         // A failed parse leaves utc empty here, but the complaint makes parseCommandLine drop the
         // whole Options, so no half-filled result gets out.
         o.utc = parseUtc(v.text);
         if (!o.utc) return "needs seconds since 1970 or an ISO date from 1970 to 9999, got '" + v.text + "'";
         return std::string();
     }},
    {"--seed", K::Number, 0, 4294967295.0, "N", "seed of the one random source (default 0)",
     [](Options& o, const V& v) {
         // readValues has already limited the number to 0..4294967295, a range where a double
         // holds whole numbers exactly, so the cast below loses nothing. 1.5 is refused because
         // its floor is 1.
         if (v.number != std::floor(v.number)) return std::string("needs a whole number");
         o.seed = uint64_t(v.number);
         return std::string();
     }},
    {"--stats", K::Text, 0, 0, "FILE", "write per-frame timings and draw counts as JSON lines",
     setText(&Options::statsFile)},
    {"--screenshot-at", K::NumberText, 0, kMaxSeconds, "T FILE", "save a PNG of the frame at time T (repeatable)",
     [](Options& o, const V& v) { o.screenshots.push_back({v.number, v.text}); return std::string(); }},
    {"--pref", K::Text, 0, 0, "KEY=VALUE", "write a stored setting before start-up (repeatable;\n"
     "                          prefix KEY with int:, float: or string: to pick the type)",
     [](Options& o, const V& v) {
         // Only the presence of '=' is tested at this point. The type prefix and the value are
         // parsed when the run applies the assignments to the opened store.
         if (v.text.find('=') == std::string::npos) return std::string("needs KEY=VALUE");
         o.prefs.push_back(v.text);
         return std::string();
     }},
    {"--touch", K::Flag, 0, 0, "", "on-screen touch controls, the mouse acting as a finger",
     setFlag(&Options::touch)},
    {"--gles", K::Flag, 0, 0, "", "render on OpenGL ES 3.0, as phones do, instead of desktop GL",
     setFlag(&Options::gles)},
    {"--debug", K::Flag, 0, 0, "", "debug overlays and start overrides on (Config.DEBUG)",
     setFlag(&Options::debug)},
    {"--bot", K::Flag, 0, 0, "", "the car drives itself along the level's racing line; the log\n"
     "                          and the dump tell whether it finished and its time",
     setFlag(&Options::bot)},
    {"--screen", K::Screen, kMinScreenSide, kMaxScreenSide, "WxH", "screen size the game measures (default 800x480)",
     [](Options& o, const V& v) {
         // Runs after readValues has put both sides within the allowed range, and before either is
         // stored. Taking max and min makes the rule the same for portrait and landscape.
         if (std::max(v.width, v.height) > kMaxScreenAspect * std::min(v.width, v.height))
             return "the long side may be at most " + std::to_string(kMaxScreenAspect) + " times the short one";
         o.screenWidth = v.width;
         o.screenHeight = v.height;
         return std::string();
     }},
    {"--dpi", K::Number, 1, 2000, "N", "screen density the game measures (default 160)",
     setFloat(&Options::dpi)},
    {"--help", K::Flag, 0, 0, "", "this text", setFlag(&Options::help)},
    {"-h", K::Flag, 0, 0, "", "", setFlag(&Options::help)},
};

// Stream formatting leaves out trailing zeros, so a bound reads as 86400, where std::to_string
// would give 86400.000000.
std::string numberText(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

std::string rangeText(const OptionRule& r) {
    return "in [" + numberText(r.min) + ", " + numberText(r.max) + "]";
}

// Whole text as one finite number; strtod alone accepts "nan", "inf" and overflows to HUGE_VAL.
bool parseNumber(const std::string& s, double& out) {
    // strtod skips leading white space by itself, so it has to be refused up front. Trailing
    // characters are caught below, where the end pointer must sit on the terminator: "12s" stops
    // at the 's' and fails.
    if (s.empty() || std::isspace(static_cast<unsigned char>(s.front()))) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && errno != ERANGE && std::isfinite(out);
}

bool parseSide(const std::string& s, int& out) {
    // Digits only, so signs and spaces are refused, and at most six of them. These tests must come
    // before std::stoi, which throws on empty or overflowing text; 999999 still fits an int.
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        s.size() > 6)
        return false;
    out = std::stoi(s);
    return true;
}

// The number of separate arguments after the name, not of values stored: Screen fills two fields
// but takes the single argument "800x480", so it falls under the default.
int valueCount(K kind) {
    switch (kind) {
    case K::Flag: return 0;
    case K::NumberText: return 2;
    default: return 1;
    }
}

// Reads the values of one occurrence; a non-empty return says what is wrong with them.
std::string readValues(const OptionRule& rule, const std::string* args, V& v) {
    // The caller must have made sure that valueCount(rule.kind) arguments exist at args. On
    // failure v may already hold the rejected number, so it must not be used when a complaint
    // comes back.
    auto number = [&](const std::string& s) -> std::string {
        if (!parseNumber(s, v.number) || v.number < rule.min || v.number > rule.max)
            return std::string("needs a finite number ") + rangeText(rule) + ", got '" + s + "'";
        return {};
    };
    auto text = [&](const std::string& s, const char* what) -> std::string {
        if (s.empty()) return std::string("needs a non-empty ") + what;
        v.text = s;
        return {};
    };
    switch (rule.kind) {
    case K::Flag: return {};
    case K::Number: return number(args[0]);
    case K::Text: return text(args[0], rule.valueHelp);
    case K::NumberText: {
        // The first complaint wins, so the file name is looked at only once the number is good.
        // "0.5 out.json" gives number 0.5 and text "out.json".
        std::string e = number(args[0]);
        return e.empty() ? text(args[1], "file name") : e;
    }
    case K::Screen: {
        const std::string& s = args[0];
        // Splits at the first 'x'. In "800x480x2" the height part is "480x2", which parseSide
        // refuses for its letter; "x480" fails on the empty width.
        size_t x = s.find('x');
        if (x == std::string::npos || !parseSide(s.substr(0, x), v.width) ||
            !parseSide(s.substr(x + 1), v.height))
            return "needs WIDTHxHEIGHT, got '" + s + "'";
        if (v.width < rule.min || v.width > rule.max || v.height < rule.min || v.height > rule.max)
            return "needs each side " + rangeText(rule) + ", got '" + s + "'";
        return {};
    }
    }
    return {};
}

}  // namespace

const std::vector<OptionRule>& optionRules() { return kRules; }

// A plain number is tried first, so "2027" means 2027 seconds after the start of 1970, not the
// year.
std::optional<double> parseUtc(const std::string& text) {
    // The last second of 9999: dates beyond it have no ISO form of four-digit years.
    constexpr double kMaxUtc = 253402300799.0;
    double seconds = 0;
    if (parseNumber(text, seconds)) {
        if (seconds < 0 || seconds > kMaxUtc) return std::nullopt;
        return seconds;
    }
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, used = 0;
    // %n stores the characters consumed so far and does not count towards the 3 conversions.
    // Requiring 10 refuses unpadded dates: 2027-1-4 uses only 8.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &used) != 3 || used != 10)
        return std::nullopt;
    std::string rest = text.substr(size_t(used));
    if (!rest.empty()) {
        int n = 0;
        if (std::sscanf(rest.c_str(), "T%2d:%2d%n", &h, &mi, &n) != 2 || n != 6) return std::nullopt;
        rest = rest.substr(size_t(n));
        // Seconds are optional. A tail too short for ":SS" is left in rest and refused by the
        // final emptiness test.
        if (rest.size() >= 3 && rest[0] == ':') {
            if (std::sscanf(rest.c_str(), ":%2d%n", &sec, &n) != 1 || n != 3) return std::nullopt;
            rest = rest.substr(3);
        }
        // The Z may follow a date alone as well as a time. Other suffixes, such as +01:00, stay in
        // rest and are refused.
        if (rest == "Z") rest.clear();
        if (!rest.empty()) return std::nullopt;
    }
    // A coarse check that lets day 31 through for any month; the round trip below settles month
    // lengths and leap years.
    if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 59)
        return std::nullopt;
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so 2027-01-04 becomes 127, 0 and 4.
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = sec;
    // timegm reads the fields as UTC, where mktime would apply the machine's time zone. It also
    // normalises impossible days instead of failing: 30 February 2027 becomes 2 March, so
    // converting back gives a different day and month.
    const std::time_t t = timegm(&tm);
    std::tm back{};
    gmtime_r(&t, &back);
    if (back.tm_mday != d || back.tm_mon != mo - 1) return std::nullopt;  // 2027-02-30
    return double(t);
}

std::string usage() {
    std::string out = "Usage: stuntline [options]\n\n";
    for (const OptionRule& r : kRules) {
        // A row without help text is accepted by the parser but not listed, which keeps -h from
        // appearing beside --help.
        if (!*r.help) continue;
        std::string head = std::string("  ") + r.name + (*r.valueHelp ? " " : "") + r.valueHelp;
        // Pads the head to 26 columns, or by two spaces if it is longer. Continuation lines inside
        // the help strings are indented by hand to the same column, so the two must change
        // together.
        head.resize(std::max<size_t>(head.size() + 2, 26), ' ');
        out += head + r.help + "\n";
    }
    out += "\nEvery number must be finite and within its range; a bad value is a usage error.\n";
    out += "Exit codes: 0 success, 2 usage error, 3 content error, 4 other fatal error.\n";
    return out;
}

// Expects the arguments without the program name, since the first element is already looked up as
// an option. A repeated option overwrites its earlier value, except for the screenshots and prefs
// lists, which grow. error is written only on failure.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The whole argument must equal the name, so abbreviations and the form --seed=5 count as
        // unknown.
        auto rule = std::find_if(kRules.begin(), kRules.end(),
                                 [&](const OptionRule& r) { return a == r.name; });
        if (rule == kRules.end()) {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
        int count = valueCount(rule->kind);
        // The last value sits at i + count and must be inside args: with "--seed" alone, 0 + 1 >=
        // 1 is refused. For a flag the count is 0 and the test cannot fail.
        if (i + size_t(count) >= args.size()) {
            error = a + " needs " + (count == 1 ? "a value" : std::to_string(count) + " values") +
                    (*rule->valueHelp ? std::string(" (") + rule->valueHelp + ")" : "");
            return std::nullopt;
        }
        V values;
        // For a flag in last place this pointer is one past the end, which is allowed because
        // readValues returns for flags without reading it.
        std::string complaint = readValues(*rule, args.data() + i + 1, values);
        if (complaint.empty()) complaint = rule->apply(o, values);
        if (!complaint.empty()) {
            error = a + " " + complaint;
            return std::nullopt;
        }
        // Skips the values, and the loop's own step skips the name. After "--screenshot-at 2
        // a.png" at index 0, i becomes 2 and then 3, the next option.
        i += size_t(count);
    }
    // Combinations that cannot work.
    if (o.headless && !o.screenshots.empty()) {
        // Tested after the loop so that the order of the two options does not matter.
        error = "--screenshot-at needs pixels, which --headless does not draw: use --offscreen";
        return std::nullopt;
    }
    return o;
}

}  // namespace app
