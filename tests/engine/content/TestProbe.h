#pragma once
// A behaviour with one field of each kind, for the content tests.
#include "engine/scene/Behaviour.h"
#include "engine/core/Curve.h"

namespace sl {

class TestProbe : public Behaviour {
public:
    std::string label;
    float speed = 0;
    int count = 0;
    bool flag = false;
    std::vector<Vec3> points;
    Color tint;
    Curve response;
    Ref<GameObject> target;
    Ref<Transform> hub;
    Ref<GameObject> self;
    std::vector<Ref<GameObject>> wheels;
    Ref<TestProbe> carProbe;
    void Ping() { ++count; }
};

}  // namespace sl
