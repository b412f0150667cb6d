#pragma once
// A siren: plays one of its wails, picked at random, heard without 3D positioning.
#include <memory>
#include <vector>

#include "engine/scene/Behaviour.h"

namespace sl {
class AudioClip;
}

class Siren : public sl::Behaviour {
public:
    static constexpr float kVolume = 0.47f;
    std::vector<std::shared_ptr<sl::AudioClip>> a;

    void Play();
    void Stop();

protected:
    void start() override;
};
