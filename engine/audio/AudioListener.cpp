/*
 * Keeps the pause flag and master volume in process-wide atomics that belong to no single
 * listener, and enters or leaves the AudioSystem's listener list as the component is enabled or
 * disabled. Without that system, enabling and disabling do nothing.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <atomic>

#include "engine/audio/AudioSystem.h"
#include "engine/content/Registry.h"
#include "engine/scene/EngineContext.h"

namespace sl {
namespace {
std::atomic<bool> g_paused{false};
std::atomic<float> g_volume{1.0f};
}  // namespace

void AudioListener::setPaused(bool paused) {
    g_paused = paused;
}
bool AudioListener::paused() {
    return g_paused;
}
void AudioListener::setVolume(float volume) {
    g_volume = std::clamp(volume, 0.0f, 1.0f);
}
float AudioListener::volume() {
    return g_volume;
}

void AudioListener::onEnable() {
    if (auto* audio = engine().system<AudioSystem>()) audio->add(this);
}

void AudioListener::onDisable() {
    if (auto* audio = engine().system<AudioSystem>()) audio->remove(this);
}

SL_REGISTER_COMPONENT(AudioListener) {}

}  // namespace sl
