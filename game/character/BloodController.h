#pragma once
// One per scene: the death cry and the hit sounds of the ragdoll, and the blood effect at hard
// impacts (red, or green with the "greenblood" option).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class AudioClip;
class AudioSource;
}  // namespace sl

class BloodController : public sl::Behaviour {
public:
    static constexpr float kMinImpact = 4;      // m/s of relative speed
    static constexpr float kSoundPause = 0.3f;  // seconds between two hits

    bool isMale = true;
    std::vector<std::shared_ptr<sl::AudioClip>> audioHurtM;
    std::vector<std::shared_ptr<sl::AudioClip>> audioHurtF;
    std::vector<std::shared_ptr<sl::AudioClip>> audioHit;
    std::string effectBlood;       // resource spawned at a hard impact
    std::string effectBloodGreen;  // the same in green, for the "greenblood" option
    sl::Ref<sl::AudioSource> myAudio;
    bool isDead = false;
    float waitNextSound = 0;
    int hits = 0;  // hard impacts served (hit sound and blood)

    void awake() override;
    void onDestroy() override;
    void update() override;

    void GoDeath();
    void PlayHurt();
    void PlayHit();
    void GetColisionFromPart(const sl::Vec3& pos, float velocity);

private:
    void playOne(const std::vector<std::shared_ptr<sl::AudioClip>>& clips);
};
