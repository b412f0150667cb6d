#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace sl {
namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool quiet = false;
    std::vector<std::string> lines;
};

LogState& state() {
    // Built on first use, so logging also works from the constructors of other static objects.
    static LogState s;
    return s;
}

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        default: return "";
    }
}

}  // namespace

// A line longer than this is cut (a script can name a 50 MB click path); the in-memory tail
// keeps this many lines so a long run's memory stays flat.
constexpr size_t kMaxLineBytes = 2000;
constexpr size_t kMaxKeptLines = 10000;

void Log::write(LogLevel level, std::string_view message) {
    LogState& s = state();
    std::string line = prefix(level);
    if (message.size() > kMaxLineBytes) {
        size_t cut = kMaxLineBytes;
        // Not inside a UTF-8 sequence: back up over continuation bytes.
        while (cut > 0 && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) --cut;
        line.append(message.substr(0, cut));
        line += " ... (" + std::to_string(message.size() - cut) + " more bytes cut)";
    } else {
        line.append(message);
    }
    std::lock_guard lock(s.mutex);
    if (!s.quiet) std::fprintf(stderr, "%s\n", line.c_str());
    if (s.file) {
        std::fprintf(s.file, "%s\n", line.c_str());
        std::fflush(s.file);
    }
    if (s.lines.size() >= kMaxKeptLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxKeptLines / 10);
    s.lines.push_back(std::move(line));
}

void Log::setFile(const std::string& path) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    // fopen returns null on failure, which leaves the file sink switched off.
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void Log::setQuiet(bool quiet) { state().quiet = quiet; }

const std::vector<std::string>& Log::lines() { return state().lines; }

void Log::clearLines() {
    std::lock_guard lock(state().mutex);
    state().lines.clear();
}

}  // namespace sl
