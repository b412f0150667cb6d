#include "engine/anim/AnimatorStateMachine.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/PoseBlend.h"
#include "engine/core/Log.h"
#include "tests/engine/anim/AnimTestClips.h"

namespace sl {
namespace {

using animtest::holdClip;

int countEvents(const AnimatorStateMachine& m, const std::string& handler) {
    int n = 0;
    for (const ClipEvent* e : m.firedEvents()) n += e->handler == handler;
    return n;
}

Vec3 blendedPosition(const AnimatorStateMachine& m, const std::string& bone = "Bone") {
    PoseBlend pose;
    for (const AnimationClip* c : m.controller()->clips())
        pose.bind(*c, [](const std::string&, BonePose& rest) {
            rest = {};
            return true;
        });
    pose.begin();
    for (const ClipSample& s : m.samples()) pose.add(s.clip, s.time, s.weight);
    pose.end();
    for (int i = 0; i < pose.boneCount(); ++i)
        if (pose.path(i) == bone) return pose.bone(i).position;
    return Vec3(NAN);
}

// Clips whose event at the start marks each entry into their state.
class StateMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setQuiet(true);
        lib.clips["idle"] = holdClip("idle", 1, true, {0, 0, 0});
        lib.clips["run"] = holdClip("run", 1, false, {1, 0, 0});
        lib.clips["run"]->events.push_back({0, "EnteredRun", {}});
        lib.clips["jump"] = holdClip("jump", 0.5f, false, {0, 2, 0});
        lib.clips["jump"]->events.push_back({0, "EnteredJump", {}});
    }
    void TearDown() override { Log::setQuiet(false); }

    AnimatorStateMachine machine(const std::string& transitions) {
        return AnimatorStateMachine(lib.controller(R"({
            "parameters": [{"name": "Go", "type": "bool"}, {"name": "Jump", "type": "trigger"},
                           {"name": "Speed", "type": "float", "default": 0}],
            "defaultState": "Idle",
            "states": [{"name": "Idle", "clip": "idle"}, {"name": "Run", "clip": "run"},
                       {"name": "Jump", "clip": "jump"}],
            "transitions": )" + transitions + "}"));
    }

    animtest::Library lib;
};

TEST_F(StateMachineTest, BoolTransitionFiresOnceWhileTheBoolStaysSet) {
    // Both a state-to-state and an any-state transition must enter Run once, not every frame.
    for (const char* from : {"Idle", "Any"}) {
        SCOPED_TRACE(from);
        auto m = machine(std::string(R"([{"from": ")") + from +
                         R"(", "to": "Run", "conditions": [{"parameter": "Go", "mode": "if"}]}])");
        m.update(0.1f);
        EXPECT_TRUE(m.currentStateInfo().isName("Idle"));
        m.setBool("Go", true);
        int entries = 0;
        for (int i = 0; i < 30; ++i) {
            m.update(0.05f);
            entries += countEvents(m, "EnteredRun");
        }
        EXPECT_EQ(entries, 1);
        EXPECT_TRUE(m.currentStateInfo().isName("Run"));
        EXPECT_NEAR(m.currentStateInfo().normalizedTime, 29 * 0.05f, 1e-4);
    }
}

TEST_F(StateMachineTest, TriggerIsConsumedByTheTransitionItFires) {
    auto m = machine(R"([
        {"from": "Idle", "to": "Jump", "conditions": [{"parameter": "Jump", "mode": "if"}]},
        {"from": "Jump", "to": "Run", "exitTime": 1},
        {"from": "Run", "to": "Idle", "exitTime": 1}])");
    m.setTrigger("Jump");
    m.setTrigger("Jump");  // setting twice is still one request
    int jumps = 0;
    m.update(0.02f);
    EXPECT_TRUE(m.currentStateInfo().isName("Jump"));
    EXPECT_FALSE(m.getTrigger("Jump"));
    for (int i = 0; i < 200; ++i) {  // Jump -> Run -> Idle, and it must stay in Idle
        m.update(0.02f);
        jumps += countEvents(m, "EnteredJump");
    }
    EXPECT_EQ(jumps, 1);
    EXPECT_TRUE(m.currentStateInfo().isName("Idle"));

    // A trigger set where no transition tests it waits until one can take it.
    m.play("Run");
    m.setTrigger("Jump");
    m.update(0.1f);
    EXPECT_TRUE(m.currentStateInfo().isName("Run"));
    EXPECT_TRUE(m.getTrigger("Jump"));
    for (int i = 0; i < 15 && !m.currentStateInfo().isName("Jump"); ++i) m.update(0.1f);
    EXPECT_TRUE(m.currentStateInfo().isName("Jump"));
    EXPECT_FALSE(m.getTrigger("Jump"));
}

TEST_F(StateMachineTest, DampedSetFollowsTheExponentialSmoothingLaw) {
    struct Case {
        const char* name;
        float dampTime;
        std::vector<float> steps;
    };
    // Uneven steps catch a law linearised in dt; long steps catch one that overshoots.
    std::vector<Case> cases = {
        {"even 20ms", 0.2f, std::vector<float>(50, 0.02f)},
        {"uneven", 0.15f, {0.001f, 0.05f, 0.016f, 0.1f, 0.033f, 0.007f, 0.25f, 0.02f}},
        {"steps longer than the damp time", 0.1f, {0.3f, 0.5f, 0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = machine("[]");
        m.setFloat("Speed", 2.0f);
        double elapsed = 0;
        for (float dt : c.steps) {
            m.setFloat("Speed", -1.0f, c.dampTime, dt);
            elapsed += dt;
            double expected = -1.0 + (2.0 - -1.0) * std::exp(-elapsed / c.dampTime);
            ASSERT_NEAR(m.getFloat("Speed"), expected, 1e-4) << "after " << elapsed << " s";
        }
    }
    auto m = machine("[]");
    m.setFloat("Speed", 3.0f, 0.0f, 0.02f);  // no damping: set at once
    EXPECT_FLOAT_EQ(m.getFloat("Speed"), 3.0f);
}

TEST_F(StateMachineTest, EventAtHalfFiresOncePerLoop) {
    lib.clips["idle"]->events.push_back({0.5f, "Half", {}});
    // Steps that land exactly on the event, straddle it, or pass several loops at once (each
    // step is a float at or above its decimal value, so sums never fall short of the event).
    for (float dt : {0.25f, 0.1f, 0.3f, 0.375f, 2.5f}) {
        SCOPED_TRACE(dt);
        auto m = machine("[]");
        int fired = 0;
        float t = 0;
        for (int i = 0; i < 40; ++i) {
            m.update(dt);
            t += dt;
            fired += countEvents(m, "Half");
            int loopsPassed = int(std::floor(t - 0.5f + 1e-4f)) + 1;
            ASSERT_EQ(fired, std::max(0, loopsPassed)) << "at t=" << t;
        }
    }
}

TEST_F(StateMachineTest, RootMotionDeltasAddUpToTheClipDisplacement) {
    // A one-shot that walks and turns: deltas are in the root's frame, so they must be composed.
    auto turn = std::make_shared<AnimationClip>();
    turn->name = "turn";
    turn->length = 2;
    turn->rootPosition = {{0, {0, 0, 0}}, {1, {0, 0, 1}}, {2, {1, 0, 3}}};
    turn->rootRotation = {{0, quatFromEuler({0, 0, 0})}, {2, quatFromEuler({0, 90, 0})}};
    // A loop that walks straight: deltas simply add, across the wrap too.
    auto stride = std::make_shared<AnimationClip>();
    stride->name = "stride";
    stride->length = 0.8f;
    stride->loop = true;
    stride->rootPosition = {{0, {0, 0, 0}}, {0.4f, {0, 0, 0.7f}}, {0.8f, {0, 0, 1.2f}}};
    lib.clips["turn"] = turn;
    lib.clips["stride"] = stride;
    auto c = lib.controller(R"({"states": [{"name": "Turn", "clip": "turn"}, {"name": "Stride", "clip": "stride"}]})");

    AnimatorStateMachine m(c);
    Vec3 pos(0);
    Quat rot(1, 0, 0, 0);
    for (int i = 0; i < 37; ++i) {  // runs past the end: no motion after it
        m.update(0.07f);
        pos += rot * m.rootMotion().position;
        rot = rot * m.rootMotion().rotation;
    }
    EXPECT_NEAR(glm::distance(pos, Vec3(1, 0, 3)), 0, 1e-4);
    EXPECT_NEAR(std::abs(glm::dot(rot, quatFromEuler({0, 90, 0}))), 1, 1e-5);

    m.play("Stride");
    Vec3 sum(0);
    for (int i = 0; i < 20; ++i) {  // 2 s: two and a half passes
        m.update(0.1f);
        sum += m.rootMotion().position;
    }
    EXPECT_NEAR(sum.z, 2 * 1.2f + 0.7f, 1e-4);
}

TEST_F(StateMachineTest, CrossFadeBlendsPosesOverTheNormalisedDuration) {
    lib.clips["idle"] = holdClip("idle", 2, true, {0, 0, 0}, {0, 0, 0});
    lib.clips["run"] = holdClip("run", 1, true, {1, 0, 0}, {0, 90, 0});
    auto m = machine("[]");
    m.update(0.1f);
    ASSERT_TRUE(m.crossFade("Run", 0.25f));  // a quarter of Idle's 2 s
    EXPECT_TRUE(m.isInTransition());
    m.update(0.25f);
    EXPECT_NEAR(m.transitionProgress(), 0.5f, 1e-5);
    EXPECT_TRUE(m.nextStateInfo().isName("Run"));
    EXPECT_NEAR(blendedPosition(m).x, 0.5f, 1e-5);
    m.update(0.25f);
    EXPECT_FALSE(m.isInTransition());
    EXPECT_TRUE(m.currentStateInfo().isName("Run"));
    EXPECT_NEAR(blendedPosition(m).x, 1.0f, 1e-5);

    // Rotations blend along the short arc: halfway between 0 and 90 degrees of yaw is 45.
    m.play("Idle");
    m.crossFade("Run", 0.5f);
    m.update(0.5f);
    PoseBlend pose;
    for (auto* c : m.controller()->clips()) pose.bind(*c, [](const std::string&, BonePose& r) { r = {}; return true; });
    pose.begin();
    for (auto& s : m.samples()) pose.add(s.clip, s.time, s.weight);
    pose.end();
    EXPECT_NEAR(std::abs(glm::dot(pose.bone(0).rotation, quatFromEuler({0, 45, 0}))), 1, 1e-5);
}

TEST_F(StateMachineTest, ConditionTransitionWithNormalisedDurationAndExitTime) {
    lib.clips["idle"] = holdClip("idle", 2, true, {0, 0, 0});
    lib.clips["run"] = holdClip("run", 1, true, {1, 0, 0});
    auto m = machine(R"([
        {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.5}],
         "duration": 0.1, "exitTime": 0.75}])");
    m.setFloat("Speed", 1);
    m.update(1.0f);  // 0.5 of Idle: exit time not reached
    EXPECT_FALSE(m.isInTransition());
    m.update(0.6f);  // crosses 0.75
    ASSERT_TRUE(m.isInTransition());
    m.update(0.1f);  // half of 0.1 x 2 s
    EXPECT_NEAR(blendedPosition(m).x, 0.5f, 1e-5);
    m.update(0.1f);
    EXPECT_TRUE(m.currentStateInfo().isName("Run"));
}

TEST_F(StateMachineTest, BlendTreeWeightsNeighboursAndSyncsTheirPasses) {
    lib.clips["walk"] = holdClip("walk", 1, true, {1, 0, 0});
    lib.clips["sprint"] = holdClip("sprint", 3, true, {3, 0, 0});
    auto m = AnimatorStateMachine(lib.controller(R"({
        "parameters": [{"name": "Vertical", "type": "float"}],
        "states": [{"name": "Move", "blend": {"parameter": "Vertical", "children": [
            {"clip": "sprint", "threshold": 1}, {"clip": "idle", "threshold": 0}, {"clip": "walk", "threshold": 0.5}]}}]})"));
    struct Case {
        float vertical, x, length;
    };
    for (Case c : {Case{-1, 0, 1}, Case{0, 0, 1}, Case{0.25f, 0.5f, 1}, Case{0.75f, 2, 2}, Case{1, 3, 3}, Case{5, 3, 3}}) {
        SCOPED_TRACE(c.vertical);
        m.setFloat("Vertical", c.vertical);
        m.update(0.01f);
        EXPECT_NEAR(blendedPosition(m).x, c.x, 1e-5);
        EXPECT_NEAR(m.currentStateInfo().length, c.length, 1e-5);
    }
}

TEST_F(StateMachineTest, CurvesBecomeParametersBlendedByWeight) {
    auto step = holdClip("step", 1, true, {0, 0, 0});
    step->curves.push_back({"FootstepCurve", Curve::linear(0, 0, 1, 1)});
    lib.clips["idle"] = step;
    auto m = machine("[]");
    m.update(0.4f);
    EXPECT_NEAR(m.getFloat("FootstepCurve"), 0.4f, 1e-5);
    m.setFloat("FootstepCurve", 9);  // written by the clip, not by code
    EXPECT_NEAR(m.getFloat("FootstepCurve"), 0.4f, 1e-5);
    m.crossFade("Run", 1.0f);  // Run has no such curve: it counts as 0 with its weight
    m.update(0.5f);
    EXPECT_NEAR(m.getFloat("FootstepCurve"), 0.5f * 0.9f, 1e-5);
}

TEST_F(StateMachineTest, UnknownNamesAreIgnored) {
    auto m = machine("[]");
    EXPECT_FALSE(m.play("Nope"));
    EXPECT_FALSE(m.crossFade("Nope", 0.1f));
    m.setBool("Nope", true);
    m.setBool("Speed", true);  // wrong type
    m.setTrigger("Go");
    EXPECT_EQ(m.getFloat("Nope"), 0);
    EXPECT_FALSE(m.getBool("Go"));
    m.update(0.1f);
    EXPECT_TRUE(m.currentStateInfo().isName("Idle"));

    AnimatorStateMachine empty(nullptr);  // an animator without a controller does nothing
    empty.update(0.1f);
    EXPECT_TRUE(empty.samples().empty());
    EXPECT_TRUE(empty.currentStateInfo().name.empty());
    EXPECT_FALSE(empty.play("Idle"));
}

}  // namespace
}  // namespace sl
