/*
 * Lets a car part come loose as a physics object and go back to its place. At creation it records
 * its holder and local position; breaking off detaches it, adds a collider and a body and
 * remembers both; the repair destroys those two and restores the recorded place. isDestroyed keeps
 * a part that is already loose from being given a second collider and body.
 */
#include "game/vehicle/DestructableCarPart.h"

#include "engine/content/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

SL_REGISTER_COMPONENT(DestructableCarPart) {
    t.field("OneChanceOn", &DestructableCarPart::OneChanceOn)
        .field("isDestroyed", &DestructableCarPart::isDestroyed)
        .field("posInitial", &DestructableCarPart::posInitial)
        .field("parentInitial", &DestructableCarPart::parentInitial)
        .handler("Repare", &DestructableCarPart::Repare);
}

namespace {

constexpr float kLooseMass = 25;
constexpr float kThrowUp = 190;   // N·s
constexpr float kThrowSpin = 100;  // N·m·s
constexpr int kCarLayer = 8;
const sl::Vec3 kFallbackSize{0.5f, 0.5f, 0.5f};

}  // namespace

void DestructableCarPart::awake() {
    posInitial = transform().localPosition();
    parentInitial = transform().parent();
}

void DestructableCarPart::BreakOff(int spinSign) {
    if (isDestroyed) return;
    sl::GameObject& part = gameObject();
    transform().setParent(nullptr, true);
    isDestroyed = true;

    // The collider before the body so the body is built with its shape in place.
    sl::BoxCollider& box = part.addComponent<sl::BoxCollider>();
    if (auto* mesh = part.getComponent<sl::MeshRenderer>(); mesh && mesh->mesh) {
        const sl::Bounds& b = mesh->mesh->bounds();
        box.setCenter(b.center());
        // A flat mesh has no extent on one axis: 1 x 0.6 x 0 becomes 1 x 0.6 x 0.05, so the box
        // keeps some thickness.
        box.setSize(glm::max(b.max - b.min, sl::Vec3(0.05f)));
    } else {
        box.setSize(kFallbackSize);
    }
    sl::RigidBody& body = part.addComponent<sl::RigidBody>();
    body.setMass(kLooseMass);
    part.setLayer(kCarLayer);
    // An impulse acts at once and is divided by the mass: 190 / 25 gives 7.6 m/s upward.
    body.addForce(sl::Vec3(0, kThrowUp, 0), sl::ForceMode::Impulse);
    body.addTorque(sl::Vec3(kThrowSpin * float(spinSign < 0 ? -1 : 1), 0, 0), sl::ForceMode::Impulse);
    looseBody_ = &body;
    looseCollider_ = &box;
}

// On a part that never broke off both references are empty, so nothing is destroyed and only the
// place is set again.
void DestructableCarPart::Repare() {
    isDestroyed = false;
    // Body first: without it the collider would turn into a static one for a moment.
    if (sl::RigidBody* body = looseBody_.get()) scene().destroyImmediate(*body);
    if (sl::BoxCollider* box = looseCollider_.get()) scene().destroyImmediate(*box);
    looseBody_.reset();
    looseCollider_.reset();
    transform().setParent(parentInitial.get(), false);
    transform().setLocalPosition(posInitial);
    transform().setLocalRotation(sl::Quat(1, 0, 0, 0));
}
