#pragma once
// Level of detail between a mesh and its billboard card: one shows, or neither.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class GameObject;
}

class BillboardOne : public sl::Behaviour {
public:
    static constexpr int kMesh = 0, kBillboard = 1, kNone = 2;
    sl::Ref<sl::GameObject> theMesh;
    sl::Ref<sl::GameObject> theBB;
    int state = -1;

    void SetMESH();
    void SetBB();
    void SetNO();

private:
    void show(int wanted, bool mesh, bool bb);
};
