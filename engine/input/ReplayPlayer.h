#pragma once
// Plays a recording's input back, frame by frame: the length of each recorded frame, and on
// each frame the feeds the input sources made then. The engine stays deterministic, so the
// frames played give the run that was recorded, whether they are played at once (a headless
// replay), one by one (a step) or at another pace (a viewer's slow motion).
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputRecording.h"
#include "engine/input/ScriptTimeline.h"

namespace sl {

class Input;

class ReplayPlayer {
public:
    /// A player at the recording's first frame; nothing when its events do not parse (the
    /// error names `file` and the event).
    static std::optional<ReplayPlayer> create(const InputRecording& recording, const std::string& file,
                                              std::string& error);

    size_t frames() const { return frameTimes_.size(); }
    /// The next frame to play (0 before the first).
    size_t frame() const { return frame_; }
    bool finished() const { return frame_ >= frameTimes_.size(); }
    /// Length of the next frame (the last one's once finished).
    float nextFrameTime() const;
    /// Seconds from the start to the end of frame `frames` (0 for none), summed as the engine
    /// sums its clock, so the time read after a frame matches this to the bit.
    double timeAfter(size_t frames) const;
    double duration() const { return timeAfter(frameTimes_.size()); }
    /// How many whole frames have ended by `t` seconds (half a frame of slack for summed floats).
    size_t framesBy(double t) const;

    /// Feeds the recorded events due by `t` (the clock at the start of this frame, after its
    /// time was added) into `input`; `click` takes recorded widget clicks.
    void feed(double t, Input& input, const std::function<void(const std::string&)>& click);
    /// The next frame was played.
    void advance() {
        if (frame_ < frameTimes_.size()) ++frame_;
    }

private:
    ReplayPlayer(std::vector<float> frameTimes, ScriptTimeline events);

    std::vector<float> frameTimes_;
    std::vector<double> ends_;  // clock at the end of each frame
    ScriptTimeline events_;
    size_t frame_ = 0;
};

}  // namespace sl
