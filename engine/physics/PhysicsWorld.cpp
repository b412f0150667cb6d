/*
 * Keeps the scene's colliders, rigid bodies and joints in agreement with a PhysicsSpace and turns
 * the space's results into callbacks and query hits. Each step pushes changed transforms and
 * joints into the space, advances it, writes moved dynamic bodies back to their transforms, and
 * then delivers enter, stay and exit events. Components enter and leave through the add and remove
 * methods, which also set the pointers the components carry to their bodies and joints. Results
 * come back as 64-bit keys made from object ids, so a component that has gone is found missing by
 * look-up instead of being reached through a stale pointer. Transform versions separate outside
 * edits from the simulation's own writes.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsStepListener.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/DumpHooks.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace sl {
namespace {

// Part and body keys are object ids, so pairs sort by id and map back to components.
uint64_t keyOf(const Object& o) {
    ObjectId id = o.id();
    // The index fills the high half and the generation the low half: index 5 with generation 2
    // gives 0x0000000500000002. The value is widened before the shift so that no index bits are
    // lost.
    return (uint64_t(id.index) << 32) | id.generation;
}

// Part keys are only ever made from colliders, and a live id with the same generation is the
// same object, so the cast is safe.
Collider* colliderAt(uint64_t key) {
    // Gives null once the object is gone, so callers test the result before using it.
    return static_cast<Collider*>(Object::find(ObjectId{uint32_t(key >> 32), uint32_t(key)}));
}

Pose poseOf(const Transform& t) {
    return {t.position(), t.rotation()};
}

// The centre offset is folded into the position here. A Pose holds no scale, so size travels
// separately, through scaleOf into the shape.
Pose colliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return {t.transformPoint(c.center()), t.rotation()};
}

// Mirrored objects have negative scale factors, and shapes need positive sizes: (-2, 1, 1) becomes
// (2, 1, 1).
Vec3 scaleOf(const Collider& c) {
    return glm::abs(c.transform().lossyScale());
}

// Child poses are recomputed from transforms every step; ignore rounding noise.
bool samePose(const Pose& a, const Pose& b) {
    // The position tolerance is squared, so 1e-10 means 1e-5 units. The rotation test takes the
    // absolute dot product because q and -q are the same rotation; the limit is roughly a
    // twentieth of a degree.
    Vec3 d = a.position - b.position;
    return glm::dot(d, d) < 1e-10f && std::abs(glm::dot(a.rotation, b.rotation)) > 0.9999999f;
}

// With ignoreLimits set, the three limit fields that setLimits can change on a live joint are left
// out. A difference in anything else, twist and swing limits included, calls for a new joint.
bool sameJoint(const JointDef& a, const JointDef& b, bool ignoreLimits) {
    bool limits = ignoreLimits || (a.useLimits == b.useLimits && a.lowerLimit == b.lowerLimit &&
                                   a.upperLimit == b.upperLimit);
    return a.type == b.type && a.bodyA == b.bodyA && a.bodyB == b.bodyB && a.anchor == b.anchor &&
           a.axis == b.axis && a.swingAxis == b.swingAxis && a.twistLimit == b.twistLimit &&
           a.swing1Limit == b.swing1Limit && a.swing2Limit == b.swing2Limit &&
           a.collideConnected == b.collideConnected && limits;
}

// Describes the touch as `self` sees it, so the two sides of one pair get opposite signs. The
// contact range indexes the space's list from the last step and has to be read before the next
// one.
Collision collisionFor(const PhysicsSpace& space, const ContactPair* pair, bool sideA,
                       Collider& self, Collider& other) {
    Collision c;
    c.collider = &other;
    c.rigidBody = other.attachedRigidBody();
    c.gameObject = &other.gameObject();
    // Exit events carry no pair, so they only name the other collider; the contacts stay empty.
    if (!pair) return c;
    float sign = sideA ? 1.0f : -1.0f;  // pair normals push A away from B
    // The pair stores B's velocity minus A's. Flipping it for side B makes it the other's velocity
    // minus one's own on both sides.
    c.relativeVelocity = pair->relativeVelocity * sign;
    for (uint32_t i = 0; i < pair->contactCount; ++i) {
        const SpaceContact& sc = space.contacts()[pair->firstContact + i];
        c.contacts.push_back({sc.point, sc.normal * sign, sc.separation, &self, &other});
        // Impulses add up as vectors: two contacts of 3 and 5 along (0, 1, 0) give A (0, 8, 0) and
        // B (0, -8, 0).
        c.impulse += sc.normal * (sc.impulse * sign);
    }
    return c;
}

}  // namespace

// The probe captures nothing of this world and asks each object for its own body, so it does not
// depend on the world's lifetime.
PhysicsWorld::PhysicsWorld(EngineContext& engine) : engine_(&engine) {
    // Run dumps show the velocity of every listed object that has a rigid body.
    engine.dumpHooks().addObjectProbe([](const GameObject& go, nlohmann::json& entry) {
        if (const auto* rb = go.getComponent<RigidBody>()) {
            Vec3 v = rb->velocity();
            entry["velocity"] = {v.x, v.y, v.z};
        }
    });
}

// Only the components' pointers are cleared, since the space owns the bodies and joints
// themselves. No exit events are sent.
PhysicsWorld::~PhysicsWorld() {
    // Components outlive the world only at shutdown; leave them unregistered.
    for (Tracked& t : colliders_) {
        Collider* c = t.collider;
        c->world_ = nullptr;
        c->own_ = nullptr;
        c->attached_ = nullptr;
    }
    for (RigidBody* rb : bodies_) {
        rb->world_ = nullptr;
        rb->body_ = nullptr;
        rb->parts_.clear();
    }
    for (Joint* j : joints_) {
        j->world_ = nullptr;
        j->joint_ = nullptr;
    }
}

void PhysicsWorld::setIgnoreLayerCollision(int a, int b, bool ignore) {
    // The space's ignore table has one entry per layer, so an index outside it must not get
    // through.
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) {
        Log::warning("PhysicsWorld: layer pair " + std::to_string(a) + ", " + std::to_string(b) +
                     " outside 0..31 ignored");
        return;
    }
    space_.setIgnoreLayerCollision(a, b, ignore);
}

// ---- The step --------------------------------------------------------------------------------

void PhysicsWorld::physicsStep(float dt) {
    // Transforms go first so that the step, and the listeners inside it, start from poses edited
    // since the last step.
    syncTransforms();
    // Listeners may come and go inside the step: walk a copy, skip the ones that left.
    std::vector<Listener>& listeners = stepListeners_;
    // The copy goes into a member, so its storage is reused from step to step.
    listeners = listeners_;
    auto stillListening = [this](PhysicsStepListener* l) {
        for (const Listener& k : listeners_)
            if (k.listener == l) return true;
        return false;
    };
    // The callback runs inside the space's step, after the start velocities are recorded and
    // before gravity and contacts, so forces the listeners add count for this step.
    space_.step(dt, [&] {
        for (const Listener& l : listeners)
            if (stillListening(l.listener)) l.listener->prePhysicsStep(dt);
    });
    // Poses are written back before the second listener pass because that pass moves visuals along
    // with them. Events go last, so handlers see the finished state of the step.
    writeBack();
    for (const Listener& l : listeners)
        if (stillListening(l.listener)) l.listener->postPhysicsStep(dt);
    dispatchEvents();
}

// Bodies are handled first, then colliders, then joints, so a joint is built between bodies that
// already have their current poses.
void PhysicsWorld::syncTransforms() {
    for (RigidBody* rb : bodies_) {
        Transform& t = rb->gameObject().transform();
        uint64_t v = t.version();
        // writeBack records the version after its own write, so a difference here means something
        // else has changed the transform since.
        if (v != rb->syncedVersion_) {
            rb->body_->setPose(poseOf(t));
            rb->syncedVersion_ = v;
        }
        if (rb->gameObject().layer() != rb->body_->layer())
            rb->body_->setLayer(rb->gameObject().layer());
    }
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Tracked& tr = colliders_[i];
        if (!tr.simulated) continue;  // nothing to simulate (no mesh yet)
        uint64_t v = tr.object->transform().version();
        int layer = tr.object->layer();
        if (v == tr.version && layer == tr.layer) continue;
        Collider* c = tr.collider;
        // Re-parented, rescaled or moved to another layer: build it again.
        if (bodyFor(*c) != c->attached_ || scaleOf(*c) != c->syncedScale_ || layer != tr.layer) {
            // bindCollider records the new version, layer and scale itself, so nothing is left to
            // do for this entry.
            bindCollider(*c);
            continue;
        }
        Pose world = colliderPose(*c);
        if (c->own_) {
            // A changed version does not prove a changed pose, so setPose is kept for real
            // movement.
            if (!samePose(world, c->own_->pose())) c->own_->setPose(world);
        } else {
            RigidBody& rb = *c->attached_;
            auto it = std::find(rb.parts_.begin(), rb.parts_.end(), c);
            // parts_ and the body's part list share one order, because rebuildParts fills the
            // second from the first. A collider that is not found gets an index equal to
            // parts_.size(), which the bounds check below turns away.
            size_t index = size_t(it - rb.parts_.begin());
            // The part's pose is relative to its body: with no rotation, a body at (10, 0, 0) and
            // a collider at (10, 1, 0) give (0, 1, 0). It stays the same while both move together,
            // so a moving body does not have its parts updated.
            Pose local = poseOf(rb.transform()).inverse() * world;
            if (index < rb.body_->parts().size() &&
                !samePose(local, rb.body_->parts()[index].local))
                rb.body_->setPartPose(index, local);
        }
        tr.version = v;
    }
    syncJoints();
}

void PhysicsWorld::writeBack() {
    for (RigidBody* rb : bodies_) {
        PhysicsBody& body = *rb->body_;
        // Kinematic bodies take their pose from the transform, so writing it back would reverse
        // the flow. Sleeping bodies have not moved.
        if (body.motion() != MotionType::Dynamic || body.isSleeping()) continue;
        Pose p = body.pose();
        Transform& t = rb->gameObject().transform();
        t.setPositionAndRotation(p.position, p.rotation);
        // Without this, the next syncTransforms would take the simulation's own motion for an
        // outside edit and set the pose again.
        rb->syncedVersion_ = t.version();
    }
}

void PhysicsWorld::addStepListener(PhysicsStepListener& listener, int order) {
    // Adding a listener a second time moves it to its new order instead of calling it twice.
    removeStepListener(listener);
    // Inserting before the first larger order keeps the list sorted, with equal orders in the
    // sequence they were added: into 0, 5, 5 a new 3 goes before the first 5 and a new 5 goes at
    // the end.
    auto at = std::find_if(listeners_.begin(), listeners_.end(),
                           [order](const Listener& l) { return l.order > order; });
    listeners_.insert(at, {&listener, order});
}

void PhysicsWorld::removeStepListener(PhysicsStepListener& listener) {
    std::erase_if(listeners_, [&](const Listener& l) { return l.listener == &listener; });
}

// ---- Colliders and bodies --------------------------------------------------------------------

RigidBody* PhysicsWorld::bodyFor(const Collider& c) const {
    // The search starts at the collider's own object and the nearest body wins. Bodies not
    // registered with this world are passed over, which lets removeBody hand colliders to a body
    // further up.
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (RigidBody* rb = t->gameObject().getComponent<RigidBody>(); rb && rb->world_ == this)
            return rb;
    return nullptr;
}

void PhysicsWorld::addCollider(Collider& c) {
    if (c.world_) return;
    c.world_ = this;
    // The entry has to exist before bindCollider runs, because that looks it up through track()
    // and fills in the placeholder values.
    colliders_.push_back({&c, &c.gameObject(), 0, -1, false});
    bindCollider(c);
}

void PhysicsWorld::removeCollider(Collider& c) {
    if (c.world_ != this) return;
    uint64_t key = keyOf(c);
    unbindCollider(c);
    std::erase_if(colliders_, [&c](const Tracked& t) { return t.collider == &c; });
    c.world_ = nullptr;
    // The collider is already unbound and unregistered here; deliver then finds the body that
    // should hear of the exit through bodyFor.
    exitPairsOf(key);
}

void PhysicsWorld::colliderChanged(Collider& c) {
    if (c.world_ == this) bindCollider(c);
}

// Rebuilds the collider's place in the simulation from nothing, so it can be called again after
// any change. The part key stays the same, so a pair that still touches after a rebuild carries on
// as a stay, with no exit and enter.
void PhysicsWorld::bindCollider(Collider& c) {
    unbindCollider(c);
    Transform& t = c.transform();
    Tracked* tr = track(c);
    if (!tr) return;
    tr->version = t.version();
    tr->layer = c.gameObject().layer();
    // Stays false until the shape is accepted. On the early returns below, syncTransforms passes
    // the collider over until something binds it again, such as colliderChanged.
    tr->simulated = false;
    c.syncedScale_ = scaleOf(c);
    ShapeDef shape = c.shapeDef(c.syncedScale_);
    if (shape.type == ShapeDef::Type::Mesh) {
        if (!shape.mesh) return;  // nothing to collide with until a mesh is set
        std::string problem = shape.mesh->validate();
        if (!problem.empty()) {
            Log::warning("MeshCollider on '" + t.path() + "': " + problem +
                         "; it collides with nothing");
            return;
        }
    }
    RigidBody* rb = bodyFor(c);
    c.attached_ = rb;
    tr->simulated = true;
    // Solid colliders become parts of the body and move with it. Triggers and query-only colliders
    // get a separate body even under a rigid body, yet attached_ still names the rigid body.
    if (rb && !c.isTrigger() && !c.queryOnly()) {
        rb->parts_.push_back(&c);
        rebuildParts(*rb);
        return;
    }
    // Static colliders and triggers are bodies of their own; a trigger under a rigid body
    // follows it as a kinematic volume that never touches its own body.
    BodyDef d;
    d.motion = rb ? MotionType::Kinematic : MotionType::Static;
    d.trigger = c.isTrigger();
    d.queryOnly = c.queryOnly();
    d.pose = colliderPose(c);
    // The part sits at the identity because the body's pose already includes the collider's centre
    // offset.
    d.parts.push_back({shape, Pose{}, keyOf(c), tr->layer});
    d.key = keyOf(c);
    // Sharing the rigid body's key as owner is what keeps this volume from touching the body it
    // follows.
    d.ownerKey = rb ? keyOf(*rb) : 0;
    d.layer = tr->layer;
    d.friction = c.friction();
    d.restitution = c.bounciness();
    c.own_ = &space_.createBody(d);
}

// The pointer leads into colliders_, so it holds only until an entry is added or removed.
PhysicsWorld::Tracked* PhysicsWorld::track(const Collider& c) {
    // Most look-ups are for the collider just added.
    for (auto it = colliders_.rbegin(); it != colliders_.rend(); ++it)
        if (it->collider == &c) return &*it;
    return nullptr;
}

// Undoes bindCollider but leaves the collider registered: its entry in colliders_ and its world_
// stay as they are.
void PhysicsWorld::unbindCollider(Collider& c) {
    if (c.own_) {
        space_.destroyBody(*c.own_);
        c.own_ = nullptr;
    } else if (c.attached_) {
        RigidBody& rb = *c.attached_;
        auto it = std::find(rb.parts_.begin(), rb.parts_.end(), &c);
        if (it != rb.parts_.end()) {
            rb.parts_.erase(it);
            rebuildParts(rb);
        }
    }
    c.attached_ = nullptr;
}

void PhysicsWorld::rebuildParts(RigidBody& rb) {
    // removeBody clears body_ before it unbinds the colliders, so parts are not rebuilt for a body
    // about to be destroyed.
    if (!rb.body_) return;
    Pose inverse = poseOf(rb.transform()).inverse();
    // The whole list is replaced, in the order of parts_. syncTransforms and colliderBounds rely
    // on that order to find a collider's part by index.
    std::vector<PartDef> parts;
    parts.reserve(rb.parts_.size());
    for (Collider* c : rb.parts_)
        parts.push_back({c->shapeDef(scaleOf(*c)), inverse * colliderPose(*c), keyOf(*c),
                         c->gameObject().layer()});
    // Bullet keeps one material per body: the first collider's.
    if (!rb.parts_.empty()) {
        rb.body_->setFriction(rb.parts_.front()->friction());
        rb.body_->setRestitution(rb.parts_.front()->bounciness());
    }
    rb.body_->setParts(std::move(parts));
}

void PhysicsWorld::colliderBounds(const Collider& c, Vec3& min, Vec3& max) const {
    if (c.own_) {
        c.own_->worldBounds(min, max);
        return;
    }
    // A collider with no body, such as a mesh collider without a mesh, gets an empty box at its
    // object's position.
    min = max = c.transform().position();
    if (!c.attached_ || !c.attached_->body_) return;
    const RigidBody& rb = *c.attached_;
    auto it = std::find(rb.parts_.begin(), rb.parts_.end(), &c);
    size_t index = size_t(it - rb.parts_.begin());
    if (index >= rb.body_->parts().size()) return;
    Pose p = rb.body_->partWorldPose(index);
    Vec3 half = rb.body_->parts()[index].shape.localHalfSize();
    glm::mat3 r = glm::mat3_cast(p.rotation);
    Vec3 extent(0);
    // Column k of the matrix is local axis k in world space, so adding the absolute columns scaled
    // by the half sizes gives the enclosing axis-aligned box. Half sizes (2, 1, 1) turned 90
    // degrees about y become (1, 1, 2).
    for (int k = 0; k < 3; ++k) extent += glm::abs(r[k]) * half[k];
    min = p.position - extent;
    max = p.position + extent;
}

void PhysicsWorld::addBody(RigidBody& rb) {
    if (rb.world_) return;
    // Set before the colliders are gathered below, because bodyFor only accepts bodies registered
    // with this world.
    rb.world_ = this;
    bodies_.push_back(&rb);
    BodyDef d;
    d.motion = rb.isKinematic_ ? MotionType::Kinematic : MotionType::Dynamic;
    d.pose = poseOf(rb.transform());
    d.mass = rb.mass_;
    d.autoCenterOfMass = !rb.customCenterOfMass_;
    d.centerOfMass = rb.centerOfMass_;
    d.drag = rb.drag_;
    d.angularDrag = rb.angularDrag_;
    d.useGravity = rb.useGravity_;
    d.continuous = rb.collisionDetection_ == CollisionDetection::Continuous;
    d.freezeRotation = rb.freezeRotation_;
    d.maxAngularVelocity = rb.maxAngularVelocity_;
    d.layer = rb.gameObject().layer();
    d.key = keyOf(rb);
    rb.body_ = &space_.createBody(d);
    // Velocities kept on the component carry over to the new body.
    rb.body_->setVelocity(rb.velocity_);
    rb.body_->setAngularVelocity(rb.angularVelocity_);
    // The body was created at this pose, so the next sync need not set it again.
    rb.syncedVersion_ = rb.transform().version();
    // Colliders at or below the body now belong to it, unless a nearer body claims them.
    std::vector<Collider*> below;
    for (const Tracked& t : colliders_)
        if (t.object->transform().isChildOf(rb.transform()) && bodyFor(*t.collider) == &rb)
            below.push_back(t.collider);
    // Binding first unbinds, so a collider leaves the body further up, or gives up its own static
    // body, before it joins this one.
    for (Collider* c : below) bindCollider(*c);
}

void PhysicsWorld::removeBody(RigidBody& rb) {
    if (rb.world_ != this) return;
    std::erase(bodies_, &rb);
    // Gathered before anything is unbound, since unbinding clears attached_. Triggers that follow
    // the body are included, as they carry attached_ too.
    std::vector<Collider*> affected;
    for (const Tracked& t : colliders_)
        if (t.collider->attached_ == &rb) affected.push_back(t.collider);
    PhysicsBody* body = rb.body_;
    // Both pointers are cleared before the colliders are touched: a null body_ makes rebuildParts
    // return at once, and a null world_ keeps bodyFor from choosing this body again in the last
    // loop.
    rb.body_ = nullptr;
    rb.world_ = nullptr;
    for (Collider* c : affected) unbindCollider(*c);
    rb.parts_.clear();
    space_.destroyBody(*body);
    // What was part of the body is static now, or part of a body further up.
    for (Collider* c : affected) bindCollider(*c);
}

// ---- Joints ----------------------------------------------------------------------------------

void PhysicsWorld::addJoint(Joint& j) {
    if (j.world_) return;
    j.world_ = this;
    joints_.push_back(&j);
}

void PhysicsWorld::removeJoint(Joint& j) {
    if (j.world_ != this) return;
    if (j.joint_) space_.destroyJoint(*j.joint_);
    j.joint_ = nullptr;
    std::erase(joints_, &j);
    j.world_ = nullptr;
}

// Compares what each joint asks for with what was last built, then keeps it, adjusts its limits or
// builds it again. A joint that is not ready is left without a constraint and tried again at each
// step.
void PhysicsWorld::syncJoints() {
    for (Joint* j : joints_) {
        RigidBody* own = j->gameObject().getComponent<RigidBody>();
        JointDef want = j->describe();
        want.bodyA = own ? own->body_ : nullptr;
        bool ready = want.bodyA != nullptr;
        // Having no connected body and having lost one are different cases. With a null id the
        // joint needs only its own body; with an id set, that body must also be in the world.
        if (!j->connectedBody.id().isNull()) {
            // A connected body that is gone or inactive leaves the joint broken.
            RigidBody* other = j->connectedBody.get();
            want.bodyB = other ? other->body_ : nullptr;
            ready = ready && want.bodyB;
        }
        // valid() is needed as well as the comparison: a destroyed body's address can be used
        // again by a new one, and the stored pointers would then compare equal.
        if (j->joint_ && j->joint_->valid() && ready && sameJoint(want, j->built_, true)) {
            if (!sameJoint(want, j->built_, false)) {
                // Limits change on the live joint, so adjusting them does not tear it down.
                j->joint_->setLimits(want.useLimits, want.lowerLimit, want.upperLimit);
                j->built_ = want;
            }
            continue;
        }
        if (j->joint_) {
            space_.destroyJoint(*j->joint_);
            j->joint_ = nullptr;
        }
        if (ready) {
            j->joint_ = &space_.createJoint(want);
            j->built_ = want;
        }
    }
}

// ---- Events ----------------------------------------------------------------------------------

void PhysicsWorld::dispatchEvents() {
    std::vector<PairState>& now = scratchPairs_;
    now.clear();
    // Copied in the same order, so now[k] and data[k] describe the same pair.
    for (const ContactPair& p : space_.pairs()) now.push_back({p.keyA, p.keyB, p.trigger});
    const std::vector<ContactPair>& data = space_.pairs();
    auto less = [](const PairState& a, const PairState& b) {
        return a.keyA != b.keyA ? a.keyA < b.keyA : a.keyB < b.keyB;
    };
    // Both lists are sorted by keys: one merge gives enter, stay and exit in key order.
    std::vector<Event>& events = scratchEvents_;
    events.clear();
    // For example, with (1,2) and (1,5) before and (1,5) and (3,4) now, the merge gives exit
    // (1,2), stay (1,5), enter (3,4). Once one list has run out, the rest of the other goes
    // through the first or second branch.
    size_t i = 0, k = 0;
    while (i < pairs_.size() || k < now.size()) {
        if (k == now.size() || (i < pairs_.size() && less(pairs_[i], now[k]))) {
            events.push_back({EventKind::Exit, pairs_[i++], nullptr});
        } else if (i == pairs_.size() || less(now[k], pairs_[i])) {
            // The event points into the space's pair list, so it must be delivered before another
            // step refills that list.
            events.push_back({EventKind::Enter, now[k], &data[k]});
            ++k;
        } else {
            if (pairs_[i].trigger == now[k].trigger) {
                events.push_back({EventKind::Stay, now[k], &data[k]});
            } else {  // the pair changed kind: leave the old one, enter the new one
                events.push_back({EventKind::Exit, pairs_[i], nullptr});
                events.push_back({EventKind::Enter, now[k], &data[k]});
            }
            ++i;
            ++k;
        }
    }
    // Done before delivery, so a handler that removes a collider makes exitPairsOf work on the
    // current pairs.
    pairs_.swap(now);
    // Handlers may step nothing but may query or change colliders; walk a copy of the events.
    std::vector<Event> due;
    // Taking the events out of the member leaves the loop below independent of it while handlers
    // run.
    due.swap(events);
    for (const Event& e : due) deliver(e);
    due.clear();
    events.swap(due);  // keep the buffer
}

void PhysicsWorld::exitPairsOf(uint64_t key) {
    // A collider leaving the world ends its pairs at once, while it can still be named.
    std::vector<Event> exits;
    // Filtering keeps the order, and the merge in dispatchEvents needs pairs_ sorted.
    std::vector<PairState> kept;
    for (const PairState& p : pairs_) {
        if (p.keyA == key || p.keyB == key)
            exits.push_back({EventKind::Exit, p, nullptr});
        else
            kept.push_back(p);
    }
    if (exits.empty()) return;
    // The pairs are dropped before handlers run, so a nested removal or the next dispatch does not
    // send the same exits again.
    pairs_ = std::move(kept);
    for (const Event& e : exits) deliver(e);
}

// Tells both sides of a pair, A's first. Handlers can disable or destroy what is involved, so
// colliders and receivers are held by id and looked up again around each call.
void PhysicsWorld::deliver(const Event& e) {
    Collider* a = colliderAt(e.pair.keyA);
    Collider* b = colliderAt(e.pair.keyB);
    if (!a || !b) return;
    // Enter and stay need both still in the world (a handler may have disabled one).
    if (e.kind != EventKind::Exit && (a->world_ != this || b->world_ != this)) return;
    uint64_t keys[2] = {e.pair.keyA, e.pair.keyB};
    // Handlers may deliver events of their own (an exit when they disable a collider), so the
    // receivers live on this call's stack.
    constexpr size_t kInline = 16;
    // The first 16 receivers need no heap memory; number 17 goes to moreIds[0], and at() hides the
    // split.
    ObjectId inlineIds[kInline];
    std::vector<ObjectId> moreIds;
    size_t count = 0;
    auto add = [&](ObjectId id) {
        if (count < kInline)
            inlineIds[count] = id;
        else
            moreIds.push_back(id);
        ++count;
    };
    auto at = [&](size_t i) { return i < kInline ? inlineIds[i] : moreIds[i - kInline]; };
    for (int side = 0; side < 2; ++side) {
        Collider* self = colliderAt(keys[side]);
        Collider* other = colliderAt(keys[1 - side]);
        if (!self || !other) return;
        // Behaviours on the collider's object, then on its body's object.
        count = 0;
        moreIds.clear();
        auto collect = [&add](GameObject& go) {
            if (!go.activeInHierarchy()) return;
            for (const auto& c : go.components())
                if (auto* bh = dynamic_cast<Behaviour*>(c.get()); bh && !bh->isDestroyPending())
                    add(bh->id());
        };
        GameObject& own = self->gameObject();
        collect(own);
        // A registered collider's attached_ is the answer even when null. One that has just left
        // the world has lost it, so the hierarchy is searched instead.
        RigidBody* rb =
            self->attached_ ? self->attached_ : (self->world_ ? nullptr : bodyFor(*self));
        // When the body sits on the collider's own object, its behaviours are already listed and
        // must not be called twice.
        if (rb && &rb->gameObject() != &own) collect(rb->gameObject());
        if (count == 0) continue;
        Collision collision;
        if (!e.pair.trigger) collision = collisionFor(space_, e.contact, side == 0, *self, *other);
        for (size_t r = 0; r < count; ++r) {
            auto* bh = static_cast<Behaviour*>(Object::find(at(r)));
            // A handler may destroy either collider: stop once one is gone.
            if (!colliderAt(keys[0]) || !colliderAt(keys[1])) return;
            // A behaviour destroyed by an earlier handler is skipped and the others still get
            // their call.
            if (!bh) continue;
            if (e.pair.trigger) {
                if (e.kind == EventKind::Enter) bh->onTriggerEnter(*other);
                if (e.kind == EventKind::Stay) bh->onTriggerStay(*other);
                if (e.kind == EventKind::Exit) bh->onTriggerExit(*other);
            } else {
                if (e.kind == EventKind::Enter) bh->onCollisionEnter(collision);
                if (e.kind == EventKind::Stay) bh->onCollisionStay(collision);
                if (e.kind == EventKind::Exit) bh->onCollisionExit(collision);
            }
        }
    }
}

// ---- Queries ---------------------------------------------------------------------------------

QueryFilter PhysicsWorld::filterFor(uint32_t layerMask, QueryTriggers triggers,
                                    const RigidBody* ignore) const {
    QueryFilter f;
    f.layerMask = layerMask;
    // Collide and Ignore settle the matter themselves; only UseGlobal looks at the world's
    // setting.
    f.hitTriggers = triggers == QueryTriggers::Collide ||
                    (triggers == QueryTriggers::UseGlobal && queriesHitTriggers_);
    // Zero means that no owner is skipped, which is also the result for a body not in the
    // simulation.
    f.ignoreOwner = ignore && ignore->body_ ? keyOf(*ignore) : 0;
    return f;
}

// Turns a part key back into its collider. If that object is gone it returns false and leaves
// `out` untouched.
bool PhysicsWorld::toHit(const SpaceHit& in, RaycastHit& out) const {
    Collider* c = colliderAt(in.partKey);
    if (!c) return false;
    out.point = in.point;
    out.normal = in.normal;
    out.distance = in.distance;
    out.collider = c;
    out.rigidBody = c->attachedRigidBody();
    out.textureCoord = in.uv;
    out.triangleIndex = in.triangleIndex;
    out.barycentricCoordinate = in.barycentric;
    return true;
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           uint32_t layerMask, QueryTriggers triggers, RaycastHit& hit,
                           const RigidBody* ignore) {
    SpaceHit sh;
    if (!space_.raycast(origin, direction, maxDistance, filterFor(layerMask, triggers, ignore), sh))
        return false;
    return toHit(sh, hit);
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                           float maxDistance, uint32_t layerMask) {
    return raycast(origin, direction, maxDistance, layerMask, QueryTriggers::UseGlobal, hit);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction,
                                                 float maxDistance, uint32_t layerMask,
                                                 QueryTriggers triggers) {
    std::vector<SpaceHit> found;
    space_.raycastAll(origin, direction, maxDistance, filterFor(layerMask, triggers, nullptr),
                      found);
    std::vector<RaycastHit> out;
    for (const SpaceHit& sh : found) {
        RaycastHit h;
        // The order of the space is kept, nearest first; hits whose collider is gone are dropped.
        if (toHit(sh, h)) out.push_back(h);
    }
    return out;
}

bool PhysicsWorld::linecast(const Vec3& from, const Vec3& to, uint32_t layerMask,
                            QueryTriggers triggers, RaycastHit& hit) {
    // The direction need not be unit length, so the difference serves as it is and its length
    // becomes the range: from (0, 0, 0) to (0, 0, 4) casts along (0, 0, 4) for 4 metres.
    return raycast(from, to - from, glm::length(to - from), layerMask, triggers, hit);
}

bool PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                              float maxDistance, uint32_t layerMask, QueryTriggers triggers,
                              RaycastHit& hit, const RigidBody* ignore) {
    SpaceHit sh;
    if (!space_.sphereCast(origin, radius, direction, maxDistance,
                           filterFor(layerMask, triggers, ignore), sh))
        return false;
    // Parts the sphere already overlaps at its start are not reported; overlapSphere finds those.
    return toHit(sh, hit);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius,
                                                   uint32_t layerMask, QueryTriggers triggers) {
    std::vector<SpaceHit> found;
    space_.overlapSphere(center, radius, filterFor(layerMask, triggers, nullptr), found);
    // One entry per part, in key order, so the result does not depend on the order in which the
    // space finds them.
    std::vector<Collider*> out;
    for (const SpaceHit& sh : found)
        if (Collider* c = colliderAt(sh.partKey)) out.push_back(c);
    return out;
}

}  // namespace sl
