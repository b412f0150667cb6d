#pragma once
// Counts how fuzz inputs ended, by the exit code the game would give (0 fine, 2 usage error,
// 3 content error), and prints the tally when the fuzzer exits.
#include <cstdio>
#include <map>

namespace fuzz {

class Outcomes {
public:
    explicit Outcomes(const char* name) : name_(name) {}
    ~Outcomes() {
        std::fprintf(stderr, "%s outcomes:", name_);
        for (auto [code, count] : counts_) std::fprintf(stderr, " exit %d x %ld;", code, count);
        std::fprintf(stderr, "\n");
    }
    void add(int code) { ++counts_[code]; }

private:
    const char* name_;
    std::map<int, long> counts_;
};

}  // namespace fuzz
