/*
 * Three handlers, callable by name, each pass show() a state and the visibility of both objects,
 * so the mesh and the card are switched together.
 */
#include "game/effects/BillboardOne.h"

#include "engine/content/Registry.h"
#include "engine/scene/GameObject.h"

SL_REGISTER_COMPONENT(BillboardOne) {
    t.field("theMesh", &BillboardOne::theMesh)
        .field("theBB", &BillboardOne::theBB)
        .field("state", &BillboardOne::state)
        .handler("SetMESH", &BillboardOne::SetMESH)
        .handler("SetBB", &BillboardOne::SetBB)
        .handler("SetNO", &BillboardOne::SetNO);
}

void BillboardOne::SetMESH() { show(kMesh, true, false); }
void BillboardOne::SetBB() { show(kBillboard, false, true); }
void BillboardOne::SetNO() { show(kNone, false, false); }

void BillboardOne::show(int wanted, bool mesh, bool bb) {
    // Repeated calls stop here without touching the objects; the default state of -1 matches none
    // of the three constants, so a first call gets through.
    if (state == wanted) return;
    state = wanted;
    if (auto* m = theMesh.get()) m->setActive(mesh);
    if (auto* b = theBB.get()) b->setActive(bb);
}
