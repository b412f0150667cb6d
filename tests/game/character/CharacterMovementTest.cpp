// Walking relative to the camera: the angle rules and speeds from the shipped response curves,
// the walk through the physics body, the hand-over of control, and death.
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "game/character/AnimatorEvents.h"
#include "game/character/AnimatorMovement.h"
#include "game/character/FootStepController.h"
#include "game/character/IKController.h"
#include "tests/game/character/CharacterTest.h"

namespace {

constexpr float kDt = 0.02f;

// Degrees about the vertical axis, with 0 along +Z and 90 along +X. The y part is left out, so a
// pitched vector gives its flat heading.
float headingOf(const sl::Vec3& v) { return std::atan2(v.x, v.z) / sl::kDeg2Rad; }

struct CharacterMovementTest : CharacterTest {
    /// A character that has not run a frame, so only ReadUserInput moves its state.
    Character& idle() {
        Character& c = spawnCharacter();
        c.setEnabled(false);
        return c;
    }
};

TEST_F(CharacterMovementTest, StickGivesTheTurnTheFacingAndTheSpeedParameter) {
    struct Case {
        const char* what;
        float x, y;          // joystick
        float seconds;       // held this long
        float goalAngle;     // degrees, relative to the camera
        float currentAngle;  // after `seconds`
        float magnitude;     // the speed parameter (< 0: the curve at the turn)
    };
    // The turn moves 10 degrees a frame: 0.18 s is 9 frames and just reaches 90, while one frame
    // reaches 10. Straight back would be 180 degrees but is held at 160, which the 25 frames of
    // 0.5 s are enough to reach.
    const Case cases[] = {
        {"full forward walks along the camera", 0, 1, 0.5f, 0, 0, 0.75f},
        {"full right after 0.18 s", 1, 0, 0.18f, 90, 90, 0.55f},
        {"full right, first frame turns 10 degrees", 1, 0, 0.02f, 90, 10, -1},
        {"full left", -1, 0, 0.5f, -90, -90, 0.55f},
        {"straight back turns right about, clamped", 0, -1, 0.5f, 160, 160, -1},
        {"half forward is slower", 0, 0.5f, 0.5f, 0, 0, 0.5f},
    };
    // Pitched down on purpose: the tilt must not leak into the flat goal facing.
    const sl::Vec3 cameraForward = glm::normalize(sl::Vec3(1, -0.3f, 1));  // heading 45
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Character& c = idle();
        // Adding a half rounds to the nearest frame, so a float quotient just under 9 still gives
        // 9 frames.
        for (int i = 0, n = int(k.seconds / kDt + 0.5f); i < n; ++i) {
            c.InputPadX(k.x);
            c.InputPadY(k.y);
            c.ReadUserInput(cameraForward, kDt);
        }
        EXPECT_NEAR(c.goalAngle, k.goalAngle, 1e-3);
        EXPECT_NEAR(c.currentAngle, k.currentAngle, 1e-3);
        // A negative magnitude marks the cases whose speed is read from the curve itself, at the
        // size of the turn reached: 10 for the single frame, 160 for straight back.
        const float expected =
            k.magnitude >= 0 ? k.magnitude : settings->SPEED_ATTENUATION_TURN.evaluate(std::abs(k.currentAngle));
        EXPECT_NEAR(c.directionMagnitude, expected, 1e-4);
        EXPECT_TRUE(c.isMove);
        // The goal facing is the camera's flat heading turned by 0.8 of the previous turn.
        if (k.seconds > 0.3f) {  // settled: the goal uses the turn of the frame before
            // Full right gives 45 + 72 = 117 and full left 45 - 72 = -27. Straight back gives 45 +
            // 128 = 173, still under 180, so the result of atan2 does not wrap.
            EXPECT_NEAR(headingOf(c.goalHorizontalForward), 45 + 0.8f * k.currentAngle, 0.5);
        }
        // Each case needs a fresh character, because the turn builds up from frame to frame.
        scene().destroyImmediate(*Config::MyCharacterGO);
    }
}

TEST_F(CharacterMovementTest, ReleasingTheStickStopsAndKeepsTheFacing) {
    Character& c = idle();
    const sl::Vec3 cameraForward(0, 0, 1);
    for (int i = 0; i < 25; ++i) {
        c.InputPadX(1);
        c.InputPadY(0);
        c.ReadUserInput(cameraForward, kDt);
    }
    const sl::Vec3 facing = c.goalHorizontalForward;
    // The camera looks along heading 0 here, so the settled facing is 0.8 * 90 = 72.
    EXPECT_NEAR(headingOf(facing), 72, 0.5);
    c.InputPadX(0);  // the widget's lift sends zeros once
    c.InputPadY(0);
    // No further stick input arrives in these frames, so the zeros have to stay stored. The goal
    // angle falls to 0, yet the facing must not swing back to the camera's heading.
    for (int i = 0; i < 10; ++i) c.ReadUserInput(cameraForward, kDt);
    EXPECT_EQ(c.goalAngle, 0);
    EXPECT_EQ(c.directionMagnitude, 0);
    EXPECT_NEAR(glm::distance(c.goalHorizontalForward, facing), 0, 1e-6);
}

TEST_F(CharacterMovementTest, TheBodyWalksAtTheCurveSpeedsAlongTheCamera) {
    struct Case {
        float x, y, speed, heading;
    };
    // The sideways headings are 0.8 of the 90 degree turn, so the body walks at 72 and not
    // straight across the view.
    const Case cases[] = {{0, 1, 0.75f, 0}, {1, 0, 0.55f, 72}, {-1, 0, 0.55f, -72}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.heading);
        Character& c = walker();
        // With the follow behaviour running, the view could move with the character and the
        // expected headings would no longer be fixed.
        camera->setEnabled(false);  // a camera that holds still, looking along +Z
        camera->transform().setPositionAndRotation({0, 2, -6}, sl::Quat(1, 0, 0, 0));
        hold(c, k.x, k.y, 1.5);
        EXPECT_NEAR(c.speed(), k.speed, 0.01);
        sl::Vec3 v = c.body->velocity();
        EXPECT_NEAR(headingOf(v), k.heading, 2);
        EXPECT_NEAR(headingOf(c.transform().forward()), k.heading, 2);
        // The model stands on the body.
        EXPECT_NEAR(glm::distance(c.model()->transform().position(), c.transform().position()), 0, 1e-4);
        hold(c, 0, 0, 0.5);
        EXPECT_NEAR(c.speed(), 0, 0.01);
        EXPECT_NEAR(headingOf(c.transform().forward()), k.heading, 3) << "the facing stays";
        scene().destroyImmediate(*Config::MyCharacterGO);
        // The camera comes back on before the next case, whose walker call hands it a new
        // character to focus on.
        camera->setEnabled(true);
    }
}

TEST_F(CharacterMovementTest, TheWalkAnimatesTheModelAndStepsSound) {
    Character& c = walker();
    hold(c, 0, 1, 2);
    sl::Animator* a = c.animator.get();
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->getBool("IsMove"));
    EXPECT_GT(a->getFloat("Vertical"), 0.7f);
    EXPECT_EQ(a->currentStateInfo().name, "Locomotion");
    auto* steps = c.model()->getComponent<FootStepController>();
    ASSERT_TRUE(steps);
    EXPECT_GE(steps->stepsPlayed, 2) << "heel strikes while walking";
    // Counted before the release, so the last check sees only the steps that come after it. One is
    // allowed for a foot already on its way down.
    const int heard = steps->stepsPlayed;
    hold(c, 0, 0, 1);
    EXPECT_LE(steps->stepsPlayed, heard + 1) << "no steps once stopped";
}

TEST_F(CharacterMovementTest, HandingControlToTheCarSwitchesTheCharacterOff) {
    Character& c = walker();
    hold(c, 0, 1, 0.5);
    // No frame runs between the call and the checks, so the whole switch has to happen inside the
    // call, including clearing the stored axis and the animator flag.
    c.InputChangeControl(false);
    EXPECT_FALSE(c.enabled());
    EXPECT_FALSE(c.bodyCollider()->enabled());
    EXPECT_FALSE(c.interaction->enabled());
    EXPECT_EQ(c.inputAxeY, 0);
    EXPECT_EQ(c.directionMagnitude, 0);
    EXPECT_FALSE(c.animator->getBool("IsMove")) << "the model stops walking";
    c.InputChangeControl(true);
    EXPECT_TRUE(c.enabled());
    EXPECT_TRUE(c.bodyCollider()->enabled());
    EXPECT_TRUE(c.interaction->enabled());
}

TEST_F(CharacterMovementTest, LeftStandingWhileThePlayerDrivesTheBodyStaysOnTheGround) {
    CarPhysics& car = spawnCar(0, {6, 0.05f, 0});
    (void)car;
    Character& c = walker();
    hold(c, 0, 1, 0.5);
    // Losing control switches the body's collider off, so nothing would hold up a body that still
    // fell. The 2 s that follow give such a fall time to show.
    camera->ChangeControlFocus(PlayerControlEnum::Car, false);  // the C key
    run(2);
    EXPECT_NEAR(c.transform().position().y, 0, 0.05) << "not through the ground";
    camera->ChangeControlFocus(PlayerControlEnum::Character, false);
    hold(c, 0, 1, 1);
    EXPECT_NEAR(c.speed(), 0.75f, 0.02);
    EXPECT_NEAR(c.transform().position().y, 0, 0.05);
}

TEST_F(CharacterMovementTest, SpawnRegistersAndClampsTheCharacterNumber) {
    sl::Log::setQuiet(true);
    // The numbers include a negative one and one well past the small ones; each must still give a
    // complete character with its 11 ragdoll entries.
    for (int id : {0, 1, 2, 3, 7, -2}) {
        SCOPED_TRACE(id);
        Character& c = spawnCharacter({1, 0, 2}, 30, id);
        EXPECT_EQ(Config::MyCharacter.get(), &c);
        ASSERT_TRUE(Config::MyCharacterGO);
        EXPECT_EQ(Config::MyCharacterGO->name(), "Character");
        EXPECT_NEAR(headingOf(c.transform().forward()), 30, 1e-3);
        EXPECT_TRUE(c.ragdoll && c.interaction && c.animatorMovement && c.animatorEvents && c.ik);
        EXPECT_EQ(c.ragdoll->allR.size(), 11u);
        scene().destroyImmediate(*Config::MyCharacterGO);
        // The registry entry has to empty itself when the object is destroyed, so no later code
        // reaches a dead character.
        EXPECT_FALSE(Config::MyCharacter);
    }
    sl::Log::setQuiet(false);
}

}  // namespace
