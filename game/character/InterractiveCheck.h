#pragma once
// Marker on a waypoint trigger around an interactive object: the next trigger toward the
// start spot.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Collider;
}

class InterractiveCheck : public sl::Behaviour {
public:
    sl::Ref<sl::Collider> nextCheck;
};
