/*
 * Wraps a Bullet world: it owns the bodies and joints, advances them by fixed steps, reports
 * touching pairs and answers ray, sweep and overlap queries. A step saves the movers' start state,
 * lets Bullet solve, turns its manifolds into sorted contact pairs, then corrects positions and
 * sweeps fast bodies. Pair collection must come before the correction, because it decides which
 * bodies moved freely. Queries first reject whole bodies with a filter, then test the layer of the
 * part that was hit. Bodies and joints store their own list index, which is renumbered after each
 * removal.
 */
#include "engine/physics/PhysicsSpace.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsSpaceBullet.h"
#include "engine/physics/ShapeRaycast.h"

namespace sl {

using bullet::toBt;
using bullet::toVec;

namespace {

// Points closer than this count as touching (Bullet keeps points a little apart too).
constexpr float kContactOffset = 0.01f;
// Caps the length of a query so that a huge or infinite maxDistance still gives a finite end
// point.
constexpr float kMaxQueryDistance = 1e6f;

// Materials combine by average, as game engines usually do (Bullet multiplies by default).
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    // Frictions 0.2 and 0.8 combine to 0.5 here, where a product would give 0.16.
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

// A coarse test of the whole body against its combined layer mask. A body can pass through one
// part while the ray or shape hits another, so callers test the layer of the reported part again.
bool accepts(const PhysicsBody& body, const QueryFilter& filter) {
    if (filter.ignoreOwner && body.ownerKey() == filter.ignoreOwner) return false;
    if (body.isTrigger() && !filter.hitTriggers) return false;
    return (body.partLayerMask() & filter.layerMask) != 0;
}

// Turns origin, direction and distance into a segment. The direction may have any usable length:
// (0, 0, 5) with maxDistance 20 ends 20 units along z. On false, `to` and `length` stay unset, so
// callers must return before reading them.
bool rayInput(const Vec3& origin, const Vec3& direction, float maxDistance, Vec3& to,
              float& length) {
    float len = glm::length(direction);
    // The comparisons are negated so that NaN is rejected along with zero and negative values.
    if (!(len > 1e-9f) || !(maxDistance > 0)) return false;
    length = std::min(maxDistance, kMaxQueryDistance);
    to = origin + direction / len * length;
    return true;
}

// Which part of a body a Bullet shape report names, and the triangle for meshes.
void partOfResult(const PhysicsBody& body, const btCollisionWorld::LocalShapeInfo* info,
                  bool compound, size_t& part, int& triangle) {
    part = 0;
    triangle = -1;
    if (!info) return;
    if (compound) {
        // For a compound shape the index names the child, which is the part number here. An index
        // outside the part list falls back to part 0, so callers can index parts() as long as the
        // list is not empty.
        int child = info->m_triangleIndex;
        if (child >= 0 && size_t(child) < body.parts().size()) part = size_t(child);
    } else {
        triangle = info->m_triangleIndex;
    }
}

// Visits the objects whose boxes a ray crosses.
struct RayVisitor : btBroadphaseRayCallback {
    // Fills the fields that Bullet's box tree reads while walking along the ray. The two points
    // must differ, as the direction is normalized.
    RayVisitor(const btVector3& from, const btVector3& to,
               std::function<void(const btCollisionObject*)> visit)
        : visit(std::move(visit)) {
        btVector3 dir = (to - from).normalized();
        for (int k = 0; k < 3; ++k) {
            // A ray parallel to an axis would divide by zero, so a very large number takes the
            // place of infinity.
            m_rayDirectionInverse[k] = dir[k] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[k];
            m_signs[k] = m_rayDirectionInverse[k] < 0;
        }
        // The direction has unit length, so this is the length of the segment, and boxes beyond
        // its end are skipped.
        m_lambda_max = dir.dot(to - from);
    }
    // A crossed box is only a candidate; the exact test happens in the visit function. Returning
    // true keeps the walk going, as later objects may be closer.
    bool process(const btBroadphaseProxy* proxy) override {
        visit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::function<void(const btCollisionObject*)> visit;
};

// Bullet's own ray test on one shape (meshes, hulls), keeping the closest result.
struct ShapeRayResult : btCollisionWorld::RayResultCallback {
    // Bullet's default ray-versus-convex test is off by centimetres on large shapes; the GJK
    // cast is exact.
    ShapeRayResult() { m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; }
    // The closest fraction starts at 1, so only hits before the end of the ray are kept. The
    // returned fraction tells Bullet how far it still has to look.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        // hasHit() checks this pointer, so it has to be set for the result to count.
        m_collisionObject = r.m_collisionObject;
        normal = r.m_hitNormalLocal;
        // Remembers which space the normal is in, since the caller has to rotate a local one by
        // the shape's placement.
        local = !normalInWorld;
        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return m_closestHitFraction;
    }
    btVector3 normal{0, 0, 0};
    bool local = false;
    int triangle = -1;
};

// Keeps the nearest hit of a swept shape. The filter and length must be set before the sweep: the
// first is dereferenced for each candidate, and the second turns hit fractions into distances.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    const QueryFilter* filter;
    SpaceHit best;
    float length = 0;

    // Replaces Bullet's group and mask test completely, so only the query filter decides.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* body = bodyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return body && accepts(*body, *filter);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        PhysicsBody* body = bodyOf(r.m_hitCollisionObject);
        if (!body || body->parts().empty()) return m_closestHitFraction;
        // A fraction of zero would hide whatever lies further along the path, so such a hit is
        // passed over and the closest fraction stays as it was.
        if (r.m_hitFraction <= 0) return m_closestHitFraction;  // started inside
        SpaceHit hit;
        bool compound = r.m_hitCollisionObject->getCollisionShape()->isCompound();
        partOfResult(*body, r.m_localShapeInfo, compound, hit.part, hit.triangleIndex);
        const PartDef& part = body->parts()[hit.part];
        // The layer must be tested before the closest fraction is lowered. Otherwise a part on an
        // excluded layer would block valid hits behind it.
        if (!(filter->layerMask & (1u << part.layer))) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hit.body = body;
        hit.partKey = part.key;
        hit.distance = r.m_hitFraction * length;
        hit.point = toVec(r.m_hitPointLocal);  // world space for sweeps
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        hit.normal = glm::normalize(toVec(n));
        best = hit;
        return m_closestHitFraction;
    }
};

// Collects each touched part once. Only the body, part and key of a hit are filled in; an overlap
// sets no distance, point or normal.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    const QueryFilter* filter;
    const btCollisionObject* probe;
    std::vector<SpaceHit>* hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* body = bodyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return body && accepts(*body, *filter);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        // A positive distance is a gap between the shapes, so only touching or penetrating points
        // count.
        if (cp.getDistance() > 0) return 0;
        // Bullet may pass the probe as either object, so the other object and its child index have
        // to be picked from the matching side.
        bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* other =
            probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        int index = probeFirst ? index1 : index0;
        PhysicsBody* body = bodyOf(other);
        if (!body || body->parts().empty()) return 0;
        size_t part = 0;
        if (other->getCollisionShape()->isCompound() && index >= 0 &&
            size_t(index) < body->parts().size())
            part = size_t(index);
        const PartDef& p = body->parts()[part];
        if (!(filter->layerMask & (1u << p.layer))) return 0;
        // One part can produce several contact points, and only the first adds a hit.
        for (const SpaceHit& h : *hits)
            if (h.partKey == p.key && h.body == body) return 0;
        SpaceHit hit;
        hit.body = body;
        hit.part = part;
        hit.partKey = p.key;
        hits->push_back(hit);
        return 0;
    }
};

// Ray against one triangle in double precision: barycentric weights and ray parameter.
bool rayTriangle(const glm::dvec3& o, const glm::dvec3& d, const glm::dvec3& a, const glm::dvec3& b,
                 const glm::dvec3& c, glm::dvec3& bary, double& t) {
    // Solves for where the ray meets the triangle's plane; callers check the weights and range
    // themselves. With a = (0,0,0), b = (1,0,0), c = (0,1,0), o = (0.25,0.25,1) and d = (0,0,-2),
    // det is 2, u and v are 0.25 and t is 0.5, so the weights are (0.5, 0.25, 0.25).
    glm::dvec3 e1 = b - a, e2 = c - a;
    glm::dvec3 p = glm::cross(d, e2);
    double det = glm::dot(e1, p);
    // A tiny determinant means that the ray runs parallel to the plane or the triangle has no
    // area. Its sign is not tested, so both sides of a triangle can be hit.
    if (std::abs(det) < 1e-18) return false;
    double inv = 1.0 / det;
    glm::dvec3 s = o - a;
    double u = glm::dot(s, p) * inv;
    glm::dvec3 q = glm::cross(s, e1);
    double v = glm::dot(d, q) * inv;
    t = glm::dot(e2, q) * inv;
    bary = glm::dvec3(1.0 - u - v, u, v);
    return true;
}

// Nearest triangle of `mesh` (scaled, placed at `world`) on the segment from..to: its index
// and the segment parameter 0..1.
bool rayMesh(const MeshShape& mesh, const Vec3& scale, const Pose& world, const Vec3& from,
             const Vec3& to, int& triangle, double& t) {
    // Moving the segment into mesh space once is cheaper than moving each vertex to the world. A
    // rigid transform keeps the segment parameter, so t is valid in both spaces. Scale is not part
    // of the pose and goes onto the vertices.
    glm::dvec3 o(world.inverseTransformPoint(from));
    glm::dvec3 d = glm::dvec3(world.inverseTransformPoint(to)) - o;
    glm::dvec3 sc(scale);
    bool found = false;
    for (size_t k = 0; k < mesh.triangleCount(); ++k) {
        const uint32_t* ix = &mesh.indices[3 * k];
        glm::dvec3 bary;
        double param;
        if (!rayTriangle(o, d, glm::dvec3(mesh.positions[ix[0]]) * sc,
                         glm::dvec3(mesh.positions[ix[1]]) * sc,
                         glm::dvec3(mesh.positions[ix[2]]) * sc, bary, param))
            continue;
        // A negative weight puts the point outside the triangle. Zero is accepted, so a ray
        // through a shared edge does not slip between two triangles.
        if (param < 0 || param > 1 || bary.x < 0 || bary.y < 0 || bary.z < 0) continue;
        // On equal parameters the lower triangle index wins. Without a hit, `triangle` and `t`
        // keep the caller's values.
        if (!found || param < t) {
            found = true;
            t = param;
            triangle = int(k);
        }
    }
    return found;
}

}  // namespace

// Bullet asks this when it is about to create a pair and keeps the pair afterwards. A change to
// anything shouldCollide reads therefore reaches existing pairs only after the proxy is refreshed.
// Objects without a PhysicsBody are let through.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    PhysicsBody* ba = bodyOf(static_cast<btCollisionObject*>(a->m_clientObject));
    PhysicsBody* bb = bodyOf(static_cast<btCollisionObject*>(b->m_clientObject));
    if (!ba || !bb) return true;
    return space->shouldCollide(*ba, *bb);
}

PhysicsSpace::PhysicsSpace() : bt_(std::make_unique<Bullet>()) {
    // These two callbacks are Bullet globals, so they change how materials combine in all Bullet
    // worlds of the process.
    gCalculateCombinedFrictionCallback = &averageFriction;
    gCalculateCombinedRestitutionCallback = &averageRestitution;
    // The filter dereferences this pointer for pairs of bodies, so it is set before any body can
    // enter the world.
    bt_->filter.space = this;
    bt_->world.getPairCache()->setOverlapFilterCallback(&bt_->filter);
    bt_->world.setGravity(toBt(gravity_));
    // Static bodies keep their boxes; moved ones are refreshed where they are moved.
    bt_->world.setForceUpdateAllAabbs(false);
}

PhysicsSpace::~PhysicsSpace() {
    // Constraints refer to the rigid bodies at their ends, so they are released while those bodies
    // still exist.
    for (auto& j : joints_) j->release();
    for (auto& b : bodies_) removeFromWorld(*b);
}

void PhysicsSpace::setGravity(const Vec3& g) {
    gravity_ = g;
    bt_->world.setGravity(toBt(g));
    // Bullet writes the world gravity into its bodies, so each body's own motion settings are
    // applied again afterwards.
    for (auto& b : bodies_) b->applyMotionFlags();
}

// The space owns the body. The returned reference survives growth of the list, because the list
// holds pointers and not the bodies themselves.
PhysicsBody& PhysicsSpace::createBody(const BodyDef& def) {
    std::unique_ptr<PhysicsBody> body(new PhysicsBody(*this, def));
    body->index_ = bodies_.size();
    addToWorld(*body);
    bodies_.push_back(std::move(body));
    return *bodies_.back();
}

// Removes the body and deletes it, so the reference is dead on return. The joint scan and the
// renumbering are both linear in the size of their lists.
void PhysicsSpace::destroyBody(PhysicsBody& body) {
    // Joints on the body die with it; their objects stay until their owners destroy them.
    for (auto& j : joints_)
        if (j->def_.bodyA == &body || j->def_.bodyB == &body) {
            j->release();
            for (PhysicsBody* b : {j->def_.bodyA, j->def_.bodyB})
                if (b) --b->jointCount_;
            // Cleared after both counts were lowered, so that a later destroyJoint does not lower
            // them a second time or touch the deleted body.
            j->def_.bodyA = j->def_.bodyB = nullptr;
        }
    removeFromWorld(body);
    size_t i = body.index_;
    if (i >= bodies_.size() || bodies_[i].get() != &body) return;
    // Keep the list in creation order: the step and the pair list iterate it.
    bodies_.erase(bodies_.begin() + std::ptrdiff_t(i));
    // Bodies after the gap moved down by one: removing index 1 of four makes the old 2 and 3 the
    // new 1 and 2. A stale index would make a later destroyBody fail its identity check.
    for (size_t k = i; k < bodies_.size(); ++k) bodies_[k]->index_ = k;
}

PhysicsJoint& PhysicsSpace::createJoint(const JointDef& def) {
    // The constructor is private to the joint and its friend, so std::make_unique cannot call it.
    std::unique_ptr<PhysicsJoint> joint(new PhysicsJoint(*this, def));
    joint->index_ = joints_.size();
    joints_.push_back(std::move(joint));
    return *joints_.back();
}

void PhysicsSpace::destroyJoint(PhysicsJoint& joint) {
    joint.release();
    // Both pointers are null if one of the bodies was destroyed earlier; the counts were lowered
    // at that time.
    if (joint.def_.bodyA) --joint.def_.bodyA->jointCount_;
    if (joint.def_.bodyB) --joint.def_.bodyB->jointCount_;
    size_t i = joint.index_;
    if (i >= joints_.size() || joints_[i].get() != &joint) return;
    joints_.erase(joints_.begin() + std::ptrdiff_t(i));
    for (size_t k = i; k < joints_.size(); ++k) joints_[k]->index_ = k;
}

// Builds again each constraint attached to the body at either end, using the joint frames stored
// at creation.
void PhysicsSpace::rebuildJointsOf(const PhysicsBody& body) {
    for (auto& j : joints_)
        if (j->def_.bodyA == &body || j->def_.bodyB == &body) j->build();
}

void PhysicsSpace::addToWorld(PhysicsBody& body) {
    // The cached list of dynamic bodies is now out of date; the next step rebuilds it before using
    // it.
    moversDirty_ = true;
    bt_->world.addRigidBody(body.body_.get());
    body.applyMotionFlags();  // addRigidBody resets the gravity of dynamic bodies
}

void PhysicsSpace::removeFromWorld(PhysicsBody& body) {
    moversDirty_ = true;
    // The handle is null while a body is outside the world, so removing it twice does no harm.
    if (body.body_->getBroadphaseHandle()) bt_->world.removeRigidBody(body.body_.get());
}

void PhysicsSpace::setIgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
    // Skips the proxy rebuild below when nothing changes.
    if (ignoresLayerCollision(a, b) == ignore) return;
    uint32_t ba = 1u << b, bb = 1u << a;
    // The table is kept symmetric, so a lookup needs only one row. Ignoring layers 2 and 5 sets
    // bit 5 in row 2 and bit 2 in row 5; for a == b both lines write the same bit.
    ignore_[a] = ignore ? ignore_[a] | ba : ignore_[a] & ~ba;
    ignore_[b] = ignore ? ignore_[b] | bb : ignore_[b] & ~bb;
    // Existing pairs were accepted under the old rule: rebuild the proxies of both layers.
    for (auto& body : bodies_)
        if (body->layer_ == a || body->layer_ == b)
            if (body->body_->getBroadphaseHandle())
                bt_->world.refreshBroadphaseProxy(body->body_.get());
}

bool PhysicsSpace::ignoresLayerCollision(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
    return (ignore_[a] >> b) & 1u;
}

// The answer does not depend on the order of the two bodies. The pair filter and the sweep of fast
// bodies share it, so a sweep stops only at things that the solver would also collide with.
bool PhysicsSpace::shouldCollide(const PhysicsBody& a, const PhysicsBody& b) const {
    if (a.ownerKey_ == b.ownerKey_ || a.queryOnly_ || b.queryOnly_) return false;
    if ((ignore_[a.layer_] >> b.layer_) & 1u) return false;
    bool aMoves = a.motion_ != MotionType::Static, bMoves = b.motion_ != MotionType::Static;
    // Triggers need something that moves on one side; solid contacts need a dynamic body.
    if (a.trigger_ || b.trigger_) return aMoves || bMoves;
    // A solid pair without a dynamic side is dropped even if one of them moves, as neither could
    // be pushed by the contact.
    return a.motion_ == MotionType::Dynamic || b.motion_ == MotionType::Dynamic;
}

void PhysicsSpace::step(float dt, const std::function<void()>& beforeSolve) {
    // Rejects zero, negative and NaN time steps; the step counter then stays unchanged too.
    if (!(dt > 0)) return;
    if (moversDirty_) {
        movers_.clear();
        for (auto& b : bodies_)
            if (b->motion_ == MotionType::Dynamic) movers_.push_back(b.get());
        moversDirty_ = false;
    }
    for (PhysicsBody* b : movers_) {
        // The applied damping depends on the step length, so it is worked out again only when dt
        // changes.
        if (b->dampingDt_ != dt) b->applyDamping(dt);
        // Saved before beforeSolve runs, so velocity changes made by the callback count as part of
        // this step when finishBodies compares start and end.
        b->stepStartVelocity_ = toVec(b->body_->getLinearVelocity());
        b->stepStartAngularVelocity_ = toVec(b->body_->getAngularVelocity());
        b->stepStartPosition_ = toVec(b->body_->getWorldTransform().getOrigin());
    }
    if (beforeSolve) beforeSolve();
    // With zero substeps Bullet advances by exactly dt in one go instead of splitting it into its
    // own fixed steps.
    bt_->world.stepSimulation(dt, 0);
    // Sets constrained_, which finishBodies reads, so the two calls cannot trade places.
    collectPairs();
    finishBodies(dt);
    ++steps_;
}

// Flattens all manifold points into one list, sorts it by part keys and cuts it into pairs. The
// result is independent of which body Bullet puts first in a manifold.
void PhysicsSpace::collectPairs() {
    using Raw = RawContact;
    std::vector<Raw>& raw = bt_->raw;
    raw.clear();
    // A jointed body counts as constrained from the start, since its joint may have altered its
    // path without any contact.
    for (PhysicsBody* b : movers_) b->constrained_ = b->jointCount_ > 0;

    btCollisionDispatcher& dispatcher = bt_->dispatcher;
    int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        PhysicsBody* b0 = bodyOf(m->getBody0());
        PhysicsBody* b1 = bodyOf(m->getBody1());
        if (!b0 || !b1 || b0->parts_.empty() || b1->parts_.empty()) continue;
        bool trigger = b0->trigger_ || b1->trigger_;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            bool touching = p.getDistance() <= kContactOffset;
            // The solver can push on a point that still has a small gap. Such a body did not fly
            // freely, even though the point is not reported as a contact.
            if (!trigger && (touching || p.getAppliedImpulse() > 0))
                b0->constrained_ = b1->constrained_ = true;
            if (!touching) continue;
            uint64_t k0 = b0->parts_[b0->partFromShapeIndex(p.m_index0)].key;
            uint64_t k1 = b1->parts_[b1->partFromShapeIndex(p.m_index1)].key;
            // The smaller key always becomes side A, so the same two parts give the same pair
            // whichever way round Bullet stores them.
            bool swap = k1 < k0;
            Raw r;
            r.keyA = swap ? k1 : k0;
            r.keyB = swap ? k0 : k1;
            r.a = swap ? b1 : b0;
            r.b = swap ? b0 : b1;
            r.trigger = trigger;
            // std::sort does not keep equal elements in order; this number settles ties between
            // points of the same pair.
            r.order = uint32_t(raw.size());
            // Bullet's normal points from body 1 to body 0.
            Vec3 n = toVec(p.m_normalWorldOnB);
            // Negating on a swap keeps one rule for readers: the normal points from body B to body
            // A.
            r.contact.normal = swap ? -n : n;
            r.contact.point =
                (toVec(p.getPositionWorldOnA()) + toVec(p.getPositionWorldOnB())) * 0.5f;
            r.contact.separation = p.getDistance();
            r.contact.impulse = p.getAppliedImpulse();
            raw.push_back(r);
        }
    }
    std::sort(raw.begin(), raw.end(), [](const Raw& x, const Raw& y) {
        if (x.keyA != y.keyA) return x.keyA < y.keyA;
        if (x.keyB != y.keyB) return x.keyB < y.keyB;
        return x.order < y.order;
    });
    pairs_.clear();
    contacts_.clear();
    // Equal keys are now adjacent, so each run becomes one pair. Sorted keys (3,7), (3,7), (3,9)
    // give a pair with contacts 0 and 1, then a pair with contact 2. Trigger pairs are listed with
    // a contact count of zero.
    for (size_t i = 0; i < raw.size();) {
        ContactPair pair;
        pair.keyA = raw[i].keyA;
        pair.keyB = raw[i].keyB;
        pair.bodyA = raw[i].a;
        pair.bodyB = raw[i].b;
        pair.trigger = raw[i].trigger;
        pair.firstContact = uint32_t(contacts_.size());
        pair.relativeVelocity = pair.bodyB->startVelocity() - pair.bodyA->startVelocity();
        size_t k = i;
        for (; k < raw.size() && raw[k].keyA == pair.keyA && raw[k].keyB == pair.keyB; ++k)
            if (!pair.trigger) contacts_.push_back(raw[k].contact);
        pair.contactCount = uint32_t(contacts_.size()) - pair.firstContact;
        pairs_.push_back(pair);
        i = k;
    }
}

void PhysicsSpace::finishBodies(float dt) {
    for (PhysicsBody* b : movers_) {
        // A sleeping body was not moved by the step and needs no correction.
        if (!b->body_->isActive()) continue;
        btRigidBody& rb = *b->body_;
        float w = rb.getAngularVelocity().length();
        // Scales the whole vector, so the axis of rotation stays the same: a speed of 14 with a
        // maximum of 7 is multiplied by 0.5.
        if (w > b->maxAngularVelocity_)
            rb.setAngularVelocity(rb.getAngularVelocity() * (b->maxAngularVelocity_ / w));
        if (!b->constrained_) {
            // Free flight: Bullet moved the body with its end velocity; use the mean of start
            // and end instead (exact for constant forces such as gravity).
            Vec3 dv = toVec(rb.getLinearVelocity()) - b->stepStartVelocity_;
            if (dv != Vec3(0)) {
                // Millimetres at most: the box is refreshed at the start of the next step.
                btTransform t = rb.getWorldTransform();
                // Falling from rest at 10 units per second squared with dt 0.1, the body ends at
                // speed 1 and Bullet moves it 0.1. Taking back 1 * 0.05 leaves 0.05, which is the
                // exact distance.
                t.setOrigin(t.getOrigin() - toBt(dv) * (0.5f * dt));
                rb.setWorldTransform(t);
                rb.setInterpolationWorldTransform(t);
            }
        }
        // Runs after the correction, so the sweep covers the path to the position the body really
        // ends at.
        if (b->continuous_) sweepFastBody(*b);
    }
}

// Keeps a fast body from passing through thin things in one step: it repeats the motion as a sweep
// and pulls the body back to the first hit.
void PhysicsSpace::sweepFastBody(PhysicsBody& body) {
    btRigidBody& rb = *body.body_;
    btTransform end = rb.getWorldTransform();
    btVector3 from = toBt(body.stepStartPosition_);
    btVector3 motion = end.getOrigin() - from;
    // Short motions are left to the normal contacts. Only bodies with a compound shape are swept,
    // since the loop below walks its children.
    if (motion.length() <= body.ccdThreshold_ || !body.compound_) return;

    // Sweeps each solid part along the step's motion against what the body collides with.
    struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
        const PhysicsSpace* space;
        const PhysicsBody* self;
        Sweep(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            PhysicsBody* other = bodyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
            return other && other != self && !other->trigger_ && !other->parts_.empty() &&
                   space->shouldCollide(*self, *other);
        }
    };
    // Start and end share the final rotation, so only the straight motion is swept; turning during
    // the step is not covered.
    btTransform start(end.getBasis(), from);
    float best = 1;
    btVector3 normal(0, 0, 0);
    btCompoundShape& compound = *body.compound_;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        auto* shape = compound.getChildShape(i);
        // Bullet can sweep only convex shapes, so other children are skipped.
        if (!shape->isConvex()) continue;
        btTransform child = compound.getChildTransform(i);
        btTransform a = start * child, b = end * child;
        Sweep cb(a.getOrigin(), b.getOrigin());
        cb.space = this;
        cb.self = &body;
        bt_->world.convexSweepTest(static_cast<btConvexShape*>(shape), a, b, cb);
        // A fraction of zero means that the part already touched something at the start. Counting
        // it would pin the body in place, so contacts handle that case.
        if (cb.hasHit() && cb.m_closestHitFraction < best && cb.m_closestHitFraction > 0) {
            best = cb.m_closestHitFraction;
            normal = cb.m_hitNormalWorld;
        }
    }
    if (best >= 1) return;
    // Stop just short of the hit and drop the velocity into the surface; the next step's
    // contacts take it from there.
    float length = motion.length();
    // Converts a gap of 0.01 units into a fraction of the motion. For a motion of 2 hit at 0.5 it
    // is 0.005, so the body stops at 0.495, or 0.99 units along. The minimum keeps it from ending
    // up behind its start.
    float back = std::min(best, 0.01f / length);
    end.setOrigin(from + motion * (best - back));
    rb.setWorldTransform(end);
    rb.setInterpolationWorldTransform(end);
    btVector3 v = rb.getLinearVelocity();
    float into = v.dot(normal);
    // Removes only the part that goes into the surface, so sliding continues: velocity (3,-4,0)
    // against normal (0,1,0) becomes (3,0,0). A body already moving away keeps its velocity.
    if (into < 0) rb.setLinearVelocity(v - normal * into);
    // The body was moved back after Bullet had computed its box, so the box is refreshed for
    // queries made before the next step.
    bt_->world.updateSingleAabb(&rb);
    body.constrained_ = true;
}

// Finds candidate bodies by their boxes, then tests each part on its own. With `all` it appends
// each part hit in no set order; otherwise it appends at most the nearest one. Mesh details such
// as uvs are left to fillMeshHit.
void PhysicsSpace::castRay(const Vec3& from, const Vec3& to, const QueryFilter& filter, bool all,
                           std::vector<SpaceHit>& hits) const {
    float length = glm::length(to - from);
    SpaceHit best;
    // Hit parameters lie between 0 and 1, so the first hit always beats this start value.
    float bestT = 2;
    auto record = [&](PhysicsBody& body, size_t part, float t, const Vec3& normal, int triangle) {
        SpaceHit h;
        h.body = &body;
        h.part = part;
        h.partKey = body.parts_[part].key;
        h.distance = t * length;
        h.point = from + (to - from) * t;
        h.normal = glm::normalize(normal);
        h.triangleIndex = triangle;
        if (all) {
            hits.push_back(h);
        } else if (t < bestT) {
            bestT = t;
            best = h;
        }
    };
    btVector3 btFrom = toBt(from), btTo = toBt(to);
    RayVisitor visitor(btFrom, btTo, [&](const btCollisionObject* object) {
        PhysicsBody* body = bodyOf(object);
        if (!body || !accepts(*body, filter)) return;
        for (size_t i = 0; i < body->parts_.size(); ++i) {
            const PartDef& part = body->parts_[i];
            // The body passed on its combined mask; this leaves out the parts that are on other
            // layers.
            if (!(filter.layerMask & (1u << part.layer))) continue;
            // Primitives are tested exactly here; anything else goes to Bullet.
            Pose world = body->partWorldPose(i);
            // Bringing the ray into the part's space lets the shape tests ignore rotation. The
            // direction keeps its full length, so t is a fraction of the segment in either space.
            Quat inverse = glm::inverse(world.rotation);
            Vec3 o = inverse * (from - world.position), d = inverse * (to - from);
            const ShapeDef& shape = part.shape;
            float t;
            Vec3 n;
            bool hit = false;
            switch (shape.type) {
                case ShapeDef::Type::Box:
                    hit = shape_ray::box(o, d, glm::abs(shape.halfExtents), t, n);
                    break;
                case ShapeDef::Type::Sphere:
                    hit = shape_ray::sphere(o, d, shape.radius, t, n);
                    break;
                case ShapeDef::Type::Capsule:
                    hit = shape_ray::capsule(o, d, shape.radius, shape.height, shape.axis, t, n);
                    break;
                case ShapeDef::Type::Mesh: {
                    if (!shape.convex && shape.mesh && body->motion_ != MotionType::Static) {
                        // A moving mesh collides as its hull, but a ray sees its triangles:
                        // the nearest one hit, so the hit carries a triangle and uvs.
                        int tri = -1;
                        double tt = 2;
                        if (rayMesh(*shape.mesh, glm::abs(shape.meshScale), world, from, to, tri, tt)) {
                            const MeshShape& m = *shape.mesh;
                            Vec3 s3 = glm::abs(shape.meshScale);
                            const uint32_t* ix = &m.indices[3 * size_t(tri)];
                            Vec3 a = m.positions[ix[0]] * s3, b = m.positions[ix[1]] * s3,
                                 c = m.positions[ix[2]] * s3;
                            Vec3 wn = world.rotation * glm::cross(b - a, c - a);
                            // Triangles are hit from both sides, so the normal is turned to face
                            // the start of the ray.
                            if (glm::dot(wn, to - from) > 0) wn = -wn;
                            record(*body, i, float(tt), wn, tri);
                        }
                        // The result is already recorded, so the shared record call after the
                        // switch must be skipped.
                        continue;
                    }
                    // Child i of the compound is the shape of part i. A body without a compound
                    // uses its collision shape directly.
                    const btCollisionShape* s = body->compound_
                                                    ? body->compound_->getChildShape(int(i))
                                                    : object->getCollisionShape();
                    btTransform placed = bullet::toBt(world);
                    ShapeRayResult r;
                    // Tests this one shape at the part's own world pose, so a hit is known to
                    // belong to part i without decoding a child index.
                    btCollisionWorld::rayTestSingle(
                        btTransform(btQuaternion::getIdentity(), btFrom),
                        btTransform(btQuaternion::getIdentity(), btTo),
                        const_cast<btCollisionObject*>(object), s, placed, r);
                    if (r.hasHit()) {
                        btVector3 wn = r.local ? placed.getBasis() * r.normal : r.normal;
                        record(*body, i, r.m_closestHitFraction, toVec(wn), r.triangle);
                    }
                    continue;
                }
            }
            if (hit) record(*body, i, t, world.rotation * n, -1);
        }
    });
    bt_->broadphase.rayTest(btFrom, btTo, visitor);
    // Without `all`, hits were held back in `best`, as a later body in the walk could still be
    // nearer.
    if (!all && best.body) hits.push_back(best);
}

// Returns the nearest hit. `hit` is written only on success, so a miss leaves the caller's value
// alone.
bool PhysicsSpace::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           const QueryFilter& filter, SpaceHit& hit) const {
    Vec3 to;
    float length;
    if (!rayInput(origin, direction, maxDistance, to, length)) return false;
    // A scratch list shared by all calls on this space saves an allocation per ray; it also means
    // that two threads must not call this on one space at once.
    std::vector<SpaceHit>& found = bt_->hits;
    found.clear();
    castRay(origin, to, filter, false, found);
    if (found.empty()) return false;
    hit = found.front();
    // Refined only after the winner is known, so the mesh work is done once per ray.
    fillMeshHit(hit, origin, to);
    return true;
}

// Lists each part hit at most once, nearest first. The output is cleared before the input is
// checked, so a bad ray gives an empty list.
void PhysicsSpace::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                              const QueryFilter& filter, std::vector<SpaceHit>& hits) const {
    hits.clear();
    Vec3 to;
    float length;
    if (!rayInput(origin, direction, maxDistance, to, length)) return;
    std::vector<SpaceHit> raw;
    castRay(origin, to, filter, true, raw);
    std::sort(raw.begin(), raw.end(), [](const SpaceHit& a, const SpaceHit& b) {
        // Equal distances are ordered by key, so the order does not hang on how the box tree was
        // walked.
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.partKey < b.partKey;
    });
    for (SpaceHit& h : raw) {
        bool seen = false;
        // The list is sorted by distance, so the first entry of a part is its nearest hit and
        // later ones are dropped.
        for (const SpaceHit& k : hits) seen = seen || (k.partKey == h.partKey && k.body == h.body);
        if (seen) continue;
        fillMeshHit(h, origin, to);
        hits.push_back(h);
    }
}

// The distance is how far the centre travels, not how far away the hit point is. A sphere of
// radius 0.5 dropped from height 2 onto a floor at 0 with maxDistance 10 hits at fraction 0.15:
// distance 1.5, with the point at height 0.
bool PhysicsSpace::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                              float maxDistance, const QueryFilter& filter, SpaceHit& hit) const {
    Vec3 to;
    float length;
    if (!rayInput(origin, direction, maxDistance, to, length) || !(radius > 0)) return false;
    btSphereShape sphere(radius);
    SweepCollector cb;
    cb.filter = &filter;
    cb.length = length;
    btTransform from(btQuaternion::getIdentity(), toBt(origin));
    btTransform end(btQuaternion::getIdentity(), toBt(to));
    bt_->world.convexSweepTest(&sphere, from, end, cb);
    if (!cb.best.body) return false;
    hit = cb.best;
    return true;
}

void PhysicsSpace::overlapSphere(const Vec3& center, float radius, const QueryFilter& filter,
                                 std::vector<SpaceHit>& hits) const {
    hits.clear();
    if (!(radius > 0)) return;
    btSphereShape sphere(radius);
    // The probe is never added to the world, so it causes no pairs and needs no removal; it and
    // its shape only have to outlive the contact test.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCollector cb;
    cb.filter = &filter;
    cb.probe = &probe;
    cb.hits = &hits;
    bt_->world.contactTest(&probe, cb);
    // Bullet reports contacts in no useful order, so sorting by key makes the result repeatable.
    std::sort(hits.begin(), hits.end(),
              [](const SpaceHit& a, const SpaceHit& b) { return a.partKey < b.partKey; });
}

// Recomputes a mesh hit in double precision from the triangle's world vertices, and adds the
// barycentric weights and uv. It must get the same segment as the cast, because the distance is
// measured from its start.
void PhysicsSpace::fillMeshHit(SpaceHit& hit, const Vec3& from, const Vec3& to) const {
    if (!hit.body || hit.triangleIndex < 0) return;
    const PartDef& part = hit.body->parts()[hit.part];
    const ShapeDef& shape = part.shape;
    // For a convex part the collision shape is a hull, so a triangle index from it would not match
    // the mesh's own triangles.
    if (shape.type != ShapeDef::Type::Mesh || shape.convex || !shape.mesh) return;
    const MeshShape& mesh = *shape.mesh;
    size_t t = size_t(hit.triangleIndex);
    if (t >= mesh.triangleCount()) return;
    Pose world = hit.body->partWorldPose(hit.part);
    Vec3 scale = glm::abs(shape.meshScale);
    glm::dvec3 v[3];
    uint32_t idx[3];
    for (int k = 0; k < 3; ++k) {
        idx[k] = mesh.indices[3 * t + size_t(k)];
        v[k] = glm::dvec3(world.transformPoint(mesh.positions[idx[k]] * scale));
    }
    glm::dvec3 o(from), d = glm::dvec3(to) - o;
    glm::dvec3 bary;
    double param;
    // For a degenerate or edge-on triangle the values from the cast are kept.
    if (!rayTriangle(o, d, v[0], v[1], v[2], bary, param)) return;
    hit.barycentric = Vec3(bary);
    hit.point = Vec3(o + d * param);
    hit.distance = float(param * glm::length(d));
    // Uvs are read by vertex index, so there must be one per position; otherwise the uv is left as
    // it was. Weights (0.5, 0.25, 0.25) over uvs (0,0), (1,0) and (0,1) give (0.25, 0.25).
    if (mesh.uvs.size() == mesh.positions.size()) {
        glm::dvec2 uv = glm::dvec2(mesh.uvs[idx[0]]) * bary.x +
                        glm::dvec2(mesh.uvs[idx[1]]) * bary.y +
                        glm::dvec2(mesh.uvs[idx[2]]) * bary.z;
        hit.uv = Vec2(uv);
    }
}

}  // namespace sl
