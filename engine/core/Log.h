#pragma once
// Plain-text log lines: stderr, an optional log file, and an in-memory tail for the run dump.
#include <string>
#include <string_view>
#include <vector>

namespace sl {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    /// Writes one line to every sink.
    static void write(LogLevel level, std::string_view message);
    static void info(std::string_view message) { write(LogLevel::Info, message); }
    static void warning(std::string_view message) { write(LogLevel::Warning, message); }
    static void error(std::string_view message) { write(LogLevel::Error, message); }

    /// Also appends every line to this file (empty path closes it).
    static void setFile(const std::string& path);
    /// Silences stderr (tests that provoke errors on purpose).
    static void setQuiet(bool quiet);
    /// The lines written since start-up (or the last clear), for the run dump.
    static const std::vector<std::string>& lines();
    static void clearLines();
};

}  // namespace sl
