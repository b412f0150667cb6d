#pragma once
// The game's real content on a headless engine with physics and animation: flat ground, the
// main camera with its follow behaviour looking along +Z, the controls' response curves, and
// helpers to spawn a car and a character.
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/anim/AnimationSystem.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "game/camera/CameraMove.h"
#include "game/character/Character.h"
#include "game/character/CharacterInteraction.h"
#include "game/character/RagdollController.h"
#include "game/controls/ControlSettings.h"
#include "game/vehicle/CarPhysics.h"
#include "tests/game/GameTest.h"

class CharacterTest : public GameTest {
protected:
    CharacterTest() {
        launch();
        engine->resources().setContentRoot(STUNTLINE_SOURCE_DIR "/content");
        world = &engine->addSystem(std::make_unique<sl::PhysicsWorld>(*engine));
        engine->addSystem(std::make_unique<sl::AnimationSystem>(*engine));
        sl::GameObject& g = scene().createObject("Ground");
        g.setLayer(9);
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<sl::BoxCollider>().setSize({400, 1, 400});

        sl::GameObject& cam = scene().createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 2, -6});
        cam.addComponent<sl::Camera>();
        camera = &cam.addComponent<CameraMove>();
        camera->rotateView = sl::Vec3(0);  // no opening swing: the view starts behind the target

        // The response curves the shipped controls use.
        auto controls = engine->resources().load("controls/OnScreenControls");
        if (!controls) throw std::runtime_error("controls/OnScreenControls did not load");
        sl::GameObject& c = sl::instantiate(scene(), *controls);
        ControlSettings* shipped = c.getComponent<ControlSettings>();
        if (!shipped) throw std::runtime_error("no ControlSettings in the controls");
        sl::GameObject& settingsObject = scene().createObject("Settings");
        settings = &settingsObject.addComponent<ControlSettings>();
        settings->SPEED_ATTENUATION_TURN = shipped->SPEED_ATTENUATION_TURN;
        settings->TURN_ATTENUATION = shipped->TURN_ATTENUATION;
        scene().destroyImmediate(c);
        Config::MyControlSetting = settings;
        Config::Step = Config::stepInGame;
    }

    CarPhysics& spawnCar(int n = 0, const sl::Vec3& at = {0, 0.05f, 0}, float yaw = 0) {
        auto prefab = engine->resources().load("car/SmashCar" + std::to_string(n));
        if (!prefab) throw std::runtime_error("car did not load");
        sl::GameObject& go = sl::instantiate(scene(), *prefab, at, sl::angleAxis(yaw, {0, 1, 0}));
        return *go.getComponent<CarPhysics>();
    }
    Character& spawnCharacter(const sl::Vec3& at = {0, 0, 0}, float yaw = 0, int id = 0) {
        Character* c = Character::Spawn(*engine, id, at, yaw);
        if (!c) throw std::runtime_error("character did not spawn");
        return *c;
    }
    /// The character on foot, the camera on it, as after a get-out.
    Character& walker(const sl::Vec3& at = {0, 0, 0}, float yaw = 0) {
        Character& c = spawnCharacter(at, yaw);
        camera->ChangeControlFocus(PlayerControlEnum::Character, true);
        return c;
    }
    /// Holds the joystick at (x, y) for `seconds`, frame by frame (as the input source does).
    void hold(Character& c, float x, float y, double seconds) {
        for (int i = 0, n = int(seconds / 0.02 + 0.5); i < n; ++i) {
            c.InputPadX(x);
            c.InputPadY(y);
            frame();
        }
    }

    sl::PhysicsWorld* world = nullptr;
    CameraMove* camera = nullptr;
    ControlSettings* settings = nullptr;
};
