/*
 * Measures a body's speed along its own forward axis each update and prints it as a label in debug
 * mode. While rb is unset, update keeps looking on its own object, so a body added later is still
 * found.
 */
#include "game/vehicle/Speed.h"

#include <cstdio>
#include <string>

#include "engine/content/Registry.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/DebugGui.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Config.h"

SL_REGISTER_COMPONENT(Speed) { t.field("rb", &Speed::rb).field("speed", &Speed::speed); }

void Speed::update() {
    if (!rb) rb = gameObject().getComponent<sl::RigidBody>();
    // The dot product is signed: reversing reads negative and sideways sliding adds nothing.
    // Without a body, the last value stays.
    if (sl::RigidBody* body = rb.get()) speed = glm::dot(body->velocity(), body->transform().forward());
}

void Speed::onGui() {
    if (!Config::DEBUG) return;  // a tester's read-out, not a player's
    sl::UiSystem* ui = engine().system<sl::UiSystem>();
    if (!ui) return;
    sl::DebugGui& gui = ui->debugGui();
    const sl::Vec2 s = gui.screenSize();
    char value[32];
    std::snprintf(value, sizeof value, "%.1f", speed);
    gui.label({0, 0, s.x * 0.1f, s.y * 0.1f}, std::string("Speed : ") + value);
}
