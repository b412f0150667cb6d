#pragma once
// Debug label (with Config::DEBUG): the forward speed of a body, in m/s, at the top-left of
// the screen.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class RigidBody;
}

class Speed : public sl::Behaviour {
public:
    sl::Ref<sl::RigidBody> rb;  // this object's body unless set
    float speed = 0;

protected:
    void update() override;
    void onGui() override;
};
