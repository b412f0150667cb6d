// Hostile and mistaken input to the real executable: every case must end in its documented
// exit code with a message naming the culprit, never a crash, a hang or a silent success.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RunExe.h"

namespace {

namespace fs = std::filesystem;
using scenario::Result;
using scenario::runExe;

// Runs the built game as a child process on bad command lines, content folders and scripts, and
// checks its exit code and printed message. Code 2 stands for a usage error, which includes a
// broken script, and code 3 for a content error. Each test gets its own temporary folder, named
// after the process and the test, which holds the content, scripts, player data and dumps it
// needs. Small builders produce the JSON, it is written to disk, and only then is the executable
// started. The folder is emptied before the test and deleted after it.
struct BadInputTest : ::testing::Test {
    BadInputTest() {
        dir = fs::temp_directory_path() /
              ("stuntline-bad-" + std::to_string(getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~BadInputTest() override { fs::remove_all(dir); }
    fs::path dir;
};

// One run of the executable and what it must answer. There is room for a single text, so a run
// whose output must name two things is listed twice.
struct Case {
    std::vector<std::string> args;
    int code;
    const char* text;  // must appear in the output
};

// The checks are non-fatal, so one failing case does not hide those after it.
void expectCases(const std::vector<Case>& cases, const std::string& exe = STUNTLINE_EXE) {
    for (const Case& c : cases) {
        std::string shown;
        // The brackets make empty arguments and leading spaces visible in a failure message.
        for (const auto& a : c.args) shown += "[" + a + "] ";
        SCOPED_TRACE(shown);
        Result r = runExe(exe, c.args);
        EXPECT_EQ(r.exitCode, c.code) << r.output;
        EXPECT_NE(r.output.find(c.text), std::string::npos) << r.output;
    }
}

TEST_F(BadInputTest, EveryNumberOnTheCommandLineIsFiniteAndInRange) {
    const std::string data = (dir / "data").string();
    const std::string shot = (dir / "s.png").string();
    // The values cover different ways to be wrong. 1e400 is beyond a double, while 1e-300 is
    // finite and positive yet still refused as a frame time. " 1" and "1s" must fail although a
    // lenient number parser would skip the space or stop at the letter. The screen sizes include
    // one with too many digits for a 32-bit integer and one with a minus sign.
    expectCases({
        {{"--frame-time", "nan"}, 2, "--frame-time needs a finite number"},
        {{"--frame-time", "1e-300", "--run-seconds", "1"}, 2, "--frame-time needs a finite number"},
        {{"--frame-time", "0"}, 2, "--frame-time"},
        {{"--run-seconds", "nan"}, 2, "--run-seconds needs a finite number"},
        {{"--run-seconds", "inf"}, 2, "--run-seconds"},
        {{"--run-seconds", "-inf"}, 2, "--run-seconds"},
        {{"--run-seconds", "1e300"}, 2, "--run-seconds"},
        {{"--run-seconds", "1e400"}, 2, "--run-seconds"},
        {{"--run-seconds", "-1"}, 2, "--run-seconds"},
        {{"--run-seconds", " 1"}, 2, "--run-seconds"},
        {{"--run-seconds", "1s"}, 2, "--run-seconds"},
        {{"--screenshot-at", "nan", shot}, 2, "--screenshot-at needs a finite number"},
        {{"--screenshot-at", "1", ""}, 2, "--screenshot-at needs a non-empty file name"},
        {{"--screenshot-at", "1"}, 2, "--screenshot-at needs 2 values"},
        {{"--dpi", "inf"}, 2, "--dpi needs a finite number"},
        {{"--dpi", "0"}, 2, "--dpi"},
        {{"--screen", "1x30000"}, 2, "--screen needs each side"},
        {{"--screen", "0x0"}, 2, "--screen"},
        {{"--screen", "8000x400"}, 2, "--screen the long side"},
        {{"--screen", "99999999999x480"}, 2, "--screen needs WIDTHxHEIGHT"},
        {{"--screen", "-800x480"}, 2, "--screen needs WIDTHxHEIGHT"},
    });
}

TEST_F(BadInputTest, EmptyNamesAndImpossibleCombinationsAreUsageErrors) {
    const std::string data = (dir / "data").string();
    expectCases({
        // An empty data directory would silently mean the player's real store.
        {{"--data-dir", "", "--headless", "--run-seconds", "0.1"}, 2, "--data-dir needs a non-empty DIR"},
        {{"--scene", ""}, 2, "--scene needs a non-empty NAME"},
        {{"--content", ""}, 2, "--content needs a non-empty DIR"},
        {{"--script", ""}, 2, "--script needs a non-empty FILE"},
        {{"--dump", ""}, 2, "--dump needs a non-empty FILE"},
        {{"--pref", "coins"}, 2, "--pref needs KEY=VALUE"},
        {{"--headless", "--data-dir", data, "--run-seconds", "1", "--screenshot-at", "0.5",
          (dir / "s.png").string()},
         2, "use --offscreen"},
    });
    // The refusal must come before any output is produced, so the screenshot file must not exist.
    EXPECT_FALSE(fs::exists(dir / "s.png"));
}

// A content folder made on the spot: files by relative path.
void writeFiles(const fs::path& root, const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, text] : files) {
        // Opening a stream does not create folders, so the parent has to be made first.
        fs::create_directories((root / name).parent_path());
        // Binary mode keeps the bytes of the fake image as given. The temporary stream closes at
        // the end of the statement, so the file is complete before the game reads it.
        std::ofstream(root / name, std::ios::binary) << text;
    }
}

// Each level opens an object and an array, so the JSON is nested twice as deep as the objects. A
// depth of 110 gives 223 levels inside a scene, shallow enough to parse, so the limit of 100
// objects answers; 6000 gives over 12000 and already fails as JSON.
std::string nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += R"({"name": "N", "children": [)";
    s += "{}";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s;
}

// Everything stays on one line, and the 13 characters before the object count toward reported
// columns. The overflow case expects column 86, the last character of its 1e400, so changing this
// prefix or its spacing moves that number.
std::string sceneWith(const std::string& object) { return R"({"objects": [)" + object + "]}"; }

// The default material is a valid one, so a scene that only passes a mesh can fail only on the
// mesh.
std::string meshObject(const std::string& mesh, const std::string& material = "materials/Ok") {
    return R"({"name": "Thing", "components": [{"type": "MeshRenderer", "mesh": ")" + mesh +
           R"(", "materials": [")" + material + R"("]}]})";
}

TEST_F(BadInputTest, BrokenContentIsAContentErrorNamingTheFileAndObject) {
    const fs::path content = dir / "content";
    // Starts with the eight-byte PNG signature and continues with junk, so it looks like a PNG by
    // its header but cannot be decoded.
    const std::string png = "\x89PNG\r\n\x1a\n garbage";
    // Each broken scene carries one mistake, and all share one folder. 1e400 is too large even for
    // a double and fails as JSON; 1e300 parses but does not fit a float, so the field check has to
    // catch it, as it does for a layer of 1e10, beyond a 32-bit integer. The scene Fine proves
    // that the folder and the shared material load, so the other failures are not caused by the
    // setup.
    writeFiles(content, {
        {"materials/Ok.json", R"({"color": [1, 0, 0, 1]})"},
        {"materials/Garbage.json", R"({"mainTexture": "textures/Garbage"})"},
        {"materials/Empty.json", R"({"mainTexture": "textures/Empty"})"},
        {"materials/Missing.json", R"({"mainTexture": "textures/Nowhere"})"},
        {"materials/Climbs.json", R"({"mainTexture": "../../outside"})"},
        {"textures/Garbage.png", png},
        {"textures/Empty.png", ""},
        {"scenes/Overflow.json",
         sceneWith(R"({"name": "A", "children": [{"name": "B", "transform": {"position": [1e400, 0, 0]}}]})")},
        {"scenes/TooBig.json", sceneWith(R"({"name": "A", "transform": {"position": [1e300, 0, 0]}})")},
        {"scenes/BadInt.json", sceneWith(R"({"name": "A", "layer": 1e10})")},
        {"scenes/BadCurve.json",
         sceneWith(R"({"name": "A", "components": [{"type": "ControlSettings", "TURN_CURVE_WHEEL": [{"t": 0, "v": 1, "in": "x"}]}]})")},
        {"scenes/DeepJson.json", sceneWith(nested(6000))},
        {"scenes/DeepObjects.json", sceneWith(nested(110))},
        {"scenes/Plane.json", sceneWith(meshObject("primitive:plane?subdivisions=50000"))},
        {"scenes/Terrain.json", sceneWith(meshObject("primitive:terrain?resolution=1000000"))},
        {"scenes/Cylinder.json", sceneWith(meshObject("primitive:cylinder?segments=30000000"))},
        {"scenes/Segments.json", sceneWith(meshObject("primitive:cylinder?segments=1e10"))},
        {"scenes/Fraction.json", sceneWith(meshObject("primitive:loop?segments=12.5"))},
        {"scenes/Huge.json", sceneWith(meshObject("primitive:box?size=1e30,1,1"))},
        {"scenes/Absolute.json", sceneWith(meshObject("primitive:box", "/etc/passwd"))},
        {"scenes/Climb.json", sceneWith(meshObject("primitive:box", "../../etc/passwd"))},
        {"scenes/TexClimb.json", sceneWith(meshObject("primitive:box", "materials/Climbs"))},
        {"scenes/GarbagePng.json", sceneWith(meshObject("primitive:box", "materials/Garbage"))},
        {"scenes/EmptyPng.json", sceneWith(meshObject("primitive:box", "materials/Empty"))},
        {"scenes/MissingPng.json", sceneWith(meshObject("primitive:box", "materials/Missing"))},
        {"scenes/Fine.json", sceneWith(meshObject("primitive:plane?subdivisions=8"))},
    });
    const std::string data = (dir / "data").string();
    // The short run time matters for the scene that loads, which would otherwise keep running.
    auto scene = [&](const char* name) {
        return std::vector<std::string>{"--headless", "--data-dir", data, "--content", content.string(),
                                        "--run-seconds", "0.1", "--scene", name};
    };
    // Errors are expected to name the whole chain: for TexClimb both the material that was asked
    // for and the texture path inside it, for GarbagePng both the material and the image file.
    expectCases({
        {scene("Overflow"), 3, "Overflow.json: line 1, column 86: A/B: not valid JSON"},
        {scene("TooBig"), 3, "TooBig.json: A field 'position'"},
        {scene("BadInt"), 3, "BadInt.json: A"},
        {scene("BadCurve"), 3, "BadCurve.json: A: component 'ControlSettings' field 'TURN_CURVE_WHEEL'"},
        {scene("DeepJson"), 3, "DeepJson.json: line 1, column"},
        {scene("DeepObjects"), 3, "objects nested deeper than 100 levels"},
        {scene("Plane"), 3, "Plane.json: Thing: component 'MeshRenderer' field 'mesh'"},
        {scene("Plane"), 3, "'subdivisions' must be within"},
        {scene("Terrain"), 3, "'resolution' must be within"},
        {scene("Cylinder"), 3, "'segments' must be within"},
        {scene("Segments"), 3, "'segments' must be within"},
        {scene("Fraction"), 3, "'segments' must be a whole number"},
        {scene("Huge"), 3, "'size' must be within"},
        {scene("Absolute"), 3, "asset '/etc/passwd': must be a path inside the content folder"},
        {scene("Climb"), 3, "Climb.json: Thing: component 'MeshRenderer' field 'materials'"},
        {scene("TexClimb"), 3, "asset 'materials/Climbs'"},
        {scene("TexClimb"), 3, "asset '../../outside': must be a path inside the content folder"},
        {scene("GarbagePng"), 3, "asset 'materials/Garbage'"},
        {scene("GarbagePng"), 3, "Garbage.png: not a readable PNG or JPEG"},
        {scene("EmptyPng"), 3, "Empty.png: no image data"},
        {scene("MissingPng"), 3, "asset 'textures/Nowhere'"},
        {scene("Fine"), 0, "Scene loaded: Fine"},
    });
}

TEST_F(BadInputTest, AnEmptyOrBrokenPlayerCarIsAContentErrorNamingThePrefab) {
    // The scene itself is valid; initCAR makes it load the player's car, so any error comes from
    // the prefab.
    const std::string race = sceneWith(
        R"({"name": "Start", "components": [{"type": "StartUp", "Scene": 0, "initCAR": true}]})");
    // The three prefabs fail at different stages: an empty object loads but lacks the needed
    // component, a cut-off text does not parse, and an unknown component type cannot be built.
    struct CarCase {
        std::string prefab;
        const char* text;
    } cases[] = {
        {"{}", "player car 'car/SmashCar0' has no CarPhysics"},
        {"{\"name\": ", "player car 'car/SmashCar0': "},
        {R"({"name": "Car", "components": [{"type": "NoSuchThing"}]})", "unknown component 'NoSuchThing'"},
    };
    for (const CarCase& c : cases) {
        SCOPED_TRACE(c.prefab);
        const fs::path content = dir / "content";
        // Writing replaces only the files it is given, so the folder is removed first to keep the
        // cases independent.
        fs::remove_all(content);
        writeFiles(content, {{"scenes/Race.json", race}, {"resources/car/SmashCar0.json", c.prefab}});
        Result r = runExe(STUNTLINE_EXE, {"--headless", "--data-dir", (dir / "data").string(), "--content",
                                          content.string(), "--run-seconds", "0.1", "--scene", "Race"});
        EXPECT_EQ(r.exitCode, 3) << r.output;
        EXPECT_NE(r.output.find(c.text), std::string::npos) << r.output;
        // Checked apart from the text because the message about the unknown component does not
        // itself name the car.
        EXPECT_NE(r.output.find("SmashCar0"), std::string::npos) << r.output;
    }
}

TEST_F(BadInputTest, ABrokenLevelFileIsAContentErrorNamingTheFileAndTheField) {
    const std::string scene = sceneWith(R"({"prefab": "levels/test/01", "name": "Level1"})");
    // The first level lacks both a piece's length and the race, and the piece must be reported.
    // The second adds the length, so the check gets as far as the missing race. The third is cut
    // off inside the array and fails while parsing.
    struct LevelCase {
        std::string level;
        const char* text;
    } cases[] = {
        {R"({"origin": [0, 0, 0], "pieces": [{"kit": "Straight", "at": [0, 0, 0]}]})",
         "01.json: pieces[0] (Straight): field 'length': missing"},
        {R"({"origin": [0, 0, 0], "pieces": [{"kit": "Straight", "at": [0, 0, 0], "length": 50}]})",
         "01.json: level: field 'race': missing"},
        {R"({"origin": [0, 0, 0], "pieces": [)", "01.json: line 1, column"},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.level);
        const fs::path content = dir / "content";
        fs::remove_all(content);
        // The prefab name maps straight to a path under the content folder, whereas the player's
        // car above is found under resources.
        writeFiles(content, {{"scenes/Level.json", scene}, {"levels/test/01.json", c.level}});
        Result r = runExe(STUNTLINE_EXE, {"--headless", "--data-dir", (dir / "data").string(), "--content",
                                          content.string(), "--run-seconds", "0.1", "--scene", "Level"});
        EXPECT_EQ(r.exitCode, 3) << r.output;
        EXPECT_NE(r.output.find(c.text), std::string::npos) << r.output;
        // The file name alone would not show who asked for the level, so the output must also give
        // the prefab name as the scene wrote it.
        EXPECT_NE(r.output.find("prefab 'levels/test/01'"), std::string::npos) << r.output;
    }
}

TEST_F(BadInputTest, ABrokenScriptIsAUsageErrorNamingTheScript) {
    const fs::path script = dir / "bad-script.json";
    const std::string data = (dir / "data").string();
    // The numbers fail at different limits: 1e400 does not fit a double and is a parse error,
    // 1e300 and 1e39 exceed a float's maximum of about 3.4e38, and a time of 1e30 fits both but is
    // still out of range. In the last case the brackets balance, so only their depth of 5000 is
    // wrong.
    struct ScriptCase {
        std::string text;
        const char* message;
    } cases[] = {
        {R"({"events": [{"t": 1e400, "key": "space", "down": true}]})", "bad-script.json: line 1, column"},
        {R"({"events": [{"t": 0, "touch": {"id": 0, "phase": "began", "x": 1e300, "y": 0}}]})",
         "bad-script.json: events[0]: 'touch.x'"},
        {R"({"events": [{"t": 0, "accel": [1e39, 0, 0]}]})", "bad-script.json: events[0]: 'accel'"},
        {R"({"events": [{"t": 1e30, "key": "space", "down": true}]})", "bad-script.json: events[0]: 't'"},
        {"{\"events\": " + std::string(5000, '[') + std::string(5000, ']') + "}", "nested deeper than 256"},
    };
    for (const ScriptCase& c : cases) {
        // Cut to 80 characters because the nested case is over 10000 long.
        SCOPED_TRACE(c.text.substr(0, 80));
        // All cases reuse one file name, so the old text must be truncated; a longer leftover
        // would otherwise trail behind a shorter script.
        std::ofstream(script, std::ios::binary | std::ios::trunc) << c.text;
        Result r = runExe(STUNTLINE_EXE, {"--headless", "--data-dir", data, "--script", script.string(),
                                          "--run-seconds", "0.1"});
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output.substr(0, 2000);
    }
}

TEST_F(BadInputTest, TheDumpIsValidJsonWhateverTheBytesAndLogLinesStayShort) {
    const fs::path script = dir / "click.json";
    const fs::path dump = dir / "dump.json";
    // A click on a path of 5 MB logs a warning that names it.
    std::ofstream(script, std::ios::binary)
        << R"({"events": [{"t": 0, "click": ")" << std::string(5'000'000, 'x') << R"("}]})";
    // The name mixes a valid two-byte UTF-8 letter with two bytes, FF and FE, that can never occur
    // in UTF-8.
    Result r = runExe(STUNTLINE_EXE, {"--headless", "--data-dir", (dir / "data").string(), "--script",
                                      script.string(), "--run-seconds", "0.1", "--pref",
                                      "string:PlayerName=caf\xC3\xA9 \xFF\xFE bad", "--dump",
                                      dump.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output.substr(0, 2000);
    std::ifstream in(dump, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad JSON gives a discarded value, which the next line turns into
    // a readable failure.
    nlohmann::json d = nlohmann::json::parse(text.str(), nullptr, false);
    ASSERT_FALSE(d.is_discarded()) << "the dump must be valid JSON";
    // The valid letter survives, and each of the two invalid bytes becomes its own replacement
    // character, EF BF BD.
    EXPECT_EQ(d["prefs"]["PlayerName"], "caf\xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBD bad");
    size_t longest = 0;
    for (const auto& line : d["log"]) longest = std::max(longest, line.get<std::string>().size());
    // The clicked path is 5,000,000 characters long, so a line under 2100 shows that the log cuts
    // it.
    EXPECT_LT(longest, 2100u);
    EXPECT_LT(r.output.size(), 100'000u) << "stderr carries the cut lines too";
    // No temporary file is left beside the dump.
    int files = 0;
    // rfind with position 0 matches only at the start of the name, and each match adds 1. The dump
    // itself is counted, so 1 means nothing else beginning with "dump" was left.
    for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename().string().rfind("dump", 0) == 0;
    EXPECT_EQ(files, 1);
}

TEST_F(BadInputTest, PlayScriptWithoutADisplaySaysWhatToUse) {
    // The prefix removes the display variables from the child's environment, so the result is the
    // same on a desktop as on a machine without a screen.
    Result r = runExe(STUNTLINE_SOURCE_DIR "/scripts/play.sh", {},
                      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    // This is the launch script's own exit code, distinct from the 2 and 3 that the game uses.
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("xvfb-run"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("--offscreen"), std::string::npos) << r.output;
}

}  // namespace
