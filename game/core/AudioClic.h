#pragma once
// Registers its object's audio source as the click sound every menu plays (Config::MyAudioClic).
#include "engine/scene/Behaviour.h"

class AudioClic : public sl::Behaviour {
public:
    void awake() override;
};
