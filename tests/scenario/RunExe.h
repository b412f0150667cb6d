#pragma once
// Runs a program through the shell and collects its exit code and output, for tests that drive
// the real executables.
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace scenario {

struct Result {
    int exitCode;        // -1 when killed by a signal
    std::string output;  // stdout and stderr
};

inline std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

/// `prefix` goes before the program unquoted (environment settings such as "env -u DISPLAY").
inline Result runExe(const std::string& exe, const std::vector<std::string>& args,
                     const std::string& prefix = "") {
    std::string cmd = prefix + (prefix.empty() ? "" : " ") + shellQuote(exe);
    for (const auto& a : args) cmd += " " + shellQuote(a);
    cmd += " 2>&1";
    Result r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace scenario
