#pragma once
// A plain car for the vehicle tests: 1200 kg box body on four wheels with a low centre of mass.
#include <string>

#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/WheelCollider.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace sl::test {

struct TestCar {
    GameObject* root = nullptr;
    RigidBody* body = nullptr;
    VehicleController* car = nullptr;

    Vec3 position() const { return root->transform().position(); }
    float kmh() const { return glm::length(body->velocity()) * 3.6f; }
    bool allGrounded() const {
        for (WheelCollider* w : car->wheels())
            if (!w->isGrounded()) return false;
        return true;
    }
    bool noneGrounded() const {
        for (WheelCollider* w : car->wheels())
            if (w->isGrounded()) return false;
        return true;
    }
    /// Drives forward (boost 1) until the car reaches `kmh` or `seconds` have passed.
    void accelerateTo(PhysicsScene& s, float kmh, float seconds = 20) {
        car->throttle = 1;
        for (int i = 0; i < int(seconds / PhysicsScene::kStep) && this->kmh() < kmh; ++i) s.step();
    }
};

/// Builds the car with its origin on the ground at `position`, facing +Z turned by `yaw`.
inline TestCar makeCar(PhysicsScene& s, const Vec3& position, float yaw = 0) {
    Scene& scene = s.engine.scene();
    TestCar c;
    c.root = &scene.createObject("Car");
    c.root->setLayer(8);
    c.root->transform().setPosition(position);
    c.root->transform().setRotation(angleAxis(yaw, {0, 1, 0}));
    BoxCollider& shell = c.root->addComponent<BoxCollider>();
    shell.setSize({1.8f, 0.7f, 4.2f});
    shell.setCenter({0, 0.75f, 0});
    c.body = &c.root->addComponent<RigidBody>();
    c.body->setMass(1200);
    c.body->setCollisionDetection(CollisionDetection::Continuous);
    GameObject& com = scene.createObject("CenterOfMass", &c.root->transform());
    com.transform().setLocalPosition({0, 0.45f, 0.1f});
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    const Vec3 mounts[4] = {
        {-0.8f, 0.52f, 1.35f}, {0.8f, 0.52f, 1.35f}, {-0.8f, 0.52f, -1.35f}, {0.8f, 0.52f, -1.35f}};
    WheelCollider* wheels[4];
    for (int i = 0; i < 4; ++i) {
        GameObject& w = scene.createObject(names[i], &c.root->transform());
        w.transform().setLocalPosition(mounts[i]);
        wheels[i] = &w.addComponent<WheelCollider>();
    }
    c.car = &c.root->addComponent<VehicleController>();
    c.car->frontLeft = wheels[0];
    c.car->frontRight = wheels[1];
    c.car->rearLeft = wheels[2];
    c.car->rearRight = wheels[3];
    c.car->centerOfMass = &com.transform();
    c.car->defaultMaxSpeed = 180;
    c.car->maxSpeed = 180;
    return c;
}

}  // namespace sl::test
