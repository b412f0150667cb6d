#pragma once
// Follows a camera at a fixed depth below it, after all per-frame work.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class GameObject;
}

class KeepUpright : public sl::Behaviour {
public:
    float normalY = 0;
    sl::Ref<sl::GameObject> myCam;

protected:
    void lateUpdate() override;
};
