#pragma once
// A run's input as the input sources fed it, frame by frame, so that the run can be played
// again exactly: the runner is deterministic, so the same frame times, the same fed events and
// the same start (scene, seed, stored settings, content) give the same run to the last bit.
//
// On disk it is one JSON object: "format", "info" (what the run was: version, scene, seed,
// content hash and whatever the game adds), "prefs" (the stored settings when it began),
// "frames" (frame times, run-length encoded as [count, seconds] pairs), "events" (in the
// scripted timeline's format, "t" counted from the start) and "race" (the game's own record).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"

namespace sl {

class Device;

class InputRecording {
public:
    static constexpr int kFormat = 1;

    nlohmann::json info = nlohmann::json::object();
    nlohmann::json prefs = nlohmann::json::object();
    std::vector<float> frameTimes;
    nlohmann::json events = nlohmann::json::array();
    nlohmann::json race = nlohmann::json::object();

    /// Seconds from the start to the end of the last frame, summed as the engine sums them.
    double duration() const;
    nlohmann::json toJson() const;
    /// Checks the shape; the error names the file and the field.
    static std::optional<InputRecording> fromJson(const nlohmann::json& doc, const std::string& file,
                                                  std::string& error);
    static std::optional<InputRecording> load(const std::string& path, std::string& error);
    /// Written whole through the device's atomic write: a crash keeps the previous file.
    bool save(const Device& device, const std::string& path) const;
};

/// Collects a recording from the engine's frames and Input's feeds.
class InputRecorder {
public:
    /// A new recording from the next frame on, with what the run is.
    void start(nlohmann::json info, nlohmann::json prefs);
    void stop() { on_ = false; }
    bool recording() const { return on_; }
    /// Called at the start of every frame, before its input is fed.
    void beginFrame(float unscaledDt);
    void feed(const InputFeedRecord& r);
    /// A widget clicked by path (scripted clicks, which reach the UI without passing Input).
    void click(const std::string& path);
    InputRecording& current() { return rec_; }
    const InputRecording& current() const { return rec_; }

private:
    void add(nlohmann::json event);

    InputRecording rec_;
    double clock_ = 0;
    bool on_ = false;
};

/// A 64-bit FNV-1a hash of every scene, prefab and mesh file under the content root (paths
/// and bytes, in path order): what a physics replay depends on.
uint64_t contentHash(const std::string& contentRoot);

}  // namespace sl
