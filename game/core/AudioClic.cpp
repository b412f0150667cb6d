/*
 * Looks up the object's audio source in awake and publishes it in Config; without one it warns and
 * publishes null.
 */
#include "game/core/AudioClic.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/Config.h"

void AudioClic::awake() {
    auto* source = gameObject().getComponent<sl::AudioSource>();
    if (!source) sl::Log::warning("AudioClic on '" + transform().path() + "': no AudioSource");
    Config::MyAudioClic = source;
}

SL_REGISTER_COMPONENT(AudioClic) {}
