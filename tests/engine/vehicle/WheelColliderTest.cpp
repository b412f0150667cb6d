// Wheel colliders on their own (the keyboard car drives them directly, without a controller).
#include <gtest/gtest.h>

#include "engine/vehicle/WheelCollider.h"
#include "tests/engine/vehicle/TestCar.h"

namespace sl {
namespace {

using test::PhysicsScene;

// Tests wheel colliders with no controller: the tests write motor torque, brake torque and
// steering straight to the wheels, step the scene and read back contact, slip and rpm. makeCart
// hangs the wheels under a box body as child objects. The scene owns all of them, so a Cart holds
// plain pointers that must not outlive its PhysicsScene.
struct Cart {
    RigidBody* body;
    WheelCollider* wheels[4];
};

// A 600 kg cart on four wheels and no controller.
Cart makeCart(PhysicsScene& s) {
    Cart c;
    c.body = &s.dynamicBox("Cart", {0, 0.6f, 0}, {1.4f, 0.4f, 3}, 600);
    // Wheels 0 and 1 are at the front and 2 and 3 at the rear; the tests rely on this order when
    // they drive or steer the first two.
    float x[4] = {-0.7f, 0.7f, -0.7f, 0.7f}, z[4] = {1.2f, 1.2f, -1.2f, -1.2f};
    for (int i = 0; i < 4; ++i) {
        GameObject& w = s.engine.scene().createObject("Wheel", &c.body->transform());
        w.transform().setLocalPosition({x[i], -0.1f, z[i]});
        c.wheels[i] = &w.addComponent<WheelCollider>();
        c.wheels[i]->spring = 20000;
        c.wheels[i]->damper = 2500;
    }
    return c;
}

TEST(WheelCollider, MotorTorqueDrivesAndRpmFollowsTheGround) {
    for (WheelCast cast : {WheelCast::Ray, WheelCast::Sphere}) {
        PhysicsScene s;
        s.ground();
        Cart c = makeCart(s);
        for (WheelCollider* w : c.wheels) w->cast = cast;
        s.step(50);
        for (WheelCollider* w : c.wheels) {
            EXPECT_TRUE(w->isGrounded());
            WheelHit hit;
            ASSERT_TRUE(w->getGroundHit(hit));
            // At rest each wheel carries a quarter of the weight: 600 * 9.81 / 4 = 1471.5 N, give
            // or take 10 %.
            EXPECT_NEAR(hit.force, 600 * 9.81f / 4, 600 * 9.81f / 4 * 0.1f);
            EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
        }
        for (int i = 0; i < 2; ++i) c.wheels[i]->motorTorque = 300;
        s.step(100);
        float v = glm::dot(c.body->velocity(), c.body->transform().forward());
        EXPECT_GT(v, 3) << int(cast);
        // Wheel 3 is not driven, so it should roll with the ground. Speed over radius is in
        // radians per second, and 60 / 2 pi turns it into rpm: 3 m/s on a 0.35 m wheel would be
        // about 82.
        float rolling = v / c.wheels[3]->radius * 60 / 6.28318530718f;
        EXPECT_NEAR(c.wheels[3]->rpm(), rolling, rolling * 0.02f) << int(cast);
        // Braking all four brings it to rest.
        for (WheelCollider* w : c.wheels) {
            w->motorTorque = 0;
            w->brakeTorque = 2000;
        }
        s.step(150);
        EXPECT_LT(glm::length(c.body->velocity()), 0.05f) << int(cast);
    }
}

TEST(WheelCollider, SteeredWheelsTurnAndSlideReportsSidewaysSlip) {
    PhysicsScene s;
    s.ground();
    Cart c = makeCart(s);
    s.step(50);
    c.body->setVelocity({0, 0, 12});
    for (int i = 0; i < 2; ++i) c.wheels[i]->steerAngle = 30;
    for (WheelCollider* w : c.wheels) w->motorTorque = 40;
    float slide = 0;
    for (int i = 0; i < 50; ++i) {
        s.step();
        WheelHit hit;
        // Slip changes as the cart turns, so the peak over the second is kept, and the hit is read
        // only when the wheel reports contact.
        if (c.wheels[0]->getGroundHit(hit)) slide = std::max(slide, std::abs(hit.sidewaysSlip));
    }
    EXPECT_GT(c.body->transform().position().x, 1.0f);  // turned right
    EXPECT_GT(slide, 0.05f);
    // Lifted off the ground the wheel reports no contact.
    c.body->transform().setPosition({0, 5, 0});
    // A single step must clear the old contact, and the skid index has to be -1 even though no
    // controller is there to reset it.
    s.step();
    for (WheelCollider* w : c.wheels) {
        WheelHit hit;
        EXPECT_FALSE(w->isGrounded());
        EXPECT_FALSE(w->getGroundHit(hit));
        EXPECT_EQ(w->skidMarkIndex, -1);
    }
}

}  // namespace
}  // namespace sl
