/*
 * Tracks play positions by arithmetic alone. start() files a voice under a new id, and advance()
 * moves it unless it is paused or ended. An ended voice stays in the map until release(), so
 * seek() can revive it; unknown ids are ignored, or answered with false or 0.
 */
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace sl {

VoiceId NullAudioDevice::start(std::shared_ptr<const AudioClip> clip, int64_t startFrame,
                               const VoiceParams& params) {
    const VoiceId id = next_++;
    Voice v;
    // Uses `clip` before the next line moves it away.
    v.frame = double(std::clamp<int64_t>(startFrame, 0, clip->frames()));
    v.clip = std::move(clip);
    v.params = params;
    voices_[id] = std::move(v);
    return id;
}

void NullAudioDevice::update(VoiceId voice, const VoiceParams& params) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.params = params;
}

void NullAudioDevice::release(VoiceId voice) {
    voices_.erase(voice);
}

bool NullAudioDevice::playing(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && !it->second.ended;
}

int64_t NullAudioDevice::position(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0 : int64_t(std::floor(it->second.frame));
}

void NullAudioDevice::seek(VoiceId voice, int64_t frame) {
    if (auto it = voices_.find(voice); it != voices_.end()) {
        it->second.frame = double(std::clamp<int64_t>(frame, 0, it->second.clip->frames()));
        it->second.ended = false;
    }
}

void NullAudioDevice::advance(float seconds) {
    for (auto& [id, v] : voices_) {
        if (v.ended || v.params.paused) continue;
        const double length = double(v.clip->frames());
        // Half a second at pitch 2 and 44100 Hz moves 44100 frames; a negative pitch stands still.
        v.frame += double(seconds) * std::max(0.0f, v.params.pitch) * v.clip->sampleRate();
        if (v.frame < length) continue;
        if (v.params.loop && length > 0) {
            // Keeps the overshoot, even over several laps: frame 250 of a 100-frame clip becomes
            // 50.
            v.frame = std::fmod(v.frame, length);
        } else {
            v.frame = 0;  // a finished clip starts again from the top, as on the real device
            v.ended = true;
        }
    }
}

}  // namespace sl
