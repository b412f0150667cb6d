// Watching a recording inside a running game: every speed, pause, step and scrub shows the run
// exactly as an uninterrupted replay has it at that frame, the player's own input and the
// viewer's cameras never reach the simulation, and leaving gives the live game back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Registry.h"
#include "engine/core/Random.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecording.h"
#include "engine/input/ReplayPlayer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/ReplaySession.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "tests/engine/EngineOptions.h"

// Pushes the ball while "up" is held, sideways by a random amount drawn at its start: a run
// that depends on the recorded input and on the recorded seed.
struct ReplayPusher : sl::Behaviour {
    float nudge = 0;
    void start() override {
        // Drawn once per scene start, so a replay under another seed would push the ball along
        // another path and fail the comparison.
        nudge = sl::Random::range(-3.0f, 3.0f);
        engine().prefs().setInt("pushed", 1);  // the run's own store, never the player's
    }
    void fixedUpdate() override {
        // Asks the engine's current input, which during a viewing is the recording's and not the
        // player's.
        if (!engine().input().getKey("up")) return;
        // Forward force 40 against at most 3 sideways: the ball's z shows that it was pushed, its
        // x which seed was drawn.
        if (auto* body = gameObject().getComponent<sl::RigidBody>()) body->addForce(sl::Vec3(nudge, 0, 40));
    }
};

SL_REGISTER_COMPONENT(ReplayPusher) { t.field("nudge", &ReplayPusher::nudge); }

namespace sl {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Exit = ReplaySession::Exit;

constexpr float kDt = 0.02f;
// 100 frames of 0.02 s make a run of 2 s, the range the scrub test seeks in.
constexpr int kRecordedFrames = 100;
const char* const kBodies[] = {"Ball", "Box0", "Box1", "Box2", "Box3", "Box4", "Box5"};

// Every moving body's position and rotation, as floats compared bit for bit.
std::vector<float> state(Engine& e) {
    // Seven floats per body in the order of kBodies, 49 in all; index 2 is therefore the Ball's z.
    std::vector<float> out;
    for (const char* name : kBodies) {
        GameObject* go = e.scene().find(name);
        // A missing body gives an empty vector, which cannot equal the 49 floats of a complete
        // state.
        if (!go) return {};
        const Vec3 p = go->transform().position();
        const Quat q = go->transform().rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
}

// Before each test the constructor plays and saves a run, then replays the file without
// interruption to fill `reference`. Tests then watch the same file in `viewer` and compare what it
// shows with `reference` at the same frame number.
class ReplaySessionTest : public ::testing::Test {
protected:
    ReplaySessionTest() {
        // Process id and test name keep tests that run in parallel out of each other's files.
        dir = fs::temp_directory_path() / ("stuntline-viewer-test-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        record();
        referenceRun();
    }
    ~ReplaySessionTest() override {
        // The engine goes before the directory that holds its data.
        viewer.reset();
        fs::remove_all(dir);
    }

    std::unique_ptr<Engine> makeEngine(const std::string& data, std::optional<uint64_t> firstSeed = {}) {
        EngineOptions o = headlessOptions(STUNTLINE_SOURCE_DIR "/tests/engine/content/replay");
        // A directory of its own for each name, so the recorded, reference and live engines do not
        // share stored prefs.
        o.dataDir = (dir / data).string();
        // A recording from another version is refused, so the engine that records and the one that
        // watches need the same label.
        o.versionLabel = "test";
        o.seed = 7;
        o.utcStart = 1.8e9;
        // Left empty when recording; the reference run passes the seed saved in the file, so that
        // ReplayPusher draws the same nudge again.
        o.firstSceneSeed = firstSeed;
        auto e = std::make_unique<Engine>(o);
        e->addSystem(std::make_unique<PhysicsWorld>(*e));
        return e;
    }

    // The run to watch: "up" held from frame 10 to 60, recorded by the engine as it played.
    void record() {
        auto e = makeEngine("recorded");
        ASSERT_TRUE(e->scenes().loadNow("Tumble"));
        double now = 0;
        for (int f = 0; f < kRecordedFrames; ++f) {
            // Called from within frame(), so `f` is the index of the frame being played. A key set
            // at f == 10 belongs to the eleventh frame, whose result is recorded[10] and
            // reference[11].
            e->pollInput = [&](float) {
                if (f == 10) e->input().setKey("up", true);
                if (f == 60) e->input().setKey("up", false);
            };
            e->frame(kDt, now += kDt);
            recorded.push_back(state(*e));
        }
        file = (dir / "run.json").string();
        ASSERT_TRUE(e->recorder().current().save(e->device(), file));
    }

    // The recording played in a new engine, frame by frame, as the command line's replay does.
    void referenceRun() {
        std::string error;
        auto rec = InputRecording::load(file, error);
        ASSERT_TRUE(rec) << error;
        // The seed comes from the file, not from the engine that recorded, so this also proves
        // that the file carries it.
        auto e = makeEngine("reference", rec->info["seed"].get<uint64_t>());
        // Before the scene loads, so that components find the recorded prefs when they start.
        ReplaySession::applyRecordedPrefs(*rec, e->prefs());
        auto player = ReplayPlayer::create(*rec, file, error);
        ASSERT_TRUE(player) << error;
        ASSERT_TRUE(e->scenes().loadNow("Tumble"));
        reference.push_back(state(*e));  // frame 0: the scene as loaded
        e->pollInput = [&](float) {
            // Feed first, then advance: the input belongs to the frame now being played, and the
            // loop below asks for the length of the one after it.
            player->feed(e->time().unscaledTime(), e->input(), {});
            player->advance();
        };
        while (!player->finished()) {
            // Frame lengths come from the recording, not from kDt.
            const float dt = player->nextFrameTime();
            e->frame(dt, e->time().unscaledTime() + dt);
            reference.push_back(state(*e));
        }
    }

    // The game that watches: a live lobby with the player's own settings.
    ReplaySession& startViewer(std::vector<Exit> exits = {{"BACK", "Lobby", {}}}) {
        // Replaces an earlier viewer, and with it the session returned before; a test that calls
        // this in a loop has to take the new reference each time.
        viewer = makeEngine("live");
        EXPECT_TRUE(viewer->scenes().loadNow("Lobby"));
        // Marks the player's own store: it must be out of sight during the viewing and back
        // afterwards.
        viewer->prefs().setInt("coins", 5);
        std::string error;
        EXPECT_TRUE(viewer->replays().watch(file, std::move(exits), "Ball", error)) << error;
        show(1);  // the viewing starts at the end of this frame
        // The replay now stands at frame 0, so at normal speed show(n) ends at frame n.
        EXPECT_TRUE(viewer->replays().viewing());
        return viewer->replays();
    }
    void show(int frames, float dt = kDt) {
        // `realNow` is the screen's clock; it runs on through pauses and seeks, whatever time the
        // recording shows.
        for (int i = 0; i < frames; ++i) viewer->frame(dt, realNow += dt);
    }
    ReplaySession& replays() { return viewer->replays(); }
    // The viewer's picture is the uninterrupted replay at the frame it shows.
    void expectExact(const char* what) {
        const size_t f = replays().frame();
        // Stops before the lookup if the session reports a frame beyond the reference run.
        ASSERT_LT(f, reference.size()) << what;
        EXPECT_EQ(state(*viewer), reference[f]) << what << ": frame " << f;
    }

    fs::path dir;
    std::string file;
    // Offset by one: recorded[f] is the state after frame f + 1, while reference[0] is the scene
    // as loaded, so reference[f + 1] matches recorded[f].
    std::vector<std::vector<float>> recorded, reference;
    std::unique_ptr<Engine> viewer;
    double realNow = 0;
};

TEST_F(ReplaySessionTest, TheRecordingReplaysAsItWasPlayed) {
    // 100 played frames and the loaded scene: 101 states.
    ASSERT_EQ(reference.size(), size_t(kRecordedFrames) + 1);
    for (int f = 0; f < kRecordedFrames; ++f) ASSERT_EQ(reference[size_t(f) + 1], recorded[size_t(f)]) << "frame " << f + 1;
    // Two runs in which nothing moved would also agree; this makes sure that the recorded key had
    // an effect.
    EXPECT_GT(std::abs(reference.back()[2] - reference.front()[2]), 0.5f) << "the ball was never pushed";
}

TEST_F(ReplaySessionTest, EachSpeedShowsTheFramesItsTimeAllowsAndTheSameRun) {
    struct Case {
        int speed;           // index into kSpeeds
        int displayFrames;   // screen frames of 0.02 s
        size_t shown;        // recorded frames of 0.02 s shown after them
    };
    // The speeds show 1/4, 1/2, 1, 2 and 4 recorded frames per screen frame: 8 at the slowest give
    // 2. In the last case 30 × 4 would be 120, but the run ends at 100.
    const Case cases[] = {{0, 8, 2}, {1, 6, 3}, {2, 5, 5}, {3, 5, 10}, {4, 5, 20}, {4, 30, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE("speed x" + std::to_string(ReplaySession::kSpeeds[size_t(c.speed)]));
        // A new viewer per case, so the count starts from frame 0.
        ReplaySession& r = startViewer();
        r.setSpeedIndex(c.speed);
        EXPECT_EQ(r.speed(), ReplaySession::kSpeeds[size_t(c.speed)]);
        show(c.displayFrames);
        EXPECT_EQ(r.frame(), c.shown);
        expectExact("played");
        // Reaching the end pauses the session without a call from the test.
        if (c.shown == r.frames()) {
            EXPECT_TRUE(r.paused()) << "the end is shown still";
        }
    }
}

TEST_F(ReplaySessionTest, PauseStopsTheClockAndStepsGoOneFrameEachWay) {
    ReplaySession& r = startViewer();
    // One recorded frame per screen frame, so `at` is 7.
    show(7);
    r.setPaused(true);
    const size_t at = r.frame();
    const double t = r.time();
    show(20);
    EXPECT_EQ(r.frame(), at);
    EXPECT_EQ(r.time(), t);
    expectExact("paused");

    // Steps are requests that the next engine frame carries out, also while paused: 7 becomes 8
    // here.
    r.step();
    show(1);
    EXPECT_EQ(r.frame(), at + 1);
    expectExact("a step");
    r.stepBack();
    // Two requests before a single frame must both count: from 8 back to 6, not to 7.
    r.stepBack();
    show(1);
    EXPECT_EQ(r.frame(), at - 1);
    expectExact("two steps back");
    EXPECT_TRUE(r.paused());

    r.setPaused(false);
    // Playing goes on from the frame stepped to: 6 + 3 = 9, which is at + 2.
    show(3);
    EXPECT_EQ(r.frame(), at + 2);
    expectExact("playing again");
}

TEST_F(ReplaySessionTest, ScrubbingAnywhereShowsTheUninterruptedRunThere) {
    ReplaySession& r = startViewer();
    // Paused, so the frame that carries out the seek does not also play on by one.
    r.setPaused(true);
    struct Case {
        double t;
        // The time divided by 0.02 and rounded to the nearest frame: 0.515 s is 25.75 and shows
        // 26, 0.505 s is 25.25 and shows 25. Times outside the run stop at its ends, 30 s at frame
        // 100 and -3 s at frame 0.
        size_t frame;
    };
    // Forward, back, to a time between two frames, past both ends.
    const Case cases[] = {{1.2, 60}, {0.4, 20}, {1.0, 50}, {0.515, 26}, {0.505, 25}, {0.5, 25}, {1.995, 100}, {30, 100}, {-3, 0}, {0.02, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("t = " + std::to_string(c.t));
        r.seek(c.t);
        show(1);
        EXPECT_EQ(r.frame(), c.frame);
        expectExact("scrubbed");
        EXPECT_TRUE(r.paused());
    }
}

TEST_F(ReplaySessionTest, ThePlayersInputAndTheViewersCamerasNeverReachTheRun) {
    ReplaySession& r = startViewer();
    // During a viewing the engine has two inputs: the live one takes the player's keys, the other
    // is what the simulation reads.
    ASSERT_NE(&viewer->liveInput(), &viewer->input());
    viewer->liveInput().setKey("up", true);  // the player holds up on the viewer
    Camera* cam = Camera::main(*viewer);
    ASSERT_NE(cam, nullptr);
    const ReplaySession::CameraMode modes[] = {ReplaySession::CameraMode::Orbit, ReplaySession::CameraMode::Free,
                                               ReplaySession::CameraMode::Follow};
    for (auto mode : modes) {
        r.setCamera(mode);
        EXPECT_EQ(r.camera(), mode);
        // Three modes of 25 frames reach frame 75, past the recorded release of "up", which the
        // checks after the loop need.
        show(25);
        expectExact("with the player's key held and a camera of the viewer");
    }
    ASSERT_GT(replays().frame(), 60u);
    // The live key is still down, so true here would mean that it had leaked into the run.
    EXPECT_FALSE(viewer->input().getKey("up")) << "the recording let go of up at frame 60; the player did not";
}

TEST_F(ReplaySessionTest, LeavingGivesTheLiveGameBackAndLoadsTheExitScene) {
    const std::string liveData = (dir / "live").string();
    bool before = false;
    ReplaySession& r = startViewer({{"BACK", "Lobby", {}},
                                    {"AGAIN", "Tumble", [&](EngineContext& e) {
                                         // Read inside the exit's action, to show that the
                                         // player's prefs are already back when it runs.
                                         before = e.prefs().getInt("coins") == 5;
                                         e.prefs().setInt("again", 1);
                                     }}});
    // Taken once the viewing has begun, so the ten replayed frames that follow must leave it
    // unchanged.
    const size_t liveFrames = viewer->recorder().current().frameTimes.size();
    show(10);
    EXPECT_EQ(viewer->recorder().current().frameTimes.size(), liveFrames)
        << "the live scene's recording ends where the viewing starts";
    // Written by ReplayPusher when the replayed scene started.
    EXPECT_EQ(viewer->prefs().getInt("pushed"), 1) << "the replay ran on the recorded store";
    EXPECT_FALSE(viewer->prefs().hasKey("coins"));
    EXPECT_NE(viewer->device().dataDir(), liveData) << "the replay writes nowhere near the player's files";
    // press() accepts the label; the switch back and the loading of the exit's scene happen in the
    // next frame.
    EXPECT_TRUE(r.press("AGAIN"));
    show(1);

    EXPECT_FALSE(r.active());
    EXPECT_TRUE(before) << "the exit's choice ran on the player's own store";
    EXPECT_EQ(viewer->scene().name(), "Tumble");
    EXPECT_EQ(viewer->prefs().getInt("coins"), 5);
    EXPECT_EQ(viewer->prefs().getInt("again"), 1);
    EXPECT_EQ(viewer->device().dataDir(), liveData);
    // One input again, so a key set on liveInput() now reaches ReplayPusher.
    EXPECT_EQ(&viewer->liveInput(), &viewer->input());
    // The scene is live again: the player's own key pushes the ball.
    GameObject* ball = viewer->scene().find("Ball");
    ASSERT_NE(ball, nullptr);
    const float z = ball->transform().position().z;
    viewer->pollInput = [&](float) { viewer->liveInput().setKey("up", true); };
    // 0.6 s of pushing, with the key set by the test and no recording involved.
    show(30);
    EXPECT_GT(ball->transform().position().z, z + 0.1f);
}

TEST_F(ReplaySessionTest, ARecordingThatCannotPlayHereIsRefusedAndTheGameGoesOn) {
    std::ifstream in(file);
    const Json good = Json::parse(in);
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*change)(Json&);
        const char* message;
    };
    const Case cases[] = {
        {"content", [](Json& j) { j["info"]["contentHash"] = "0000000000000000"; }, "recorded on other content"},
        {"version", [](Json& j) { j["info"]["version"] = "0.0.1"; }, "recorded by version '0.0.1'"},
        {"scene", [](Json& j) { j["info"]["scene"] = "Nowhere"; }, "no scene named 'Nowhere'"},
        {"frames", [](Json& j) { j["frames"] = Json::array(); }, "no frames"},
        {"broken", [](Json& j) { j = "not a recording"; }, "not a recording"},
    };
    viewer = makeEngine("live");
    ASSERT_TRUE(viewer->scenes().loadNow("Lobby"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes a fresh copy of the good recording, so a refusal has a single cause.
        Json bad = good;
        c.change(bad);
        const fs::path f = dir / (std::string(c.name) + ".json");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // watch() opens it.
        std::ofstream(f) << bad.dump();
        std::string error;
        EXPECT_FALSE(viewer->replays().watch(f.string(), {{"BACK", "Lobby", {}}}, "Ball", error));
        // The reason has to match too; a refusal on other grounds would not count.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find(f.filename().string()), std::string::npos) << "the error names the file: " << error;
        EXPECT_FALSE(viewer->replays().active());
    }
    std::string error;
    EXPECT_FALSE(viewer->replays().watch((dir / "missing.json").string(), {{"BACK", "Lobby", {}}}, "", error));
    // The recording itself is good here; it is refused for its empty list of exits.
    EXPECT_FALSE(viewer->replays().watch(file, {}, "", error)) << "no way back";
    // watch() takes effect at the end of a frame, so one has to pass to show that no refused
    // recording was left waiting to start.
    show(1);
    EXPECT_EQ(viewer->scene().name(), "Lobby");
    EXPECT_FALSE(viewer->replays().active());
}

}  // namespace
}  // namespace sl
