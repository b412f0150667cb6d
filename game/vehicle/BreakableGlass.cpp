/*
 * Turns one trigger contact into a complete break: a single handler spawns the shards, starts the
 * sound, hides the pane and pushes the bodies around the contact. isBroken is what makes later
 * contacts do nothing. The shard prefab, renderer, sound and physics system are each checked on
 * their own, so a pane lacking one still breaks.
 */
#include "game/vehicle/BreakableGlass.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registry.h"
#include "engine/content/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/core/Utils.h"

void BreakableGlass::onTriggerEnter(sl::Collider& other) {
    const int layer = other.gameObject().layer();
    if (isBroken || (layer != 8 && layer != 12)) return;
    // Set before the rest because the pane stays in the scene for DestroyTime seconds and could be
    // triggered again meanwhile.
    isBroken = true;

    auto* ownRenderer = gameObject().getComponent<sl::MeshRenderer>();
    if (!Replacements.empty())
        if (auto prefab = engine().resources().load(Replacements.front())) {
            sl::GameObject& shards = sl::instantiate(scene(), *prefab, transform().position(), transform().rotation());
            shards.transform().setLocalScale(transform().localScale());
            if (ownRenderer)
                for (auto* r : shards.getComponentsInChildren<sl::MeshRenderer>(true)) r->materials = ownRenderer->materials;
            scene().destroy(shards, DestroyTime);
        }
    if (auto* audio = gameObject().getComponent<sl::AudioSource>(); audio && !ShatterSoundClips.empty()) {
        audio->setClip(ShatterSoundClips[size_t(Utils::nbRandom(int(ShatterSoundClips.size())))]);
        audio->setVolume(kShatterVolume);
        audio->play();
    }
    // Hidden at once but destroyed late: the AudioSource sits on this object, and destroying it
    // now would take the sound with it.
    if (ownRenderer) ownRenderer->setEnabled(false);
    for (auto* c : gameObject().getComponents<sl::Collider>()) c->setEnabled(false);
    scene().destroy(gameObject(), DestroyTime);

    // The push starts from the object that hit the pane, not from the pane.
    const sl::Vec3 centre = other.transform().position();
    if (auto* physics = engine().system<sl::PhysicsWorld>())
        for (sl::Collider* c : physics->overlapSphere(centre, kPushRadius))
            if (sl::RigidBody* rb = c->attachedRigidBody(); rb && !rb->isKinematic())
                rb->addExplosionForce(kPushForce, centre, kPushRadius, 0, sl::ForceMode::Impulse);
}

SL_REGISTER_COMPONENT(BreakableGlass) {
    t.field("Replacements", &BreakableGlass::Replacements)
        .field("ShatterSoundClips", &BreakableGlass::ShatterSoundClips)
        .field("DestroyTime", &BreakableGlass::DestroyTime)
        .field("isBroken", &BreakableGlass::isBroken);
}
