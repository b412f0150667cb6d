/*
 * Replays a recording from its frame times and its events, the latter parsed by ScriptTimeline
 * under the same rules as a script. The end time of each frame is summed once at construction, and
 * the clock queries read those sums. feed only moves forward through the events, so one that has
 * been played does not come back for an earlier t.
 */
#include "engine/input/ReplayPlayer.h"

#include <algorithm>

namespace sl {

std::optional<ReplayPlayer> ReplayPlayer::create(const InputRecording& recording, const std::string& file,
                                                 std::string& error) {
    auto events = ScriptTimeline::parse(nlohmann::json{{"events", recording.events}}.dump(), file, error);
    if (!events) return std::nullopt;
    return ReplayPlayer(recording.frameTimes, std::move(*events));
}

ReplayPlayer::ReplayPlayer(std::vector<float> frameTimes, ScriptTimeline events)
    : frameTimes_(std::move(frameTimes)), events_(std::move(events)) {
    ends_.reserve(frameTimes_.size());
    double t = 0;  // the engine's clock is a double summing float frame times
    for (float dt : frameTimes_) ends_.push_back(t += dt);
}

float ReplayPlayer::nextFrameTime() const {
    if (frameTimes_.empty()) return 0;
    return frameTimes_[std::min(frame_, frameTimes_.size() - 1)];
}

double ReplayPlayer::timeAfter(size_t frames) const {
    if (frames == 0 || ends_.empty()) return 0;
    return ends_[std::min(frames, ends_.size()) - 1];
}

size_t ReplayPlayer::framesBy(double t) const {
    if (ends_.empty() || t <= 0) return 0;
    // A frame counts once its end is within half its length of t.
    size_t n = 0;
    auto it = std::lower_bound(ends_.begin(), ends_.end(), t);
    n = size_t(it - ends_.begin());
    // With two frames of 0.5 s, t = 0.75 finds the end at 1.0 with n = 1; 1.0 - 0.25 is not past
    // t, so both count. At t = 0.7 only the first does.
    if (it != ends_.end() && *it - 0.5 * double(frameTimes_[n]) <= t) ++n;
    return std::min(n, ends_.size());
}

void ReplayPlayer::feed(double t, Input& input, const std::function<void(const std::string&)>& click) {
    events_.apply(t, input, click);
}

}  // namespace sl
