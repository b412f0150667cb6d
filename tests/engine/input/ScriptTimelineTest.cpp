/*
 * Checks two halves of input scripting: turning JSON text into a list of timed events, and playing
 * that list into Input frame by frame. Parsing tests hand text to Timeline::parse and inspect
 * either the events or the error message. Playback tests go through ScriptRun, which holds the
 * timeline, an Input, the clicks received so far and the clock, so state carries over from one
 * frame to the next within a test. The clock moves at the end of a frame, so assertions after
 * frame() describe the time t had before that call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptTimeline.h"

namespace sl {
namespace {

namespace fs = std::filesystem;
using Timeline = ScriptTimeline;

// Kept as a double so that the summed clock picks up the rounding the edge test depends on; it is
// narrowed to float just for Input::update.
constexpr double kDt = 0.02;

// Uses EXPECT because gtest's ASSERT macros need a function returning void. A failed parse
// therefore yields an empty timeline and the test carries on, which is why callers check sizes
// before indexing.
Timeline parseOrFail(const std::string& text) {
    std::string error;
    auto timeline = Timeline::parse(text, "s.json", error);
    EXPECT_TRUE(timeline) << error;
    return timeline ? *timeline : Timeline{};
}

// Runs frames the way the engine does: time summed frame by frame, the script applied between
// the frame's events and its update.
class ScriptRun {
  public:
    explicit ScriptRun(const std::string& text) : timeline(parseOrFail(text)) {}

    void frame() {
        input.beginFrame();
        // Applied after beginFrame and before update, so a scripted press counts as new in this
        // same frame. Clicks bypass Input and arrive through the callback, which records them in
        // order.
        timeline.apply(t, input, [&](const std::string& path) { clicks.push_back(path); });
        input.update(static_cast<float>(kDt));
        // Advancing last makes the first frame run at t = 0, so events stamped 0 are applied by
        // the first call.
        t += kDt;
    }
    // The end is exclusive: framesUntil(0.2) runs the frames at 0 to 0.18 and leaves the one at
    // 0.2 to the caller. Without the 1e-9 margin, a summed clock of 0.19999999999999998 would
    // still count as less than 0.2 and one frame too many would run.
    void framesUntil(double end) {
        while (t < end - 1e-9) frame();
    }

    Timeline timeline;
    Input input;
    std::vector<std::string> clicks;
    double t = 0;
};

TEST(ScriptTimeline, ParsesEveryEventKind) {
    Timeline timeline = parseOrFail(R"({"comment": "all kinds", "events": [
        {"t": 0.5, "key": "Space", "down": true},
        {"t": 1, "axis": "Vertical", "value": -0.5},
        {"t": 2, "touch": {"id": 0, "phase": "began", "x": 100, "y": 50}},
        {"t": 2, "touch": {"id": 0, "phase": "cancelled"}},
        {"t": 3, "accel": [0.3, 0, -1]},
        {"t": 4, "click": "CanvasMenu/BtStory"},
        {"t": 5, "mouse": {"x": 10, "y": 20, "button": "right", "down": true}},
        {"t": 6, "mouse": {"button": 2, "down": false}},
        {"t": 7, "key": "gamepad a", "down": false, "comment": "pads too"}
    ]})");
    const auto& ev = timeline.events();
    // ASSERT stops the test before the indexing below could run past the end of a short list.
    ASSERT_EQ(ev.size(), 9u);

    // std::get throws if the variant holds another alternative, so each of these lines also checks
    // the event kind.
    auto key = std::get<Timeline::KeyEvent>(ev[0].action);
    EXPECT_EQ(ev[0].t, 0.5);
    EXPECT_EQ(key.key, "space");  // stored lower-case, as Input names keys
    EXPECT_TRUE(key.down);

    auto axis = std::get<Timeline::AxisEvent>(ev[1].action);
    // Axis names keep their case, unlike key names.
    EXPECT_EQ(axis.axis, "Vertical");
    EXPECT_EQ(axis.value, -0.5f);

    auto began = std::get<Timeline::TouchEvent>(ev[2].action);
    EXPECT_EQ(began.id, 0);
    EXPECT_EQ(began.phase, TouchPhase::Began);
    // The position is optional, and comparing it with a Vec2 is true just when it is set and
    // equal.
    EXPECT_EQ(began.position, Vec2(100, 50));
    // Scripts spell the phase with two l's while the enum has one. This event shares t = 2 with
    // the one before it: equal times are accepted and file order is kept.
    auto cancelled = std::get<Timeline::TouchEvent>(ev[3].action);
    EXPECT_EQ(cancelled.phase, TouchPhase::Canceled);
    // A cancelled touch may leave out x and y, and that must stay distinguishable from a position
    // of (0, 0).
    EXPECT_FALSE(cancelled.position);

    EXPECT_EQ(std::get<Timeline::AccelEvent>(ev[4].action).g, Vec3(0.3f, 0, -1));
    EXPECT_EQ(std::get<Timeline::ClickEvent>(ev[5].action).path, "CanvasMenu/BtStory");

    auto mouse = std::get<Timeline::MouseEvent>(ev[6].action);
    EXPECT_EQ(mouse.position, Vec2(10, 20));
    // The name "right" maps to index 1. The next mouse event gives its button as the number 2,
    // which is stored unchanged.
    EXPECT_EQ(mouse.button, 1);
    EXPECT_TRUE(mouse.down);
    auto middle = std::get<Timeline::MouseEvent>(ev[7].action);
    EXPECT_FALSE(middle.position);
    EXPECT_EQ(middle.button, 2);

    EXPECT_EQ(std::get<Timeline::KeyEvent>(ev[8].action).key, "gamepad a");
    // Parsing applies nothing, so a timeline with events is unfinished until playback has gone
    // past them, while an empty one is finished from the start.
    EXPECT_FALSE(timeline.finished());

    EXPECT_TRUE(parseOrFail(R"({"events": []})").finished());
}

// Each case pairs a bad script with fragments its error must contain. Matching fragments instead
// of whole messages leaves the wording free to change as long as the file, the event index and the
// field are still named.
TEST(ScriptTimeline, BrokenFilesNameTheFileTheEventAndTheField) {
    struct Case {
        std::string text;
        std::vector<std::string> expected;  // parts of the message
    };
    // Puts the body after a valid click at t = 0, so the faulty event has index 1. A parser that
    // reported index 0 regardless would fail here. The body's own t must not be negative, or the
    // time check would fire before the fault under test.
    auto event = [](const std::string& body) {
        return R"({"events": [{"t": 0, "click": "A"}, )" + body + "]}";
    };
    // Runs from faults in the file as a whole, through event times, to the fields of each kind.
    // Misspelt names such as 'dwon' and 'spcae' have to be errors: if they were skipped, a script
    // would play back without the input its writer intended.
    const std::vector<Case> cases = {
        {"{\"events\": [", {"s.json: ", "not valid JSON"}},
        {"[1, 2]", {"s.json: ", "'events' array"}},
        {R"({"events": {}})", {"s.json: ", "'events' must be an array"}},
        {R"({"events": [], "speed": 2})", {"s.json: ", "unknown field 'speed'"}},
        {R"({"events": [3]})", {"s.json: events[0]: ", "must be an object"}},
        {R"({"events": [{"key": "a", "down": true}]})", {"events[0]: ", "'t' is missing"}},
        {R"({"events": [{"t": "soon", "key": "a", "down": true}]})", {"'t' must be a number"}},
        {R"({"events": [{"t": -1, "key": "a", "down": true}]})", {"events[0]: ", "negative"}},
        {R"({"events": [{"t": 2, "click": "A"}, {"t": 1, "click": "B"}]})",
         {"s.json: events[1]: ", "'t' 1 is earlier", "2"}},
        {event(R"({"t": 1})"), {"s.json: events[1]: ", "no event kind"}},
        {event(R"({"t": 1, "key": "a", "down": true, "click": "B"})"),
         {"events[1]: ", "more than one event kind", "key", "click"}},
        {event(R"({"t": 1, "key": "a", "down": true, "dwon": false})"),
         {"events[1]: ", "unknown field 'dwon'"}},
        {event(R"({"t": 1, "key": "spcae", "down": true})"),
         {"events[1]: ", "unknown key name 'spcae'"}},
        {event(R"({"t": 1, "key": "gamepad z", "down": true})"), {"unknown key name 'gamepad z'"}},
        {event(R"({"t": 1, "key": "", "down": true})"), {"'key' must be a non-empty"}},
        {event(R"({"t": 1, "key": "a"})"), {"events[1]: ", "'down' is missing"}},
        {event(R"({"t": 1, "key": "a", "down": 1})"), {"'down' must be true or false"}},
        {event(R"({"t": 1, "axis": "Vertical"})"), {"'value' is missing"}},
        {event(R"({"t": 1, "axis": "Vertical", "value": 1.5})"), {"1.5", "-1..1"}},
        {event(R"({"t": 1, "touch": {"id": 0, "phase": "x", "x": 1, "y": 1}})"),
         {"s.json: events[1]: unknown touch phase 'x'"}},
        {event(R"({"t": 1, "touch": {"phase": "began", "x": 1, "y": 1}})"),
         {"'touch.id' is missing"}},
        {event(R"({"t": 1, "touch": {"id": -1, "phase": "began", "x": 1, "y": 1}})"),
         {"'touch.id' must be a whole number"}},
        {event(R"({"t": 1, "touch": {"id": 0.5, "phase": "began", "x": 1, "y": 1}})"),
         {"'touch.id' must be a whole number"}},
        {event(R"({"t": 1, "touch": {"id": 0, "phase": "moved"}})"),
         {"'moved' needs 'touch.x' and 'touch.y'"}},
        {event(R"({"t": 1, "touch": {"id": 0, "phase": "ended", "x": 3}})"),
         {"'touch.y' is missing"}},
        {event(R"({"t": 1, "touch": {"id": 0, "phase": "began", "x": 1, "y": 1, "z": 0}})"),
         {"unknown field 'touch.z'"}},
        {event(R"({"t": 1, "touch": [0]})"), {"'touch' must be an object"}},
        {event(R"({"t": 1, "accel": [0, 1]})"), {"'accel' must be an array of three"}},
        {event(R"({"t": 1, "accel": [0, "1", 2]})"), {"'accel' must be an array"}},
        {event(R"({"t": 1, "click": 4})"), {"'click' must be a non-empty string"}},
        {event(R"({"t": 1, "mouse": {}})"), {"'mouse' needs x and y, or button and down"}},
        {event(R"({"t": 1, "mouse": {"button": "left"}})"), {"'mouse.down' is missing"}},
        {event(R"({"t": 1, "mouse": {"button": "thumb", "down": true}})"),
         {"unknown mouse button 'thumb'"}},
        {event(R"({"t": 1, "mouse": {"button": 9, "down": true}})"), {"'mouse.button' must be"}},
        {event(R"({"t": 1, "mouse": {"x": "10", "y": 2}})"), {"'mouse.x' must be a number"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh for each case, so text left by an earlier failure cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(Timeline::parse(c.text, "s.json", error));
        for (const std::string& part : c.expected)
            EXPECT_NE(error.find(part), std::string::npos) << "message: " << error;
    }
}

TEST(ScriptTimeline, KeyEdgesLastExactlyOneFrameOnSummedFrameTimes) {
    // Summed 0.02 s frames reach 0.19999999999999998 and 0.25999999999999995 on the frames
    // meant for 0.2 and 0.26: the tolerance must still land the events there.
    ScriptRun run(R"({"events": [{"t": 0.2, "key": "space", "down": true},
                                 {"t": 0.26, "key": "space", "down": false}]})");
    // Runs ten frames, at 0 to 0.18, and stops just short of the press.
    run.framesUntil(0.2);
    EXPECT_FALSE(run.input.getKey("space"));
    run.frame();  // the frame at t = 0.2
    EXPECT_TRUE(run.input.getKeyDown("space"));
    // The scripted key also drives the named button bound to it, so scripts reach game code that
    // asks for "Brake".
    EXPECT_TRUE(run.input.getButtonDown("Brake"));
    run.frame();
    // The press edge is gone one frame later although the key is still held.
    EXPECT_FALSE(run.input.getKeyDown("space"));
    EXPECT_TRUE(run.input.getKey("space"));

    // The clock stands at 0.24 here, so this runs a single frame; the release is still pending
    // after it.
    run.framesUntil(0.26);
    EXPECT_FALSE(run.input.getKeyUp("space"));
    EXPECT_FALSE(run.timeline.finished());
    run.frame();  // t = 0.26
    EXPECT_TRUE(run.input.getKeyUp("space"));
    EXPECT_TRUE(run.timeline.finished());
    run.frame();
    EXPECT_FALSE(run.input.getKeyUp("space"));
    EXPECT_FALSE(run.input.getKey("space"));
}

TEST(ScriptTimeline, TouchBeganMovedEndedAcrossFrames) {
    ScriptRun run(R"({"events": [
        {"t": 0, "touch": {"id": 2, "phase": "began", "x": 100, "y": 50}},
        {"t": 0.04, "touch": {"id": 2, "phase": "moved", "x": 130, "y": 70}},
        {"t": 0.06, "touch": {"id": 2, "phase": "stationary"}},
        {"t": 0.08, "touch": {"id": 2, "phase": "ended"}}]})");
    struct Expect {
        TouchPhase phase;
        Vec2 position, delta;
    };
    // One row per frame, at 0, 0.02, 0.04, 0.06 and 0.08. The second row has no event of its own:
    // a finger that is down and gets no news becomes stationary. The move from (100, 50) to (130,
    // 70) gives the delta (30, 20), and the next frame resets it to zero.
    const Expect frames[] = {
        {TouchPhase::Began, {100, 50}, {0, 0}},   {TouchPhase::Stationary, {100, 50}, {0, 0}},
        {TouchPhase::Moved, {130, 70}, {30, 20}}, {TouchPhase::Stationary, {130, 70}, {0, 0}},
        {TouchPhase::Ended, {130, 70}, {0, 0}},  // lifted where it was
    };
    for (const Expect& e : frames) {
        run.frame();
        // The clock has already advanced, so the trace shows the time after the frame: 0.02 for
        // the first row.
        SCOPED_TRACE(run.t);
        ASSERT_EQ(run.input.touchCount(), 1);
        const Touch& touch = run.input.touch(0);
        // The script's id is passed through as the finger id, while touch(0) is just a position in
        // the list.
        EXPECT_EQ(touch.fingerId, 2);
        EXPECT_EQ(touch.phase, e.phase);
        EXPECT_EQ(touch.position, e.position);
        EXPECT_EQ(touch.deltaPosition, e.delta);
    }
    // An ended touch stays listed for the frame in which it ends and is gone in the next.
    run.frame();
    EXPECT_EQ(run.input.touchCount(), 0);
}

TEST(ScriptTimeline, AxisEventOverridesTheAxisRawUntilTheNextOne) {
    ScriptRun run(R"({"events": [{"t": 0, "axis": "Vertical", "value": 1},
                                 {"t": 0, "key": "down", "down": true},
                                 {"t": 0.1, "axis": "Vertical", "value": -0.25}]})");
    run.frame();
    EXPECT_EQ(run.input.getAxis("Vertical"), 1);  // no ramp, and the key does not count
    // The override set at t = 0 holds through the frames at 0.02 to 0.08, which carry no axis
    // event.
    run.framesUntil(0.1);
    EXPECT_EQ(run.input.getAxis("Vertical"), 1);
    run.frame();
    // Jumps from 1 to -0.25 in a single frame, so the smoothed value equals the raw one while a
    // script drives the axis.
    EXPECT_EQ(run.input.getAxis("Vertical"), -0.25f);
    EXPECT_EQ(run.input.getAxisRaw("Vertical"), -0.25f);
}

TEST(ScriptTimeline, MouseAccelAndClicksReachInputAndTheCallback) {
    ScriptRun run(R"({"events": [
        {"t": 0, "mouse": {"x": 10, "y": 20, "button": "left", "down": true}},
        {"t": 0, "accel": [0.3, 0, -1]},
        {"t": 0, "click": "CanvasMenu/BtStory"},
        {"t": 0.02, "mouse": {"x": 15, "y": 20}},
        {"t": 0.04, "mouse": {"button": "left", "down": false}}]})");
    // Has to be on before the first frame, since the press at t = 0 is what starts the emulated
    // touch.
    run.input.setEmulateTouchWithMouse(true);  // as with --touch
    run.frame();
    EXPECT_EQ(run.input.mousePosition(), Vec2(10, 20));  // script positions are bottom-left
    EXPECT_TRUE(run.input.getMouseButtonDown(0));
    EXPECT_EQ(run.input.acceleration(), Vec3(0.3f, 0, -1));
    EXPECT_EQ(run.clicks, std::vector<std::string>{"CanvasMenu/BtStory"});
    ASSERT_EQ(run.input.touchCount(), 1);
    EXPECT_EQ(run.input.touch(0).phase, TouchPhase::Began);

    run.frame();
    // The pointer went from x = 10 to x = 15 with the button held, which the emulated finger
    // reports as a move of 5.
    EXPECT_EQ(run.input.touch(0).deltaPosition, Vec2(5, 0));
    run.frame();
    EXPECT_TRUE(run.input.getMouseButtonUp(0));
    EXPECT_EQ(run.input.mousePosition(), Vec2(15, 20));  // kept: the event gave no position
    EXPECT_EQ(run.input.touch(0).phase, TouchPhase::Ended);
    // Two more frames have run since the click, and it was not delivered again.
    EXPECT_EQ(run.clicks.size(), 1u);
}

TEST(ScriptTimeline, EventsThatCannotApplyWarnWithTheirIndexAndGoOn) {
    // Log is shared by the whole process: quiet mode still records lines, and clearing them keeps
    // earlier tests' output out of the search below.
    Log::setQuiet(true);
    Log::clearLines();
    // Both bad events pass the parser. Unlike key names, axis names are looked up when the event
    // is applied, and whether a finger is down depends on the state at that moment. The valid key
    // comes last, so it arrives just if playback goes on past the others.
    ScriptRun run(R"({"events": [{"t": 0, "axis": "Sideways", "value": 1},
                                 {"t": 0, "touch": {"id": 5, "phase": "moved", "x": 1, "y": 1}},
                                 {"t": 0, "key": "a", "down": true}]})");
    run.frame();
    Log::setQuiet(false);
    EXPECT_TRUE(run.input.getKey("a"));  // the bad events did not stop the rest
    // Skipped events count as consumed; otherwise the timeline would never finish.
    EXPECT_TRUE(run.timeline.finished());
    std::string log;
    for (const std::string& line : Log::lines()) log += line + "\n";
    EXPECT_NE(log.find("s.json: events[0]: no axis named 'Sideways'"), std::string::npos) << log;
    EXPECT_NE(log.find("s.json: events[1]: finger 5 is not down"), std::string::npos) << log;
}

TEST(ScriptTimeline, LoadReadsAFileAndNamesAMissingOne) {
    fs::path dir =
        fs::temp_directory_path() /
        ("stuntline-script-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that stopped early, for instance at the ASSERT below, may have left
    // behind.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "demo.json").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before load
    // opens the file.
    std::ofstream(path) << R"({"events": [{"t": 1, "touch": {"id": 0, "phase": "bogus"}}]})";

    std::string error;
    EXPECT_FALSE(Timeline::load(path, error));
    // load uses the path it was given as the prefix, in the place where parse puts its file name
    // argument.
    EXPECT_NE(error.find(path + ": events[0]: unknown touch phase 'bogus'"), std::string::npos)
        << error;

    // Opening for output truncates, so the bad script is replaced and not appended to.
    std::ofstream(path) << R"({"events": [{"t": 1, "click": "A"}]})";
    // error still holds the earlier message here, so success is judged by the returned value.
    auto timeline = Timeline::load(path, error);
    ASSERT_TRUE(timeline) << error;
    EXPECT_EQ(timeline->fileName(), path);
    EXPECT_EQ(timeline->events().size(), 1u);

    const std::string missing = (dir / "missing.json").string();
    EXPECT_FALSE(Timeline::load(missing, error));
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sl
