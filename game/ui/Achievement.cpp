/*
 * Stages a short celebration and then removes itself. start plays the sound, places the popup
 * before the main camera, and schedules six firework bursts and its own destruction. Whether the
 * lifetime or the back button ends it, onDestroy tells the dialog manager that the popup is gone.
 */
#include "game/ui/Achievement.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/core/Constant.h"
#include "game/core/GameManager.h"
#include "game/ui/ManageDialog.h"

void Achievement::start() {
    if (sl::AudioSource* sound = gameObject().getComponent<sl::AudioSource>()) sound->play();
    // The fireworks go off in front of the camera that shows the race.
    if (sl::Camera* camera = sl::Camera::main(engine())) {
        sl::Transform& cam = camera->transform();
        transform().setPosition(cam.position() + cam.forward() * 12.0f);
        transform().setRotation(cam.rotation());
    }
    struct Shot {
        const sl::Ref<sl::GameObject>* firework;
        float at;
    };
    // In time order a burst goes off every 0.3 s from 0.2 to 0.8 s, and the same round repeats one
    // second later.
    const Shot shots[] = {{&Firework1, 0.2f}, {&Firework1, 1.2f}, {&Firework2, 0.5f},
                          {&Firework2, 1.5f}, {&Firework3, 0.8f}, {&Firework3, 1.8f}};
    for (const Shot& s : shots) {
        // Points at the member, not into the local array, so it is still valid when the delayed
        // call runs.
        const sl::Ref<sl::GameObject>* f = s.firework;
        invoke("Firework", s.at, [this, f] { Restart(*f); });
    }
    scene().destroy(gameObject(), lifetime);
}

void Achievement::Restart(const sl::Ref<sl::GameObject>& firework) {
    if (sl::GameObject* f = firework.get()) {
        f->setActive(false);
        f->setActive(true);
        // A particle firework starts its burst again (switching on alone resumes it).
        if (sl::ParticleSystem* burst = f->getComponent<sl::ParticleSystem>()) {
            burst->stop(true);
            burst->play();
        }
    }
}

void Achievement::RetourBT() { scene().destroy(gameObject()); }

void Achievement::GarageBT() { GameManager::Instance(scene()).LoadScene(Constant::SCENE_GARAGE); }

void Achievement::onDestroy() {
    // The manager is looked up by name at this moment; if it is not in the scene, nobody is told.
    if (sl::GameObject* gui = scene().find("GuiManager"))
        if (ManageDialog* dialog = gui->getComponent<ManageDialog>()) dialog->hideAchievment();
}

SL_REGISTER_COMPONENT(Achievement) {
    t.field("Firework1", &Achievement::Firework1)
        .field("Firework2", &Achievement::Firework2)
        .field("Firework3", &Achievement::Firework3)
        .field("lifetime", &Achievement::lifetime)
        .handler("RetourBT", &Achievement::RetourBT)
        .handler("GarageBT", &Achievement::GarageBT);
}
