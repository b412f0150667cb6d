#pragma once
// Gives the main camera shorter view distances for the layers of small, medium and large
// scenery (13, 14, 15), so detail drops out before the far plane.
#include "engine/scene/Behaviour.h"

class CameraCulling : public sl::Behaviour {
public:
    static constexpr float kSmall = 100;   // layer 13
    static constexpr float kMedium = 200;  // layer 14
    static constexpr float kLarge = 400;   // layer 15

    void start() override;
};
