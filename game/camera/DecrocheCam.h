#pragma once
// Data of a detach-shot volume: where the camera leaves the car, how fast it flies along the
// car's heading, how long the shot lasts and whether it slows time. The car reads it when it
// enters the volume and hands it to CameraMove::DecrocheAndGo.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace sl {
class Transform;
}

class DecrocheCam : public sl::Component {
public:
    float DecrocheTime = 2;         // game seconds
    float DecrocheSpeed = 20;       // metres per second along the car's heading
    bool SlowMotion = false;
    sl::Ref<sl::Transform> DecrochePos;  // where the shot starts
};
