#pragma once
// Linked shader programs kept on disk between runs (render module internal): compiling the
// surface variants is most of a cold first frame on phones. A binary is keyed by the program's
// full source text and the driver (vendor, renderer, version), and is checked against the
// driver again when read, so an updated driver or changed shader compiles afresh.
#include <cstdint>
#include <string>
#include <string_view>

namespace sl {

class Device;

class ProgramCache {
public:
    /// Binaries go to `dir` (created when first written), through the device's atomic write.
    ProgramCache(std::string dir, const Device& device);

    /// Whether the context can save and load program binaries at all.
    static bool supported();
    /// The key of a program: its stage sources and the live driver.
    static uint64_t key(std::string_view vertex, std::string_view fragment);

    /// Loads the binary for `key` into `program` (made by glCreateProgram); true when it was
    /// there, matched this driver and linked. A stale or broken file is removed.
    bool load(unsigned program, uint64_t key);
    /// Saves the linked `program` under `key` (best effort).
    void store(unsigned program, uint64_t key);

    int hits() const { return hits_; }
    int misses() const { return misses_; }

private:
    std::string path(uint64_t key) const;
    static std::string driver();

    std::string dir_;
    const Device* device_;
    int hits_ = 0, misses_ = 0;
};

}  // namespace sl
