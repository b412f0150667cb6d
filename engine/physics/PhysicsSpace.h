#pragma once
// The physics layer below the scene: one Bullet dynamics world with the engine's rules.
// - step(dt) advances exactly one step of dt (no internal substeps);
// - drag has the game-engine meaning (velocity *= 1 - drag * dt per step, floored at 0);
// - a body in free flight integrates its position with the mean of its start and end
//   velocities, so ballistic arcs are exact at any step length;
// - per-layer-pair collision ignore, bodies of one owner never touch;
// - after each step the touching part pairs are listed once each, sorted by part keys.
// PhysicsWorld builds the scene components on top of it; benchmarks and tests use it alone.
#include <functional>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsJoint.h"

class btDiscreteDynamicsWorld;

namespace sl {

struct SpaceContact {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};  // from part B towards part A
    float separation = 0;  // negative when overlapping
    float impulse = 0;     // normal impulse the solver applied, N·s
};

/// Two parts touching (solid) or overlapping (trigger) after a step.
struct ContactPair {
    uint64_t keyA = 0, keyB = 0;  // part keys, keyA < keyB
    PhysicsBody* bodyA = nullptr;
    PhysicsBody* bodyB = nullptr;
    bool trigger = false;
    uint32_t firstContact = 0, contactCount = 0;  // range in contacts(); none for triggers
    Vec3 relativeVelocity{0, 0, 0};               // B's velocity minus A's at the start of the step
};

/// What a query found.
struct SpaceHit {
    PhysicsBody* body = nullptr;
    size_t part = 0;
    uint64_t partKey = 0;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
    int triangleIndex = -1;     // triangle meshes only
    Vec3 barycentric{0, 0, 0};  // weights of the triangle's three vertices
    Vec2 uv{0, 0};              // texture coordinate under the hit, meshes with uvs
};

class PhysicsSpace {
  public:
    PhysicsSpace();
    ~PhysicsSpace();
    PhysicsSpace(const PhysicsSpace&) = delete;
    PhysicsSpace& operator=(const PhysicsSpace&) = delete;

    Vec3 gravity() const { return gravity_; }
    void setGravity(const Vec3& g);

    PhysicsBody& createBody(const BodyDef& def);
    /// Removes the body; joints on it stop working (valid() turns false) but stay allocated.
    void destroyBody(PhysicsBody& body);
    PhysicsJoint& createJoint(const JointDef& def);
    void destroyJoint(PhysicsJoint& joint);
    size_t bodyCount() const { return bodies_.size(); }

    /// Bodies whose layers are an ignored pair never collide nor overlap.
    void setIgnoreLayerCollision(int a, int b, bool ignore);
    bool ignoresLayerCollision(int a, int b) const;

    /// One step of `dt` seconds. `beforeSolve` runs once the step's start velocities are
    /// recorded and before gravity and contacts, for forces that belong to this step.
    void step(float dt, const std::function<void()>& beforeSolve = {});
    uint64_t stepCount() const { return steps_; }
    /// Pairs after the last step, sorted by (keyA, keyB).
    const std::vector<ContactPair>& pairs() const { return pairs_; }
    const std::vector<SpaceContact>& contacts() const { return contacts_; }

    /// Closest hit along a ray of `maxDistance` metres (`direction` need not be unit).
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                 const QueryFilter& filter, SpaceHit& hit) const;
    /// Every part the ray crosses, nearest first, one hit per part.
    void raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                    const QueryFilter& filter, std::vector<SpaceHit>& hits) const;
    /// Closest hit of a sphere swept along a ray; parts it starts inside are skipped.
    bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                    const QueryFilter& filter, SpaceHit& hit) const;
    /// Parts overlapping a sphere, one entry each (body, part, key), in key order.
    void overlapSphere(const Vec3& center, float radius, const QueryFilter& filter,
                       std::vector<SpaceHit>& hits) const;

  private:
    friend class PhysicsBody;
    friend class PhysicsJoint;
    friend struct PairFilter;
    struct Bullet;

    bool shouldCollide(const PhysicsBody& a, const PhysicsBody& b) const;
    void addToWorld(PhysicsBody& body);
    void removeFromWorld(PhysicsBody& body);
    void rebuildJointsOf(const PhysicsBody& body);
    void collectPairs();
    void finishBodies(float dt);
    void sweepFastBody(PhysicsBody& body);
    void castRay(const Vec3& from, const Vec3& to, const QueryFilter& filter, bool all,
                 std::vector<SpaceHit>& hits) const;
    void fillMeshHit(SpaceHit& hit, const Vec3& from, const Vec3& to) const;

    std::unique_ptr<Bullet> bt_;
    std::vector<std::unique_ptr<PhysicsBody>> bodies_;  // in creation order
    std::vector<PhysicsBody*> movers_;                  // the dynamic ones, same order
    bool moversDirty_ = false;
    std::vector<std::unique_ptr<PhysicsJoint>> joints_;
    std::vector<ContactPair> pairs_;
    std::vector<SpaceContact> contacts_;
    uint32_t ignore_[kLayerCount] = {};
    Vec3 gravity_{0, -9.81f, 0};
    uint64_t steps_ = 0;
};

}  // namespace sl
