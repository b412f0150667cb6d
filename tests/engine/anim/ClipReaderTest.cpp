// The clip and controller file formats: procedural authoring baked at load, and faults that
// name the file and the key.
#include "engine/anim/ClipReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"

namespace sl {
namespace {

using Json = nlohmann::json;

// Parses JSON text in memory and hands it to the clip reader, then checks the baked tracks, root
// motion, curves and events by sampling them at chosen times. Fault cases go the same way and
// search the returned message for the file name and the quoted key. The helpers need text that is
// valid JSON, since Json::parse throws otherwise, so broken and absent files go through
// ClipReader::readFile in a temporary directory. Controller documents are read with
// AnimatorController::read, the last one with a clip loader that fails.
std::shared_ptr<AnimationClip> readClip(const std::string& text, std::string& error) {
    return ClipReader::read(Json::parse(text), "clip", "clips/test.json", error);
}

// Gives a pointer into the clip's own vector, so it is good only while the clip lives and its
// tracks are unchanged. Null means that no track has this exact path.
const BoneTrack* track(const AnimationClip& c, const std::string& path) {
    for (auto& t : c.tracks)
        if (t.path == path) return &t;
    return nullptr;
}

// Degrees of a rotation about X alone.
float pitchAt(const BoneTrack& t, float time) {
    // For a turn about X, q.x is the sine and q.w the cosine of half the angle: at 50 degrees
    // atan2 gives 25, which is doubled. The negated quaternion would read 360 degrees off, and any
    // turn about Y or Z makes the result meaningless.
    Quat q = AnimationClip::sample(t.rotation, time);
    return glm::degrees(2 * std::atan2(q.x, q.w));
}

TEST(ClipReaderTest, ProceduralPosesKeysAndWavesAreBakedIntoTracks) {
    std::string error;
    // The pose supplies the values at time 0, and a key's ease shapes the segment that arrives at
    // it: Arm goes smoothly from 10 to 50 degrees, then linearly to 90. Leg has a rotation wave
    // and no pose, so it swings around no rotation, while the Hips position wave is added to the
    // posed height of 1.
    auto clip = readClip(R"({
        "length": 2, "loop": false, "sampleRate": 60,
        "pose": {"Hips": {"position": [0, 1, 0]}, "Arm": {"rotation": [10, 0, 0]}, "Still": {"rotation": [0, 0, 30]}},
        "keys": [
            {"time": 1, "pose": {"Arm": {"rotation": [50, 0, 0]}}, "root": {"position": [0, 0, 2]}},
            {"time": 2, "ease": "linear", "pose": {"Arm": {"rotation": [90, 0, 0]}},
             "root": {"position": [1, 0, 2], "rotation": [0, 90, 0]}}],
        "waves": [{"bone": "Hips", "position": [0, 0.1, 0], "cycles": 2},
                  {"bone": "Leg", "rotation": [20, 0, 0], "shape": "lift", "cycles": 1, "phase": 0.5}],
        "curves": {"FootstepCurve": {"wave": {"amplitude": 2, "cycles": 1}}, "Keyed": [[0, 0], [2, 4]]},
        "events": [{"time": 0.9, "handler": "Late", "arg": "x"}, {"time": 0.1, "handler": "Early", "arg": 3},
                   {"time": 0.5, "handler": "Mid", "arg": 0.5}]})",
                         error);
    ASSERT_TRUE(clip) << error;
    const BoneTrack* arm = track(*clip, "Arm");
    const BoneTrack* hips = track(*clip, "Hips");
    const BoneTrack* leg = track(*clip, "Leg");
    const BoneTrack* still = track(*clip, "Still");
    // The samples below dereference all four, so a missing track has to end the test here.
    ASSERT_TRUE(arm && hips && leg && still);

    struct Case {
        const char* what;
        float got, expected, tolerance;
    };
    // Smooth segments follow smoothstep (0.15625 of the way at a quarter), linear ones do not.
    std::vector<Case> cases = {
        {"held start", pitchAt(*arm, 0), 10, 0.01f},
        {"smooth quarter", pitchAt(*arm, 0.25f), 10 + 40 * 0.15625f, 0.01f},
        {"smooth end", pitchAt(*arm, 1), 50, 0.01f},
        {"linear quarter", pitchAt(*arm, 1.25f), 60, 0.01f},
        {"wave on a held position", AnimationClip::sample(hips->position, 0.125f).y,
         1 + 0.1f * std::sin(0.125f * 6.2831853f), 1e-3f},
        {"lift is zero on its low half", pitchAt(*leg, 0.5f), 0, 0.01f},
        {"lift peaks", pitchAt(*leg, 1.5f), 20, 0.05f},
    };
    // Two cycles in 2 seconds make the Hips wave 1 Hz, an eighth of a cycle at 0.125 s: 1 + 0.1 *
    // 0.707 = 1.071. Leg makes one cycle, shifted by half: at 0.5 s it is at 0.75 of a cycle,
    // where the sine is -1 and "lift" gives 0, and at 1.5 s at 1.25 cycles, the peak of 20
    // degrees.
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.expected, c.tolerance) << c.what;
    EXPECT_EQ(still->rotation.size(), 1u);  // a constant channel is one key
    EXPECT_TRUE(arm->position.empty());     // and an unauthored one is none

    EXPECT_NEAR(glm::distance(clip->rootPositionAt(2), Vec3(1, 0, 2)), 0, 1e-5);
    // A quaternion and its negative are the same rotation, so the dot product is compared without
    // its sign.
    EXPECT_NEAR(std::abs(glm::dot(clip->rootRotationAt(2), quatFromEuler({0, 90, 0}))), 1, 1e-5);
    float v = 0;
    // One cycle over 2 seconds is a quarter done at 0.5 s, where the sine is 1 and the curve
    // equals its amplitude of 2.
    ASSERT_TRUE(clip->curveValue("FootstepCurve", 0.5f, v));
    EXPECT_NEAR(v, 2, 1e-3);
    ASSERT_TRUE(clip->curveValue("Keyed", 1, v));
    EXPECT_NEAR(v, 2, 1e-4);

    ASSERT_EQ(clip->events.size(), 3u);  // sorted by time, with their argument types
    EXPECT_EQ(clip->events[0].handler, "Early");
    // std::get throws when the variant holds another type, so these lines check the type as well
    // as the value: a JSON 3 stays an int and 0.5 becomes a float.
    EXPECT_EQ(std::get<int>(clip->events[0].arg), 3);
    EXPECT_FLOAT_EQ(std::get<float>(clip->events[1].arg), 0.5f);
    EXPECT_EQ(std::get<std::string>(clip->events[2].arg), "x");
}

TEST(ClipReaderTest, KeyframedTracksAndRootTrack) {
    std::string error;
    // Each key is a time followed by its three values, degrees for rotations. The rotation keys
    // are written with the later one first, and the halfway sample must still come out at 45
    // degrees.
    auto clip = readClip(R"({"length": 1, "loop": true,
        "tracks": {"Hips/Spine": {"rotation": [[1, 0, 90, 0], [0, 0, 0, 0]], "position": [[0, 0, 1, 0]]}},
        "root": {"position": [[0, 0, 0, 0], [1, 0, 0, 3]]}})",
                         error);
    ASSERT_TRUE(clip) << error;
    const BoneTrack* spine = track(*clip, "Hips/Spine");
    ASSERT_TRUE(spine);
    EXPECT_NEAR(std::abs(glm::dot(AnimationClip::sample(spine->rotation, 0.5f), quatFromEuler({0, 45, 0}))), 1, 1e-5);
    // The root covers 3 units per pass: 1.5 to the end of the first, 3 for a whole one and 1.5
    // into the third make 6. Subtracting the two wrapped positions would give 0, as both times
    // fall at 0.5 in the loop.
    EXPECT_NEAR(clip->rootMotion(0.5f, 2.5f).position.z, 6, 1e-4);  // two passes across the wrap
}

TEST(ClipReaderTest, FaultsNameTheFileAndTheKey) {
    struct Case {
        const char* json;
        const char* key;
    };
    // The expected keys include their quotation marks, so "tracks.Arm" is not satisfied by a
    // message about "tracks.Arm.rotation[0]". Some faults lie between two parts: a position wave
    // needs a posed position to move around, and a bone or the root may not be authored both by
    // poses or keys and by tracks.
    const Case cases[] = {
        {R"({"loop": true})", "\"length\": missing"},
        {R"({"length": -1})", "\"length\": must be > 0"},
        {R"({"length": 1, "lenght": 2})", "\"lenght\": unknown key"},
        {R"({"length": 1, "keys": [{"time": 2, "pose": {}}]})", "\"keys[0].time\""},
        {R"({"length": 1, "keys": [{"time": 0.5, "ease": "bouncy"}]})", "\"keys[0].ease\""},
        {R"({"length": 1, "pose": {"Arm": {"rotation": [1, 2]}}})", "\"pose.Arm.rotation\""},
        {R"({"length": 1, "pose": {"Arm": {"twist": [1, 2, 3]}}})", "\"pose.Arm.twist\": unknown channel"},
        {R"({"length": 1, "waves": [{"bone": "Hips", "position": [0, 1, 0]}]})", "\"pose.Hips.position\""},
        {R"({"length": 1, "waves": [{"bone": "Arm", "rotation": [1, 0, 0], "shape": "saw"}]})", "\"waves[0].shape\""},
        {R"({"length": 1, "waves": [{"bone": "Arm"}]})", "\"waves[0]\""},
        {R"({"length": 1, "pose": {"Arm": {"rotation": [0, 0, 0]}}, "tracks": {"Arm": {"rotation": [[0, 0, 0, 0]]}}})",
         "\"tracks.Arm\""},
        {R"({"length": 1, "tracks": {"Arm": {"rotation": [[0.5, "a", 0, 0]]}}})", "\"tracks.Arm.rotation[0]\""},
        {R"({"length": 1, "events": [{"time": 1.5, "handler": "Go"}]})", "\"events[0].time\""},
        {R"({"length": 1, "events": [{"time": 0.5, "handler": ""}]})", "\"events[0]\""},
        {R"({"length": 1, "events": [{"time": 0.5, "handler": "Go", "arg": [1]}]})", "\"events[0].arg\""},
        {R"({"length": 1, "curves": {"FootstepCurve": 3}})", "\"curves.FootstepCurve\""},
        {R"({"length": 1, "sampleRate": 0})", "\"sampleRate\""},
        {R"({"length": 1, "keys": [{"time": 1, "root": {"position": [0, 0, 1]}}], "root": {"position": [[0, 0, 0, 0]]}})",
         "\"root\""},
    };
    for (const Case& c : cases) {
        // A new string for each case, so that the message of an earlier one cannot satisfy the
        // checks.
        std::string error;
        EXPECT_FALSE(readClip(c.json, error)) << c.json;
        EXPECT_NE(error.find("clips/test.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.key), std::string::npos) << "expected " << c.key << " in: " << error;
    }

    std::string error;
    // The process id keeps test processes that run at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("sl_clipreader_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // readFile opens it.
    std::ofstream(dir / "broken.json") << "{\"length\": ";
    EXPECT_FALSE(ClipReader::readFile((dir / "broken.json").string(), "broken", error));
    EXPECT_NE(error.find("broken.json: not valid JSON"), std::string::npos) << error;
    EXPECT_FALSE(ClipReader::readFile((dir / "absent.json").string(), "absent", error));
    EXPECT_NE(error.find("absent.json"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

TEST(ControllerReaderTest, FaultsNameTheFileAndTheKey) {
    // The fragment ends in a comma and must be followed by another member, while the states
    // fragment has none, so what is added after it starts with one. Speed gives no type and is
    // treated as a number: "if" is refused for it, and "less" asks for a threshold.
    const std::string params = R"("parameters": [{"name": "Speed"}, {"name": "On", "type": "bool"}], )";
    const std::string states = R"("states": [{"name": "A"}, {"name": "B"}])";
    struct Case {
        // Owns its text because the documents are joined from fragments at run time.
        std::string json;
        const char* key;
    };
    const Case cases[] = {
        {"{" + params + R"("defaultState": "A"})", "\"states\": missing"},
        {"{" + params + R"("states": [{"name": "A"}, {"name": "A"}]})", "\"states[1].name\": duplicate"},
        {"{" + params + R"("states": [{"name": "Any"}]})", "\"states[0].name\""},
        {"{" + params + R"("states": [{"name": "A", "blend": {"parameter": "On", "children": [{"clip": "x", "threshold": 0}]}}]})",
         "\"states[0].blend.parameter\""},
        {"{" + params + states + R"(, "transitions": [{"from": "A", "to": "C", "exitTime": 1}]})", "\"transitions[0].to\""},
        {"{" + params + states + R"(, "transitions": [{"from": "A", "to": "B"}]})", "needs conditions or an exit time"},
        {"{" + params + states + R"(, "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Speed", "mode": "if"}]}]})",
         "\"transitions[0].conditions[0].mode\""},
        {"{" + params + states + R"(, "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "On", "mode": "greater", "threshold": 1}]}]})",
         "\"transitions[0].conditions[0].mode\""},
        {"{" + params + states + R"(, "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Speed", "mode": "less"}]}]})",
         "\"transitions[0].conditions[0].threshold\""},
        {"{" + params + states + R"(, "transitions": [{"from": "A", "to": "B", "exitTime": 1, "fixedDuration": "yes"}]})",
         "\"transitions[0].fixedDuration\""},
        {"{" + params + states + R"(, "defaultState": "C"})", "\"defaultState\""},
        {R"({"parameters": [{"name": "P", "type": "int"}], )" + states + "}", "\"parameters[0].type\""},
    };
    for (const Case& c : cases) {
        std::string error;
        // The null argument is the clip loader. Only the blend case names a clip, and it has to be
        // refused for its parameter, which is a bool.
        auto ctl = AnimatorController::read(Json::parse(c.json), "ctl", "controllers/test.json", nullptr, error);
        EXPECT_FALSE(ctl) << c.json;
        EXPECT_NE(error.find("controllers/test.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.key), std::string::npos) << "expected " << c.key << " in: " << error;
    }

    // A clip that fails to load leaves its state holding the rest pose; the rest still works.
    Log::setQuiet(true);
    std::string error;
    // The loader reports its failure through its own string and a null clip. The controller must
    // still be returned, with the state present and its clip null.
    auto ctl = AnimatorController::read(
        Json::parse(R"({"states": [{"name": "A", "clip": "anim/clips/missing"}]})"), "ctl", "controllers/test.json",
        [](const std::string&, std::string& why) -> std::shared_ptr<const AnimationClip> {
            why = "not found";
            return nullptr;
        },
        error);
    // Switched back before the assertion, because a failing ASSERT leaves the function and would
    // keep the log quiet for later tests.
    Log::setQuiet(false);
    ASSERT_TRUE(ctl) << error;
    EXPECT_EQ(ctl->states[0].clip, nullptr);
}

}  // namespace
}  // namespace sl
