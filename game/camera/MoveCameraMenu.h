#pragma once
// The menu's background camera: an endless tour through a list of points, one tween per
// point, each starting `TimeDelay` seconds after the one before.
#include <vector>

#include "engine/core/Curve.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Transform;
}

class MoveCameraMenu : public sl::Behaviour {
public:
    std::vector<sl::Ref<sl::Transform>> CameraPoint;
    float TimeMove = 4;   // seconds to reach a point
    float TimeDelay = 5;  // seconds between the starts of two moves
    sl::Curve curve;      // easing over 0..1; empty: linear

    void start() override;

    /// Starts one round of the tour; the last move's completion starts the next round.
    void StartTour();
};
