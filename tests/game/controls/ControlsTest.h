#pragma once
// The game test engine on an 800 × 480 phone screen, with helpers to build touch widgets on
// their overlay images, feed touches through the engine's input, and load the real on-screen
// controls prefab.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/Instantiate.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenOverlayImage.h"
#include "engine/ui/UiSystem.h"
#include "engine/vehicle/VehicleController.h"
#include "game/core/Config.h"
#include "game/vehicle/CarPhysics.h"
#include "tests/game/GameTest.h"

class ControlsTest : public GameTest {
public:
    struct TouchEvent {
        int id;
        sl::TouchPhase phase;
        std::optional<sl::Vec2> position;
    };

    ControlsTest() {
        launch();
        setScreen(800, 480);
        // Content under the real content root (the controls prefab and its pictures).
        engine->resources().setContentRoot(STUNTLINE_SOURCE_DIR "/content");
        sl::Renderer::registerLoaders(engine->resources());
        sl::UiSystem::registerLoaders(engine->resources());
        engine->pollInput = [this](float) {
            for (const TouchEvent& e : pending) engine->input().feedTouch(e.id, e.phase, e.position);
            pending.clear();
            if (pendingInput) pendingInput(engine->input());
            pendingInput = nullptr;
        };
    }

    void setScreen(int w, int h, float dpi = 160) {
        engine->device().setScreen(w, h, dpi);
        engine->input().setScreenSize(w, h);
    }

    static sl::Touch touch(int id, sl::TouchPhase phase, float x, float y) {
        sl::Touch t;
        t.fingerId = id;
        t.phase = phase;
        t.position = {x, y};
        return t;
    }

    /// An object with an overlay image at `rect` (pixels) and the widget W.
    template <class W>
    W& widget(const std::string& name, const sl::Rect& rect) {
        sl::GameObject& go = scene().createObject(name);
        go.addComponent<sl::ScreenOverlayImage>().setRect(rect);
        return go.addComponent<W>();
    }

    /// One frame of `dt` in which the input reports these finger changes.
    void touchFrame(std::vector<TouchEvent> events, float dt = 0.02f) {
        pending = std::move(events);
        frame(dt);
    }

    /// One frame in which `change` acts on the input (keys, mouse, accelerometer).
    void inputFrame(std::function<void(sl::Input&)> change, float dt = 0.02f) {
        pendingInput = std::move(change);
        frame(dt);
    }

    /// A car the dispatcher can drive: the game's car behaviour on a bare vehicle controller.
    CarPhysics& bareCar() {
        sl::GameObject& go = scene().createObject("Player");
        go.addComponent<sl::RigidBody>();
        go.addComponent<sl::VehicleController>();
        return go.addComponent<CarPhysics>();
    }

    /// Spawns the on-screen controls prefab (registers Config::MyGUI and Config::AllControl).
    sl::GameObject& spawnControls() {
        auto prefab = engine->resources().load("controls/OnScreenControls");
        if (!prefab) throw std::runtime_error("controls/OnScreenControls did not load");
        return sl::instantiate(scene(), *prefab, {0, 0, 0}, sl::Quat(1, 0, 0, 0));
    }

    std::vector<TouchEvent> pending;
    std::function<void(sl::Input&)> pendingInput;
};
