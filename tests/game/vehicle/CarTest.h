#pragma once
// The game test engine with a physics world and a test car ("car/TestCar" in this folder's
// content: a plain 1200 kg car with a steering wheel, breakable parts on both sides, a left
// door holder, a speed trail and entry colliders for the character).
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/content/Instantiate.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/WheelCollider.h"
#include "game/vehicle/CarPhysics.h"
#include "tests/game/GameTest.h"

class CarTest : public GameTest {
protected:
    static constexpr int kGroundLayer = 9;

    CarTest() {
        launch();
        engine->resources().setContentRoot(STUNTLINE_SOURCE_DIR "/tests/game/vehicle/content");
        world = &engine->addSystem(std::make_unique<sl::PhysicsWorld>(*engine));
    }

    /// Spawns the test car with its origin at `position` (on flat ground: y = 0.05).
    CarPhysics& spawnCar(const sl::Vec3& position = {0, 0.05f, 0}) {
        auto prefab = engine->resources().load("car/TestCar");
        if (!prefab) throw std::runtime_error("car/TestCar did not load");
        carObject = &sl::instantiate(scene(), *prefab, position, sl::Quat(1, 0, 0, 0));
        car = carObject->getComponent<CarPhysics>();
        if (!car || !car->vehicle() || !car->body()) throw std::runtime_error("car/TestCar is incomplete");
        return *car;
    }
    /// A static floor whose top is at y = 0.
    sl::GameObject& ground() {
        sl::GameObject& g = scene().createObject("Ground");
        g.setLayer(kGroundLayer);
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<sl::BoxCollider>().setSize({400, 1, 400});
        return g;
    }
    /// A trigger volume with a tag.
    sl::GameObject& volume(const std::string& tag, const sl::Vec3& position, const sl::Vec3& size) {
        sl::GameObject& v = scene().createObject(tag + "Volume");
        v.setTag(tag);
        v.transform().setPosition(position);
        auto& box = v.addComponent<sl::BoxCollider>();
        box.setSize(size);
        box.setTrigger(true);
        return v;
    }
    /// Puts the car at `position`, level and facing +Z, moving forward at `kmh`, not spinning.
    void place(const sl::Vec3& position, float kmh = 0) {
        carObject->transform().setPositionAndRotation(position, sl::Quat(1, 0, 0, 0));
        body().setVelocity({0, 0, kmh / 3.6f});
        body().setAngularVelocity({0, 0, 0});
    }

    sl::RigidBody& body() { return *car->body(); }
    sl::VehicleController& vehicle() { return *car->vehicle(); }

    sl::PhysicsWorld* world = nullptr;
    sl::GameObject* carObject = nullptr;
    CarPhysics* car = nullptr;
};
