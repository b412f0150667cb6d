/*
 * One flag, flipped by the button or by the registered handler, is passed on to the particle
 * systems under the player car's rear wheels.
 */
#include "game/effects/DebugSmoke.h"

#include "engine/content/Registry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/DebugGui.h"
#include "engine/ui/UiSystem.h"
#include "engine/vehicle/WheelCollider.h"
#include "game/core/Config.h"
#include "game/vehicle/CarPhysics.h"

SL_REGISTER_COMPONENT(DebugSmoke) {
    t.field("smokeOn", &DebugSmoke::smokeOn).handler("FlipSmoke", &DebugSmoke::FlipSmoke);
}

void DebugSmoke::FlipSmoke() {
    // The flag flips before the car is looked up, so it changes even when there is no player car.
    smokeOn = !smokeOn;
    CarPhysics* car = Config::MyPlayer.get();
    if (!car) return;
    // The third and fourth wheels found under the car are the rear ones.
    auto wheels = car->gameObject().getComponentsInChildren<sl::WheelCollider>(true);
    // Checking the size as well lets a car with fewer than four wheels pass; with three, only
    // index 2 is handled.
    for (size_t i = 2; i < wheels.size() && i < 4; ++i)
        if (auto* smoke = wheels[i]->gameObject().getComponentInChildren<sl::ParticleSystem>(true))
            smoke->setEmissionEnabled(smokeOn);
}

void DebugSmoke::onGui() {
    if (!Config::DEBUG) return;
    sl::UiSystem* ui = engine().system<sl::UiSystem>();
    if (!ui) return;
    sl::DebugGui& gui = ui->debugGui();
    // At ratio 1 the material panel ends at 240 and this button starts at 250; scaling the offset
    // by the same ratio keeps them apart.
    if (gui.button({gui.screenSize().x * 0.5f, kTop * Config::WidthRatio, kWidth, kHeight}, "smoke")) FlipSmoke();
}
