#pragma once
// The scene's physics: a PhysicsSpace fed by the Collider, RigidBody and Joint components.
// Each physics step: apply transform changes made since the last step, let step listeners add
// their forces, step the world once, write dynamic bodies back to their transforms, then report
// trigger and collision enter/stay/exit once per collider pair, in collider id order, to every
// behaviour on each collider's object and on its body's object.
#include <limits>
#include <vector>

#include "engine/physics/PhysicsSpace.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/EngineSystem.h"

namespace sl {

class Behaviour;
class Collider;
class EngineContext;
class GameObject;
class Joint;
class PhysicsStepListener;
class RigidBody;

class PhysicsWorld : public EngineSystem {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    explicit PhysicsWorld(EngineContext& engine);
    ~PhysicsWorld() override;
    const char* name() const override { return "PhysicsWorld"; }
    void physicsStep(float dt) override;

    Vec3 gravity() const { return space_.gravity(); }
    void setGravity(const Vec3& g) { space_.setGravity(g); }
    /// Objects on layers a and b pass through each other and never trigger each other.
    void setIgnoreLayerCollision(int a, int b, bool ignore = true);
    bool getIgnoreLayerCollision(int a, int b) const { return space_.ignoresLayerCollision(a, b); }
    /// What QueryTriggers::UseGlobal means (default: queries report triggers).
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void setQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

    /// Closest collider along the ray; `ignore` skips one body's colliders (a car's own).
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                 QueryTriggers triggers, RaycastHit& hit, const RigidBody* ignore = nullptr);
    bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                 float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers);
    /// Every collider along the ray, nearest first.
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction,
                                       float maxDistance = kInfinity,
                                       uint32_t layerMask = kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::UseGlobal);
    /// Closest collider between two points.
    bool linecast(const Vec3& from, const Vec3& to, uint32_t layerMask, QueryTriggers triggers,
                  RaycastHit& hit);
    /// Closest collider touched by a sphere swept along the ray (ones it starts in are skipped).
    bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                    uint32_t layerMask, QueryTriggers triggers, RaycastHit& hit,
                    const RigidBody* ignore = nullptr);
    /// Colliders overlapping a sphere, in id order.
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius,
                                         uint32_t layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::UseGlobal);

    /// Listeners run inside every step (see PhysicsStepListener), lower `order` first, then
    /// in the order added (a vehicle controller sets its wheels' inputs before they run).
    void addStepListener(PhysicsStepListener& listener, int order = 0);
    void removeStepListener(PhysicsStepListener& listener);
    /// Applies transform, layer and hierarchy changes to the simulation now. Every step does
    /// this itself; queries see such changes from the next step on, so call it first when a
    /// query must see a change made earlier in the same frame.
    void syncTransforms();
    /// The layer below, for engine modules and benchmarks.
    PhysicsSpace& space() { return space_; }

  private:
    friend class Collider;
    friend class RigidBody;
    friend class Joint;

    enum class EventKind { Enter, Stay, Exit };
    struct PairState {
        uint64_t keyA, keyB;
        bool trigger;
    };
    struct Event {
        EventKind kind;
        PairState pair;
        const ContactPair* contact;  // solid enter/stay only
    };

    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderChanged(Collider& c);
    void colliderBounds(const Collider& c, Vec3& min, Vec3& max) const;
    void addBody(RigidBody& rb);
    void removeBody(RigidBody& rb);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);

    RigidBody* bodyFor(const Collider& c) const;
    void bindCollider(Collider& c);
    void unbindCollider(Collider& c);
    void rebuildParts(RigidBody& rb);
    void syncJoints();
    void writeBack();
    void dispatchEvents();
    void exitPairsOf(uint64_t key);
    void deliver(const Event& e);
    QueryFilter filterFor(uint32_t layerMask, QueryTriggers triggers,
                          const RigidBody* ignore) const;
    bool toHit(const SpaceHit& in, RaycastHit& out) const;

    EngineContext* engine_;
    PhysicsSpace space_;
    // Registered colliders with what the simulation last saw of them, packed so the per-step
    // poll of hundreds of static colliders stays cheap.
    struct Tracked {
        Collider* collider;
        GameObject* object;
        uint64_t version;
        int layer;
        bool simulated;  // has a shape in the space
    };
    Tracked* track(const Collider& c);
    std::vector<Tracked> colliders_;
    std::vector<RigidBody*> bodies_;
    std::vector<Joint*> joints_;
    struct Listener {
        PhysicsStepListener* listener;
        int order;
    };
    std::vector<Listener> listeners_;
    std::vector<Listener> stepListeners_;  // the copy walked during a step
    std::vector<PairState> pairs_;         // touching after the last step, in key order
    std::vector<PairState> scratchPairs_;
    std::vector<Event> scratchEvents_;
    bool queriesHitTriggers_ = true;
};

}  // namespace sl
