/*
 * Wraps one Bullet rigid body and keeps its shapes, mass, flags and pose consistent with the
 * settings. Two frames are in play: callers speak of the body frame, while Bullet moves an object
 * frame that frameOffset_ places inside it. Changes of parts or motion type go through
 * rebuildShape, which makes the shapes, then the mass properties, then the flags, and finally
 * re-enters the world. Changes that can shift the centre of mass read the pose first and place it
 * again afterwards. Forces and velocity changes act on dynamic bodies and are ignored for the
 * others.
 */
#include "engine/physics/PhysicsBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsSpace.h"
#include "engine/physics/PhysicsSpaceBullet.h"

namespace sl {

using bullet::toBt;
using bullet::toPose;
using bullet::toVec;

// The Bullet objects made for one part; a triangle mesh also needs its index arrays.
struct BuiltShape {
    // Bullet keeps raw pointers here: the mesh shape points at triangles, and triangles at the
    // vectors inside source. The three must therefore live equally long. Primitives and hulls
    // leave the last two null.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::shared_ptr<const MeshShape> source;
};

namespace {

// Lower bound for sizes and scales, so a flat or zero-sized collider still gives Bullet a shape
// with some thickness.
constexpr float kMinExtent = 1e-3f;
// Bullet's default 4 cm margin makes hulls collide visibly early; a centimetre is enough.
constexpr float kHullMargin = 0.01f;
constexpr float kSleepLinear = 0.1f;   // m/s
constexpr float kSleepAngular = 0.1f;  // rad/s

// Bullet damps with v *= (1 - d)^dt; pick d so one step scales by exactly 1 - drag * dt.
float dampingFor(float drag, float dt) {
    // With drag 0.5 and dt 0.02, k is 0.01 and the result is 1 - 0.99^50, about 0.395; Bullet's (1
    // - 0.395)^0.02 then gives back 0.99. From k = 1 upward the body stops within one step, which
    // also keeps the base of pow positive.
    float k = drag * dt;
    if (k <= 0) return 0;
    if (k >= 1) return 1;
    return 1.0f - std::pow(1.0f - k, 1.0f / dt);
}

std::unique_ptr<BuiltShape> buildMesh(const ShapeDef& def, bool convex) {
    auto out = std::make_unique<BuiltShape>();
    const MeshShape& mesh = *def.mesh;
    // Mirrored scales lose their sign here, and an axis scaled to 0 is kept at kMinExtent.
    Vec3 scale = glm::max(glm::abs(def.meshScale), Vec3(kMinExtent));
    if (convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        // The hull copies its points, so source can stay null. Passing false puts off the bounds
        // update, which then runs once for all points instead of once per point.
        for (const Vec3& p : mesh.positions) hull->addPoint(toBt(p * scale), false);
        hull->recalcLocalAabb();
        hull->setMargin(kHullMargin);
        out->shape = std::move(hull);
        return out;
    }
    // The indexed mesh below stores addresses into these vectors and copies nothing, so the shared
    // pointer has to keep the mesh alive as long as the shape.
    out->source = def.mesh;
    btIndexedMesh part;
    part.m_numTriangles = int(mesh.triangleCount());
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh.indices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint32_t);
    part.m_numVertices = int(mesh.positions.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh.positions.data());
    part.m_vertexStride = sizeof(Vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    out->triangles = std::make_unique<btTriangleIndexVertexArray>();
    out->triangles->addIndexedMesh(part, PHY_INTEGER);
    auto shape = std::make_unique<btBvhTriangleMeshShape>(out->triangles.get(), true, true);
    if (scale != Vec3(1)) shape->setLocalScaling(toBt(scale));  // rebuilds the tree scaled
    out->shape = std::move(shape);
    return out;
}

std::unique_ptr<BuiltShape> buildShape(const ShapeDef& def, bool moving) {
    switch (def.type) {
        case ShapeDef::Type::Box: {
            auto out = std::make_unique<BuiltShape>();
            // Bullet boxes take half extents, the same convention as the definition, so no halving
            // is needed.
            out->shape = std::make_unique<btBoxShape>(
                toBt(glm::max(glm::abs(def.halfExtents), Vec3(kMinExtent))));
            return out;
        }
        case ShapeDef::Type::Sphere: {
            auto out = std::make_unique<BuiltShape>();
            out->shape = std::make_unique<btSphereShape>(std::max(def.radius, kMinExtent));
            return out;
        }
        case ShapeDef::Type::Capsule: {
            auto out = std::make_unique<BuiltShape>();
            // Bullet wants the length of the cylinder without its caps: height 2 and radius 0.5
            // give 1. A height below twice the radius gives 0, which leaves a sphere.
            float r = std::max(def.radius, kMinExtent);
            float cylinder = std::max(0.0f, def.height - 2.0f * r);
            if (def.axis == 0)
                out->shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (def.axis == 2)
                out->shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            else
                out->shape = std::make_unique<btCapsuleShape>(r, cylinder);
            return out;
        }
        case ShapeDef::Type::Mesh: {
            // A bad mesh still yields an entry, with an empty shape, so that built_ and parts_
            // keep matching indices and the compound gets a child for each part.
            std::string problem = def.mesh ? def.mesh->validate() : "no mesh";
            if (!problem.empty()) {
                Log::warning("physics: mesh collider ignored: " + problem);
                auto out = std::make_unique<BuiltShape>();
                out->shape = std::make_unique<btEmptyShape>();
                return out;
            }
            // Bullet cannot collide two triangle soups; moving meshes use their hull.
            return buildMesh(def, def.convex || moving);
        }
    }
    return nullptr;
}

}  // namespace

PhysicsBody::PhysicsBody(PhysicsSpace& space, const BodyDef& def)
    : space_(&space),
      parts_(def.parts),
      motion_(def.motion),
      trigger_(def.trigger),
      queryOnly_(def.queryOnly),
      layer_(def.layer & 31),
      key_(def.key),
      ownerKey_(def.ownerKey ? def.ownerKey : def.key),
      mass_(validMass(def.mass)),
      autoCom_(def.autoCenterOfMass),
      com_(def.centerOfMass),
      drag_(std::max(0.0f, def.drag)),
      angularDrag_(std::max(0.0f, def.angularDrag)),
      useGravity_(def.useGravity),
      continuous_(def.continuous),
      freezeRotation_(def.freezeRotation),
      maxAngularVelocity_(def.maxAngularVelocity),
      friction_(def.friction),
      restitution_(def.restitution) {
    // The body starts with no mass and no shape. rebuildShape fills in both and also sets
    // frameOffset_, which placeAt needs, so the pose has to come last.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, nullptr, btVector3(0, 0, 0));
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(this);
    body_->setFriction(friction_);
    body_->setRestitution(restitution_);
    body_->setSleepingThresholds(kSleepLinear, kSleepAngular);
    rebuildShape();
    placeAt(def.pose);
}

// Defined here because the header only forward-declares BuiltShape and the Bullet classes, and
// unique_ptr needs complete types to delete them.
PhysicsBody::~PhysicsBody() = default;

bool PhysicsBody::isCompound() const {
    // A moving body gets a compound even for a single part, since shifting the children is what
    // puts Bullet's origin on the centre of mass. A lone static shape needs no such shift.
    return motion_ != MotionType::Static || parts_.size() > 1;
}

Pose PhysicsBody::btPose() const {
    return toPose(body_->getWorldTransform());
}

Pose PhysicsBody::pose() const {
    // Undoes the offset applied by placeAt. With an unrotated body at x = 5 and an offset of 1,
    // Bullet holds x = 6 and this returns 5.
    return btPose() * frameOffset_.inverse();
}

void PhysicsBody::placeAt(const Pose& pose) {
    btTransform t = toBt(pose * frameOffset_);
    body_->setWorldTransform(t);
    // Setting both transforms makes this a jump without implied motion; a difference between them
    // would read as velocity for a kinematic body.
    body_->setInterpolationWorldTransform(t);
    // Without a broadphase handle the body is not in the world yet and has no bounds to refresh
    // there.
    if (body_->getBroadphaseHandle()) space_->bt_->world.updateSingleAabb(body_.get());
}

void PhysicsBody::setPose(const Pose& pose) {
    if (motion_ != MotionType::Kinematic) {
        placeAt(pose);
        if (motion_ == MotionType::Dynamic) body_->activate(true);
        return;
    }
    // The interpolation pose stays where it was: Bullet derives the kinematic velocity from
    // the two at the start of the next step.
    body_->setWorldTransform(toBt(pose * frameOffset_));
    if (body_->getBroadphaseHandle()) space_->bt_->world.updateSingleAabb(body_.get());
}

void PhysicsBody::rebuildShape() {
    // The pose has to be read while the old frameOffset_ still applies, because
    // updateMassProperties may replace it. On the first call there is no shape, and the
    // constructor places the body itself.
    Pose keep = root_ ? pose() : Pose{};
    bool hadShape = root_ != nullptr;
    // Bullet and the compound refer to the shapes by raw pointer, so the users are detached before
    // the shapes are freed.
    body_->setCollisionShape(nullptr);
    compound_.reset();
    built_.clear();
    bool moving = motion_ != MotionType::Static;
    partLayers_ = 0;
    for (const PartDef& p : parts_) {
        built_.push_back(buildShape(p.shape, moving));
        partLayers_ |= 1u << (p.layer & 31);
    }
    if (parts_.empty()) {
        if (!empty_) empty_ = std::make_unique<btEmptyShape>();
        root_ = empty_.get();
    } else if (!isCompound()) {
        root_ = built_[0]->shape.get();
    } else {
        // The bounds tree is only asked for above four parts. Children start at identity and get
        // their real placement in updateMassProperties; they are added in part order, which
        // partFromShapeIndex relies on.
        compound_ = std::make_unique<btCompoundShape>(parts_.size() > 4, int(parts_.size()));
        for (auto& b : built_) compound_->addChildShape(btTransform::getIdentity(), b->shape.get());
        root_ = compound_.get();
    }
    body_->setCollisionShape(root_);
    updateMassProperties();
    if (hadShape) placeAt(keep);
    applyMotionFlags();
    readd();
}

void PhysicsBody::updateMassProperties() {
    Vec3 oldCom = com_;
    float totalVolume = 0;
    // The tiny floor keeps the total above zero when parts have no volume, so the divisions below
    // stay defined.
    for (const PartDef& p : parts_) totalVolume += std::max(p.shape.volume(), 1e-9f);
    if (autoCom_) {
        com_ = Vec3(0);
        // Average of the part positions weighted by volume: volumes 1 and 3 at x = 0 and x = 4
        // give x = 3.
        for (const PartDef& p : parts_)
            com_ += p.local.position * (std::max(p.shape.volume(), 1e-9f) / totalVolume);
    }
    if (parts_.empty()) {
        inertia_ = Vec3(mass_ / 6.0f);  // a unit cube
    } else {
        // Parts share the mass by volume; each adds its own inertia turned into the body axes
        // plus the parallel-axis term. Products of inertia are dropped (body axes are taken
        // as principal), which is close enough for game shapes.
        inertia_ = Vec3(0);
        for (const PartDef& p : parts_) {
            float m = mass_ * std::max(p.shape.volume(), 1e-9f) / totalVolume;
            Vec3 own = p.shape.inertia(m);
            glm::mat3 r = glm::mat3_cast(p.local.rotation);
            Vec3 d = p.local.position - com_;
            for (int k = 0; k < 3; ++k) {
                float sum = 0;
                // glm indexes column first, so r[j][k] is the share of part axis j along body axis
                // k, and the sum is a diagonal entry of R * own * transpose(R). For the second
                // term, m = 2 and d = (3, 0, 0) add 0 about x and 18 about y and z.
                for (int j = 0; j < 3; ++j) sum += r[j][k] * r[j][k] * own[j];
                inertia_[k] += sum + m * (glm::dot(d, d) - d[k] * d[k]);
            }
        }
        // Bullet reads a zero inertia as an axis that cannot be turned, so each axis keeps a small
        // positive value.
        inertia_ = glm::max(inertia_, Vec3(mass_ * 1e-6f));
    }
    if (compound_) {
        // Static bodies do not rotate about their centre of mass, so their compound keeps the body
        // frame as its origin.
        Vec3 offset = motion_ == MotionType::Static ? Vec3(0) : com_;
        for (size_t i = 0; i < parts_.size(); ++i) {
            Pose child{parts_[i].local.position - offset, parts_[i].local.rotation};
            // Only the last child asks for the compound's bounds to be recomputed, which saves
            // doing it for each part.
            compound_->updateChildTransform(int(i), toBt(child), i + 1 == parts_.size());
        }
        frameOffset_ = Pose{offset, Quat(1, 0, 0, 0)};
    } else {
        // With no compound there is no child transform to hold the part's placement, so the object
        // frame itself takes it over.
        frameOffset_ = parts_.empty() ? Pose{} : parts_[0].local;
    }
    if (motion_ == MotionType::Dynamic) {
        body_->setMassProps(mass_, toBt(inertia_));
        body_->updateInertiaTensor();
    }
    if (com_ != oldCom && jointCount_ > 0) space_->rebuildJointsOf(*this);
}

void PhysicsBody::applyMotionFlags() {
    if (motion_ == MotionType::Dynamic)
        body_->setMassProps(mass_, toBt(inertia_));
    else
        body_->setMassProps(0, btVector3(0, 0, 0));
    // These flags are read after setMassProps because a mass of 0 makes Bullet mark the body
    // static, and a kinematic body must not keep that mark.
    int flags = body_->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (motion_ == MotionType::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (motion_ == MotionType::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (trigger_ || queryOnly_ || parts_.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body_->setCollisionFlags(flags);

    if (motion_ == MotionType::Kinematic) {
        // A kinematic body must not fall asleep, or it would stop following the poses it is given.
        body_->forceActivationState(DISABLE_DEACTIVATION);
    } else if (motion_ == MotionType::Dynamic) {
        // Forced because the plain setter refuses to leave DISABLE_DEACTIVATION, the state a
        // formerly kinematic body is in. As a side effect, each call of this method wakes a
        // dynamic body.
        body_->forceActivationState(ACTIVE_TAG);
        body_->setDeactivationTime(0);
    }
    // Bullet hands its world gravity to dynamic bodies as they are added, so the flag is needed
    // for gravity to stay off after readd.
    body_->setFlags(useGravity_ ? body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                : body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(useGravity_ && motion_ == MotionType::Dynamic ? toBt(space_->gravity())
                                                                    : btVector3(0, 0, 0));
    body_->setAngularFactor(freezeRotation_ ? 0.0f : 1.0f);

    // Bullet's own swept collision skips compound shapes, so the space sweeps continuous
    // bodies itself (PhysicsSpace::sweepFastBodies) once a step moves them further than half
    // their thinnest extent.
    btVector3 lo, hi;
    // Half of the smallest half extent: a box 0.2 thick has a half extent of 0.1 and a threshold
    // of 0.05.
    root_->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 half = (hi - lo) * 0.5f;
    ccdThreshold_ = std::max(kMinExtent, std::min({half.x(), half.y(), half.z()})) * 0.5f;
    dampingDt_ = 0;  // recomputed at the next step
    body_->updateInertiaTensor();
}

void PhysicsBody::applyDamping(float dt) {
    // The converted values hold for this dt only, so dampingDt_ records it; 0 there means they
    // must be worked out again.
    body_->setDamping(dampingFor(drag_, dt), dampingFor(angularDrag_, dt));
    dampingDt_ = dt;
}

void PhysicsBody::readd() {
    if (!body_->getBroadphaseHandle()) return;  // not in the world yet
    // Bullet takes the collision filter, and sorts static from moving bodies, at the moment of
    // adding. A changed layer, motion or trigger state therefore needs a fresh entry.
    space_->removeFromWorld(*this);
    space_->addToWorld(*this);
}

void PhysicsBody::setMotion(MotionType motion) {
    if (motion == motion_) return;
    motion_ = motion;
    rebuildShape();
}

void PhysicsBody::setTrigger(bool trigger) {
    if (trigger == trigger_) return;
    trigger_ = trigger;
    applyMotionFlags();
    readd();
}

void PhysicsBody::setLayer(int layer) {
    // Masking comes before the comparison, so layer 33 counts as layer 1 and changes nothing on a
    // body already there.
    layer &= 31;
    if (layer == layer_) return;
    layer_ = layer;
    readd();
}

void PhysicsBody::setParts(std::vector<PartDef> parts) {
    parts_ = std::move(parts);
    rebuildShape();
}

void PhysicsBody::setPartPose(size_t index, const Pose& local) {
    if (index >= parts_.size()) return;
    // Moving a part can shift the centre of mass, or the offset of a lone static shape. Placing
    // the kept pose again leaves the body frame where callers saw it.
    Pose keep = pose();
    parts_[index].local = local;
    updateMassProperties();
    placeAt(keep);
}

int PhysicsBody::partIndex(uint64_t key) const {
    for (size_t i = 0; i < parts_.size(); ++i)
        if (parts_[i].key == key) return int(i);
    return -1;
}

size_t PhysicsBody::partFromShapeIndex(int index) const {
    // Compound children share their index with parts_. A lone static shape has just part 0, and
    // for a triangle mesh the index may name a triangle instead.
    if (!isCompound() || index < 0 || size_t(index) >= parts_.size()) return 0;
    return size_t(index);
}

void PhysicsBody::setMass(float mass) {
    mass_ = validMass(mass);
    // Mass scales the inertia but not the volume shares, so the centre of mass stays put and the
    // pose need not be restored.
    updateMassProperties();
}

void PhysicsBody::setCenterOfMass(const Vec3& local) {
    // Moving the centre from 0 to y = -1 lowers Bullet's origin by 1 through placeAt, while pose()
    // returns the same value as before.
    Pose keep = pose();
    autoCom_ = false;
    com_ = local;
    updateMassProperties();
    placeAt(keep);
}

void PhysicsBody::resetCenterOfMass() {
    Pose keep = pose();
    autoCom_ = true;
    updateMassProperties();
    placeAt(keep);
}

Vec3 PhysicsBody::worldCenterOfMass() const {
    // Moving bodies keep Bullet's frame on the centre of mass.
    if (compound_ && motion_ != MotionType::Static)
        return toVec(body_->getWorldTransform().getOrigin());
    return pose().transformPoint(com_);
}

Vec3 PhysicsBody::velocity() const {
    return motion_ == MotionType::Static ? Vec3(0) : toVec(body_->getLinearVelocity());
}

void PhysicsBody::setVelocity(const Vec3& v) {
    if (motion_ != MotionType::Dynamic) return;
    body_->setLinearVelocity(toBt(v));
    // A zero velocity does not wake a sleeping body.
    if (glm::dot(v, v) > 0) body_->activate(true);
}

Vec3 PhysicsBody::angularVelocity() const {
    return motion_ == MotionType::Static ? Vec3(0) : toVec(body_->getAngularVelocity());
}

void PhysicsBody::setAngularVelocity(const Vec3& w) {
    if (motion_ != MotionType::Dynamic) return;
    Vec3 clamped = w;
    float len = glm::length(w);
    // Scales the length and keeps the axis: a spin of 14 under a limit of 7 is halved.
    if (len > maxAngularVelocity_ && len > 0) clamped *= maxAngularVelocity_ / len;
    body_->setAngularVelocity(toBt(clamped));
    if (len > 0) body_->activate(true);
}

Vec3 PhysicsBody::pointVelocity(const Vec3& worldPoint) const {
    if (motion_ == MotionType::Static) return Vec3(0);
    // Despite its name, Bullet's call takes the offset from the centre of mass in world axes, and
    // adds the spin's cross product to the linear velocity.
    return toVec(body_->getVelocityInLocalPoint(toBt(worldPoint - worldCenterOfMass())));
}

Vec3 PhysicsBody::startPointVelocity(const Vec3& worldPoint) const {
    // Step forces do not change the velocity of static and kinematic bodies, so the live value
    // serves for them.
    if (motion_ != MotionType::Dynamic) return pointVelocity(worldPoint);
    return stepStartVelocity_ +
           glm::cross(stepStartAngularVelocity_, worldPoint - worldCenterOfMass());
}

Vec3 PhysicsBody::startVelocity() const {
    if (motion_ == MotionType::Dynamic) return stepStartVelocity_;
    return velocity();
}

void PhysicsBody::setDrag(float drag) {
    drag_ = std::max(0.0f, drag);
    // Clears the record of applyDamping, since the converted damping no longer matches the drag.
    dampingDt_ = 0;
}

void PhysicsBody::setAngularDrag(float drag) {
    angularDrag_ = std::max(0.0f, drag);
    dampingDt_ = 0;
}

void PhysicsBody::setUseGravity(bool use) {
    if (use == useGravity_) return;
    useGravity_ = use;
    applyMotionFlags();
    if (motion_ == MotionType::Dynamic) body_->activate(true);
}

void PhysicsBody::setContinuous(bool on) {
    continuous_ = on;
    applyMotionFlags();
}

void PhysicsBody::setFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    // The zero angular factor only blocks later changes of spin, so the present spin has to be
    // cleared as well.
    if (freeze) body_->setAngularVelocity(btVector3(0, 0, 0));
    applyMotionFlags();
}

void PhysicsBody::setMaxAngularVelocity(float w) {
    maxAngularVelocity_ = std::max(0.0f, w);
}

void PhysicsBody::setFriction(float f) {
    friction_ = std::max(0.0f, f);
    body_->setFriction(friction_);
}

void PhysicsBody::setRestitution(float r) {
    restitution_ = std::clamp(r, 0.0f, 1.0f);
    body_->setRestitution(restitution_);
}

void PhysicsBody::addForce(const Vec3& force, ForceMode mode) {
    if (motion_ != MotionType::Dynamic) return;
    btVector3 f = toBt(force);
    // Forces collect until the next step, whereas impulses change the velocity at once. The two
    // mass-independent modes multiply by the mass that Bullet divides out again: an acceleration
    // of 3 on mass 2 becomes a force of 6.
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            body_->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body_->applyCentralImpulse(f * mass_);
            break;
    }
    body_->activate(true);
}

void PhysicsBody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (motion_ != MotionType::Dynamic) return;
    btVector3 f = toBt(force);
    // The lever arm runs from the centre of mass in world axes; a push through that centre causes
    // no spin.
    btVector3 arm = toBt(worldPoint - worldCenterOfMass());
    switch (mode) {
        case ForceMode::Force:
            body_->applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            body_->applyForce(f * mass_, arm);
            break;
        case ForceMode::Impulse:
            body_->applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            body_->applyImpulse(f * mass_, arm);
            break;
    }
    body_->activate(true);
}

void PhysicsBody::addTorque(const Vec3& torque, ForceMode mode) {
    if (motion_ != MotionType::Dynamic || freezeRotation_) return;
    Vec3 t = torque;
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Scale by the inertia so the angular acceleration does not depend on the mass.
        glm::mat3 r = glm::mat3_cast(pose().rotation);
        // The inertia is known along the body axes only, so the torque is turned into them, scaled
        // per axis and turned back to world axes.
        t = r * (inertia_ * (glm::transpose(r) * torque));
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        body_->applyTorque(toBt(t));
    else
        body_->applyTorqueImpulse(toBt(t));
    body_->activate(true);
}

void PhysicsBody::addExplosionForce(float force, const Vec3& center, float radius,
                                    float upwardsModifier, ForceMode mode) {
    if (motion_ != MotionType::Dynamic) return;
    Vec3 lo, hi;
    worldBounds(lo, hi);
    // The nearest point is taken on the world bounding box, not on the shape. A centre inside the
    // box is its own nearest point, so the distance is 0 and the push has full strength.
    Vec3 nearest = glm::clamp(center, lo, hi);
    float distance = glm::length(nearest - center);
    if (radius > 0 && distance > radius) return;
    bool inside = nearest == center;
    // From inside there is no outward surface point, so the push goes through the centre of mass
    // and adds no spin.
    Vec3 at = inside ? worldCenterOfMass() : nearest;
    // With the explosion at the origin, the point at (3, 0, 0) and a modifier of 4, the direction
    // is (3, 4, 0) / 5. If point and lowered centre coincide, it is straight up.
    Vec3 dir = at - (center - Vec3(0, upwardsModifier, 0));
    float len = glm::length(dir);
    dir = len > 1e-6f ? dir / len : Vec3(0, 1, 0);
    // At distance 4 of radius 10 the factor is 0.6, and at the radius it reaches 0. A radius of 0
    // or less turns off both cutoff and fall-off.
    float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    addForceAtPosition(dir * (force * falloff), at, mode);
}

void PhysicsBody::applyImpulse(const Vec3& impulse, const Vec3& worldPoint) {
    // Skipping sleepers, rather than just not waking them, keeps velocity from building up in a
    // body that is not being simulated.
    if (motion_ != MotionType::Dynamic || isSleeping()) return;
    body_->applyImpulse(toBt(impulse), toBt(worldPoint - worldCenterOfMass()));
}

bool PhysicsBody::isSleeping() const {
    return motion_ == MotionType::Dynamic && body_->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsBody::wakeUp() {
    if (motion_ == MotionType::Dynamic) body_->activate(true);
}

void PhysicsBody::sleep() {
    if (motion_ != MotionType::Dynamic) return;
    // Cleared first so that the body does not resume its old motion when something wakes it.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->forceActivationState(ISLAND_SLEEPING);  // touching wakes it again
}

void PhysicsBody::worldBounds(Vec3& lo, Vec3& hi) const {
    btVector3 a, b;
    root_->getAabb(body_->getWorldTransform(), a, b);
    lo = toVec(a);
    hi = toVec(b);
}

Pose PhysicsBody::partWorldPose(size_t index) const {
    // Without a compound the object frame already includes the lone part's placement. An index out
    // of range gets that same frame.
    if (!compound_ || index >= parts_.size()) return btPose();
    return toPose(body_->getWorldTransform() * compound_->getChildTransform(int(index)));
}

}  // namespace sl
