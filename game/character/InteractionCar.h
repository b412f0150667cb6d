#pragma once
// A car's entry point for the character: the driver's door animation, the engine and the
// camera hand-over when the character sits in and when it gets out.
#include <string>

#include "engine/scene/Object.h"
#include "game/character/InteractiveObject.h"

namespace sl {
class Animation;
}

class CarPhysics;

class InteractionCar : public InteractiveObject {
public:
    sl::Ref<sl::Animation> frontLeftDoor;
    std::string animatorTriggerInterrupt;
    bool isPassenger = false;

    void awake() override;

    void ReachInteraction(Character& character) override;
    void StartInteraction(Character& character) override;
    void InterruptInteraction(Character& character) override;

    /// The car this entry belongs to (the CarPhysics above it), or null.
    CarPhysics* car() const;

private:
    void playDoor(const char* clip);
};
