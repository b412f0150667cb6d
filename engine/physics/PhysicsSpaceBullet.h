#pragma once
// Internal to engine/physics: the Bullet objects behind a PhysicsSpace.
#include <btBulletDynamicsCommon.h>

#include <vector>

#include "engine/physics/PhysicsSpace.h"

namespace sl {

// Decides which broadphase pairs become contacts: layers, owners and body kinds.
struct PairFilter : btOverlapFilterCallback {
    const PhysicsSpace* space = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// One touching point of a part pair, before sorting and grouping.
struct RawContact {
    uint64_t keyA, keyB;
    PhysicsBody *a, *b;
    bool trigger;
    uint32_t order;
    SpaceContact contact;
};

// Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms up front (about
// 4 MB); the game's busiest scene uses a few hundred, and Bullet takes more from the heap when
// a pool runs out, so smaller pools cost nothing but that memory.
inline btDefaultCollisionConstructionInfo collisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

struct PhysicsSpace::Bullet {
    btDefaultCollisionConfiguration config{collisionPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    std::vector<RawContact> raw;  // scratch of collectPairs
    std::vector<SpaceHit> hits;   // scratch of raycast
};

inline PhysicsBody* bodyOf(const btCollisionObject* object) {
    return object ? static_cast<PhysicsBody*>(object->getUserPointer()) : nullptr;
}

}  // namespace sl
