// Level files: a small level built into its object tree (pieces on the grid, the race and its
// racing line in world space), and broken files that fail naming the file and the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "game/missions/LevelBuilder.h"
#include "game/missions/MovingPlatform.h"

namespace {

using Json = nlohmann::json;

// Two straights with a kicker, a jump and a landing; one checkpoint after the gap.
Json smallLevel() {
    // Positions are grid cells from the origin, so the kicker that starts at z 44 with length 16
    // has its lip at 60, where the first deck ends, and the gap runs on to 80. The tests below
    // edit this JSON by index, for example pieces[4] or zones[1], so reordering an array changes
    // what they break.
    return Json::parse(R"({
      "name": "Test",
      "origin": [10, 40, -100],
      "pieces": [
        {"kit": "Straight", "at": [0, 0, 0], "length": 60, "startWall": true},
        {"kit": "Kicker", "at": [0, 0, 44], "length": 16, "rise": 4},
        {"kit": "Straight", "at": [0, 0, 80], "length": 40, "endWall": true},
        {"kit": "Landing", "at": [0, 0, 80], "length": 20, "rise": 4},
        {"kit": "Straight", "at": [20, 6, 0], "rot": 1, "length": 30},
        {"kit": "Gate", "at": [0, 0, 12]}
      ],
      "race": {
        "start": [0, 0, 14],
        "finish": {"at": [0, 0, 110]},
        "checkpoints": [{"at": [0, 0, 5]}, {"at": [0, 0, 90], "spawn": [0, 0, 84], "noNitro": true}],
        "pickups": [{"kind": "Time", "at": [1.5, 0, 30]}, {"kind": "Nos", "at": [0, 0, 100]}],
        "zones": [{"kind": "DeadZone", "at": [0, -60, 60], "size": [100, 10, 200]},
                  {"kind": "Speed", "at": [0, 0, 20], "size": [13, 10, 24]}],
        "line": {"points": [[0, 0, 5], [0, 0, 60], [0, 0, 80], [0, 0, 112]], "speed": 180,
                 "speeds": [0, 150], "nitro": [[0, 1]], "authorTime": 7.5}
      }
    })");
}

// Searches depth first, the object itself before its children, and gives the first match, so a
// name used twice finds the earlier one. The pointer leads into the tree passed in and holds only
// while that tree lives unchanged; null means no such name.
const Json* find(const Json& o, const std::string& name) {
    if (o.value("name", "") == name) return &o;
    if (o.contains("children"))
        for (const auto& c : o["children"])
            if (const Json* f = find(c, name)) return f;
    return nullptr;
}
// Looks only at the object's own components, not at its children's, and takes the first of the
// type. Null is a result the tests rely on too: it is how they show that CP1 has no collider.
const Json* componentOf(const Json& o, const std::string& type) {
    // The const operator[] must not be given a key that is absent, hence the contains check before
    // it.
    if (o.contains("components"))
        for (const auto& c : o["components"])
            if (c.value("type", "") == type) return &c;
    return nullptr;
}
// Numbers are read as float so that they compare exactly with literals such as 1.4f: a stored
// double 1.4 narrows to that same float.
std::vector<float> vec(const Json& j) { return j.get<std::vector<float>>(); }

TEST(LevelBuilderTest, PiecesSitOnTheGridAndTheRaceAndLineAreInWorldSpace) {
    Json out;
    std::string error;
    // Fatal on failure, since the rest of the test reads the tree that Build fills in.
    ASSERT_TRUE(LevelBuilder::Build(smallLevel(), "levels/test/01.json", out, error)) << error;
    EXPECT_EQ(out["name"], "Test");

    // Grid cells are metres from the origin, height steps half metres.
    const Json* deck = find(out, "Straight1");
    // ASSERT, because the next line dereferences the pointer. A piece is named by its kit and its
    // place in the array counted from one, so pieces[0] is Straight1 and pieces[4] is Straight5.
    ASSERT_NE(deck, nullptr);
    EXPECT_EQ(vec(deck->at("transform")["position"]), (std::vector<float>{10, 40, -100}));
    const Json* turned = find(out, "Straight5");
    ASSERT_NE(turned, nullptr);
    // The cell [20, 6, 0] becomes x 10 + 20 = 30 and y 40 + 6 * 0.5 = 43, while z stays at the
    // origin's -100.
    EXPECT_EQ(vec(turned->at("transform")["position"]), (std::vector<float>{30, 43, -100}));
    // One step of rot is a quarter turn about the vertical axis, so rot 1 gives a yaw of 90
    // degrees.
    EXPECT_EQ(vec(turned->at("transform")["euler"]), (std::vector<float>{0, 90, 0}));
    // A 60 m straight: one collider the length of the deck, its top face on the anchor.
    const Json* col = find(*deck, "Collider");
    ASSERT_NE(col, nullptr);
    EXPECT_EQ(vec((*componentOf(*col, "BoxCollider"))["size"]), (std::vector<float>{14, 1.4f, 60}));
    // The box is placed by its centre: half of its 1.4 m thickness down puts the top face at y 0,
    // and half of its 60 m length on makes it begin at the anchor.
    EXPECT_EQ(vec(col->at("transform")["position"]), (std::vector<float>{0, -0.7f, 30}));
    EXPECT_NE(find(*deck, "StartWall"), nullptr);
    // This piece asks only for startWall, so a wall at the far end would mean the two flags are
    // mixed up.
    EXPECT_EQ(find(*deck, "EndWall"), nullptr);

    // The kicker's middle sits half its rise up and half its length on; the landing faces back.
    const Json* kicker = find(out, "Kicker2");
    ASSERT_NE(kicker, nullptr);
    // Worked out: y is 40 + 4 / 2 = 42 and z is -100 + 44 + 16 / 2 = -48.
    EXPECT_EQ(vec(kicker->at("transform")["position"]), (std::vector<float>{10, 42, -48}));
    // A piece that is not turned leaves the euler key out instead of writing zeros, so readers of
    // the tree need a default for it.
    EXPECT_EQ(kicker->at("transform").count("euler"), 0u);
    const Json* landing = find(out, "Landing4");
    ASSERT_NE(landing, nullptr);
    // The level file gives this piece no rot, so the half turn comes from the kind of piece alone.
    EXPECT_EQ(vec(landing->at("transform")["euler"]), (std::vector<float>{0, 180, 0}));
    // The slope collider's top face is the slope: its far end (the lip) at the full rise.
    const Json* slope = find(*kicker, "Slope");
    ASSERT_NE(slope, nullptr);
    // A slope that climbs along +z has a negative pitch, so the sign is flipped before the tangent
    // is taken. Rise 4 over length 16 is a tangent of 0.25, about 14 degrees.
    const float tilt = -slope->at("transform")["euler"][0].get<float>() * 3.14159265f / 180;
    // The box runs along the slope, not along the ground, so its length is the hypotenuse: the
    // root of 16 * 16 + 4 * 4, about 16.49. A box of length 16 would stop short of the lip.
    const float hyp = (*componentOf(*slope, "BoxCollider"))["size"][2].get<float>();
    EXPECT_NEAR(std::tan(tilt), 4.0f / 16.0f, 1e-3f);
    EXPECT_NEAR(hyp, std::hypot(16.0f, 4.0f), 1e-3f);

    const Json* race = find(out, "Race");
    ASSERT_NE(race, nullptr);
    EXPECT_NE(componentOf(*race, "MissionSmash"), nullptr);
    const Json* cp1 = find(*race, "CP1");
    const Json* cp2 = find(*race, "CP2");
    ASSERT_TRUE(cp1 && cp2);
    // Checkpoints are numbered from one in file order, and the file's noNitro flag arrives as
    // NoNos.
    EXPECT_EQ((*componentOf(*cp2, "CheckpointSmash"))["CP"], 2);
    EXPECT_EQ((*componentOf(*cp2, "CheckpointSmash"))["NoNos"], true);
    EXPECT_EQ(componentOf(*cp1, "BoxCollider"), nullptr) << "the start has no gate";
    EXPECT_NE(componentOf(*cp2, "BoxCollider"), nullptr);
    // Checkpoints under the race hold world positions: z is -100 + 90 = -10. The story level test
    // relies on this when it compares them with the racing line directly.
    EXPECT_EQ(vec(cp2->at("transform")["position"]), (std::vector<float>{10, 40, -10}));
    // The spawn is a child of its checkpoint, so the file's z 84 is stored relative to the gate at
    // 90, which gives -6.
    EXPECT_EQ(vec(find(*cp2, "Spawn")->at("transform")["position"]), (std::vector<float>{0, 0, -6}));
    EXPECT_EQ(find(*cp2, "Marker")->at("prefab"), "kit/CheckpointNoNitro");
    EXPECT_EQ(find(*race, "BonusTime1")->at("prefab"), "kit/BonusTime");
    // Unlike pieces, pick-ups may stand between grid cells, here at x 1.5. They are also raised
    // 1.3 m over the given height, so 40 becomes 41.3.
    EXPECT_EQ(vec(find(*race, "BonusTime1")->at("transform")["position"]), (std::vector<float>{11.5f, 41.3f, -70}));
    EXPECT_EQ(find(*race, "DeadZone1")->at("tag"), "DeadZone");
    EXPECT_NE(find(*race, "StartLine"), nullptr);
    // Searched from the root, because the finish line stands beside the race and not below it.
    const Json* finish = find(out, "FinishLine");
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(find(*finish, "FinishGT")->at("tag"), "FinishGT");

    const Json& line = *componentOf(*race, "RacingLine");
    EXPECT_EQ(vec(line["points"][1]), (std::vector<float>{10, 40.5f, -40})) << "0.5 m over the deck";
    // The file gives two speeds for four points; points 2 and 3 take the line's general speed of
    // 180. The list must end up as long as the list of points.
    EXPECT_EQ(vec(line["speeds"]), (std::vector<float>{0, 150, 180, 180})) << "speeds, then the default";
    // Each [from, to] pair of the file is split over two parallel arrays, so entry i of nitroFrom
    // belongs to entry i of nitroTo.
    EXPECT_EQ(line["nitroFrom"], Json::array({0}));
    EXPECT_EQ(line["nitroTo"], Json::array({1}));
    EXPECT_FLOAT_EQ(line["authorTime"].get<float>(), 7.5f);
}

TEST(LevelBuilderTest, ABrokenLevelNamesTheFileAndTheField) {
    // One way to break the level: edit changes a good copy in place, and message is a part of the
    // error that must come back, not the whole text.
    struct Case {
        const char* what;
        std::function<void(Json&)> edit;
        const char* message;
    };
    // Indices in the messages count from zero, as in the file's arrays, while the built objects'
    // names count from one. Each edit breaks one field, so the error cannot come from another
    // fault.
    const Case cases[] = {
        {"no origin", [](Json& l) { l.erase("origin"); }, "level: field 'origin': missing"},
        {"unknown piece", [](Json& l) { l["pieces"][1]["kit"] = "Trampoline"; },
         "pieces[1] (Trampoline): field 'kit': unknown piece 'Trampoline'"},
        {"off the grid", [](Json& l) { l["pieces"][0]["at"] = {0, 0.5, 0}; },
         "pieces[0] (Straight): field 'at': expected whole grid cells and height steps"},
        {"a typo", [](Json& l) { l["pieces"][2]["lenght"] = 40; }, "pieces[2] (Straight): field 'lenght': unknown field"},
        {"no rise", [](Json& l) { l["pieces"][1].erase("rise"); }, "pieces[1] (Kicker): field 'rise': missing"},
        {"a negative length", [](Json& l) { l["pieces"][0]["length"] = -5; },
         "pieces[0] (Straight): field 'length': expected a number from 1 to 2000, got -5"},
        {"a fifth quarter turn", [](Json& l) { l["pieces"][0]["rot"] = 4; }, "field 'rot': expected a whole number"},
        {"no pieces", [](Json& l) { l["pieces"] = Json::array(); }, "level: field 'pieces'"},
        {"no checkpoints", [](Json& l) { l["race"].erase("checkpoints"); }, "race: field 'checkpoints'"},
        {"a bad pick-up", [](Json& l) { l["race"]["pickups"][1]["kind"] = "Coin"; },
         "race.pickups[1]: field 'kind': expected \"Time\" or \"Nos\""},
        {"an unknown zone", [](Json& l) { l["race"]["zones"][0]["kind"] = "Lava"; },
         "race.zones[0]: field 'kind': unknown zone \"Lava\""},
        {"a flat zone", [](Json& l) { l["race"]["zones"][1]["size"] = {13, 0, 24}; }, "race.zones[1]: field 'size'"},
        {"a nitro stretch past the line", [](Json& l) { l["race"]["line"]["nitro"] = {{2, 4}}; },
         "race.line: field 'nitro': expected [from, to] point numbers with from < to < 4"},
        {"a one-point line", [](Json& l) { l["race"]["line"]["points"] = {{0, 0, 5}}; }, "race.line: field 'points'"},
        {"a bad waypoint", [](Json& l) { l["race"]["line"]["points"][2] = "here"; }, "race.line.points[2]"},
        {"a bad finish tag", [](Json& l) { l["race"]["finish"]["tag"] = "End"; }, "race.finish: field 'tag'"},
        {"no line", [](Json& l) { l["race"].erase("line"); }, "race: field 'line': missing"},
        {"a bad colour", [](Json& l) { l["colors"] = {{"kicker", "orange"}}; }, "colors: field 'kicker': expected a colour"},
        {"an unknown colour", [](Json& l) { l["colors"] = {{"sky", "#ffffff"}}; }, "colors: field 'sky': unknown colour key"},
        {"a huge number", [](Json& l) { l["pieces"][0]["length"] = 1e300; }, "field 'length': expected a number"},
        {"a curve to nowhere", [](Json& l) { l["pieces"][4] = {{"kit", "Curve"}, {"at", {0, 0, 0}}, {"radius", 30}, {"side", 0}}; },
         "pieces[4] (Curve): field 'side': expected -1 (left) or 1 (right)"},
        {"a curve off the grid", [](Json& l) { l["pieces"][4] = {{"kit", "Curve"}, {"at", {0, 0, 0}}, {"radius", 30.5}}; },
         "pieces[4] (Curve): field 'radius': expected whole grid cells"},
        {"a giant ramp steeper than a wall", [](Json& l) {
             // The rise must stay below the length, which keeps the climb under 45 degrees; 12
             // over 10 breaks that rule.
             l["pieces"][4] = {{"kit", "GiantRamp"}, {"at", {0, 0, 0}}, {"length", 10}, {"rise", 12}};
         }, "pieces[4] (GiantRamp): field 'rise': must be less than the length"},
        {"a dry lake", [](Json& l) { l["pieces"][4] = {{"kit", "Lake"}, {"at", {0, -80, 0}}, {"size", {0, 0, 30}}}; },
         "pieces[4] (Lake): field 'size'"},
        {"a platform that never comes back", [](Json& l) {
             // A period of 0 is refused when the level is built, although MovingPlatform::Travel
             // copes with it by itself and stays at 0.
             l["pieces"][4] = {{"kit", "Platform"}, {"at", {0, 0, 0}}, {"length", 20}, {"move", {0, 0, 4}}, {"period", 0}};
         }, "pieces[4] (Platform): field 'period': expected a number from 0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh level for each case, so that one edit doesn't carry over into the next.
        Json level = smallLevel();
        c.edit(level);
        Json out;
        std::string error;
        EXPECT_FALSE(LevelBuilder::Build(level, "levels/test/01.json", out, error));
        // Searching backwards from position 0 can only match at the very start, so this checks
        // that the file's path opens the message.
        EXPECT_EQ(error.rfind("levels/test/01.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// A curve ends on the grid heading a quarter turn on, so the next piece snaps to it; the
// moving platform's travel eases between its two ends.
TEST(LevelBuilderTest, ACurveEndsWhereTheNextPieceSnapsOnAndAPlatformTravelsBetweenItsEnds) {
    // The first row of inputs goes into the level file; the end values are worked out by hand in
    // world axes, for a curve anchored at the origin cell.
    struct Case {
        int rot, side, radius, quarters;
        float endX, endZ, endYaw;  // the end of the centre line from the anchor, its heading
    };
    // Rot 1, side 1, radius 30 starts out heading along +x and bends right: it ends 30 on in x and
    // 30 back in z, facing 180. Two quarters of radius 20 make a half circle, which ends 40 to the
    // side and level with its start.
    const Case cases[] = {{0, 1, 40, 1, 40, 40, 90},   {0, -1, 40, 1, -40, 40, -90}, {1, 1, 30, 1, 30, -30, 180},
                          {1, -1, 50, 1, 50, 50, 0},   {0, 1, 20, 2, 40, 0, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rot " << c.rot << " side " << c.side << " radius " << c.radius);
        Json level = smallLevel();
        // The curve replaces all the pieces of the small level, so it is the first piece and is
        // found as Curve1.
        level["pieces"] = {{{"kit", "Curve"}, {"at", {0, 0, 0}}, {"rot", c.rot}, {"side", c.side},
                            {"radius", c.radius}, {"quarters", c.quarters}}};
        Json out;
        std::string error;
        ASSERT_TRUE(LevelBuilder::Build(level, "levels/test/01.json", out, error)) << error;
        const Json& curve = *find(out, "Curve1");
        const Json& segments = curve["children"];
        // Both back() and the divisions by the segment count below need at least one segment.
        ASSERT_FALSE(segments.empty());
        // The last segment's middle (in the curve's own turned frame) lies half a segment short
        // of the end, on the arc.
        const Json& last = segments.back();
        // For rot 0 the euler key may be absent, so zeros stand in for it.
        EXPECT_EQ(vec(curve["transform"].value("euler", Json::array({0, 0, 0}))),
                  (std::vector<float>{0, 90.0f * float(c.rot), 0}));
        const float yaw0 = 90.0f * float(c.rot) * 3.14159265f / 180;
        auto p = vec(last["transform"]["position"]);
        float lx = p[0], lz = p[2];
        // Segments share the turn equally. If a quarter had 9 of them, each would turn 10 degrees
        // and the middle of the last would lie at 90 - 5 = 85 degrees.
        const float mid = (90.0f * float(c.quarters) - 90.0f * float(c.quarters) / float(segments.size()) / 2) *
                          3.14159265f / 180;
        // The arc's centre lies one radius to the side of the anchor, so at angle a the line is at
        // side * radius * (1 - cos a) across and radius * sin a along.
        EXPECT_NEAR(lx, float(c.side) * float(c.radius) * (1 - std::cos(mid)), 1e-2f);
        EXPECT_NEAR(lz, float(c.radius) * std::sin(mid), 1e-2f);
        const float a = 90.0f * float(c.quarters) * 3.14159265f / 180;
        float ex = float(c.side) * float(c.radius) * (1 - std::cos(a)), ez = float(c.radius) * std::sin(a);
        // Turns the local end by the curve's yaw into world axes. For rot 1, side 1, radius 30,
        // the local (30, 30) becomes (30, -30).
        EXPECT_NEAR(ex * std::cos(yaw0) + ez * std::sin(yaw0), c.endX, 1e-3f);
        EXPECT_NEAR(-ex * std::sin(yaw0) + ez * std::cos(yaw0), c.endZ, 1e-3f);
        float heading = 90.0f * float(c.rot) + last["transform"]["euler"][1].get<float>();
        float turned = float(c.side) * 90.0f * float(c.quarters) + 90.0f * float(c.rot);
        // The remainder folds the difference into -180 to 180, so headings a full turn apart count
        // as equal. The tolerance is one segment's turn on a quarter curve and half of one on a
        // double quarter.
        EXPECT_NEAR(std::remainder(heading - turned, 360.0f), 0, 90.0f / float(segments.size()))
            << "the last segment heads almost where the curve ends";
        EXPECT_NEAR(std::remainder(turned - c.endYaw, 360.0f), 0, 1e-3f);
    }

    struct Travel {
        float time, period, phase, share;
    };
    // With period 4 the platform is at the far end at 2 s and home again at 4 s. Phase is a share
    // of the period, so 0.5 starts at the far end; 9 s is two whole periods and 1 s more, hence
    // 0.5. Period 0 gives 0.
    const Travel travels[] = {{0, 4, 0, 0},   {1, 4, 0, 0.5f},  {2, 4, 0, 1},   {3, 4, 0, 0.5f},
                              {4, 4, 0, 0},   {0, 4, 0.5f, 1},  {9, 4, 0, 0.5f}, {1, 0, 0, 0}};
    for (const Travel& t : travels) {
        SCOPED_TRACE(testing::Message() << "t " << t.time << " period " << t.period << " phase " << t.phase);
        EXPECT_NEAR(MovingPlatform::Travel(t.time, t.period, t.phase), t.share, 1e-5f);
    }
}

// Every piece of the kit builds from its required fields; the ones a car drives on or into
// collide, with colliders that cover what is drawn (or use the same mesh).
TEST(LevelBuilderTest, EveryPieceOfTheKitBuildsAndTheSolidOnesCollide) {
    struct Case {
        const char* piece;
        Json fields;
        bool solid;
    };
    const Case cases[] = {
        {"Straight", {{"length", 40}}, true},
        {"Curve", {{"radius", 30}}, true},
        {"Kicker", {{"length", 12}, {"rise", 3}}, true},
        {"Landing", {{"length", 12}, {"rise", 3}}, true},
        {"Table", {{"up", 8}, {"top", 6}, {"down", 8}, {"rise", 2}}, true},
        {"GiantRamp", {{"length", 40}, {"rise", 8}}, true},
        {"Loop", {{"radius", 20}}, true},
        {"HalfPipe", {{"length", 40}, {"radius", 5}}, true},
        {"Platform", {{"length", 30}, {"move", {0, 0, 4}}}, true},
        {"Wall", {{"width", 6}}, true},
        {"Glass", Json::object(), false},
        {"Lake", {{"size", {30, 0, 40}}}, false},
        {"Gate", Json::object(), false},
        {"Sign", Json::object(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        // The small level supplies a valid race around the piece under test.
        Json level = smallLevel();
        Json piece = c.fields;
        piece["kit"] = c.piece;
        piece["at"] = {0, 0, 0};
        // Spelled Json::array because braces around a single Json value may be taken as a copy of
        // it instead of an array of one.
        level["pieces"] = Json::array({piece});
        Json out;
        std::string error;
        ASSERT_TRUE(LevelBuilder::Build(level, "levels/test/01.json", out, error)) << error;
        int colliders = 0, mismatched = 0;
        // A std::function, not auto, because the lambda calls itself for the children.
        std::function<void(const Json&)> walk = [&](const Json& o) {
            const Json* mesh = componentOf(o, "MeshCollider");
            const Json* drawn = componentOf(o, "MeshRenderer");
            // A mesh collider must sit on the object that draws the same mesh; without a renderer
            // beside it, it counts as a mismatch.
            if (mesh && (!drawn || (*drawn)["mesh"] != (*mesh)["mesh"])) ++mismatched;
            // A trigger box stops nothing, so it doesn't make a piece solid.
            if (const Json* box = componentOf(o, "BoxCollider"); box && !box->value("isTrigger", false)) {
                ++colliders;
                // A drawn box's collider covers at least what is drawn (barriers and rails hold
                // higher than they show).
                const std::string m = drawn ? (*drawn)["mesh"].get<std::string>() : "";
                float dx = 0, dy = 0, dz = 0;
                // The size of a drawn box is part of its mesh name, so it is read back from there.
                // Boxes that draw another kind of mesh are counted as colliders but not compared
                // in size.
                if (m.rfind("primitive:box?size=", 0) == 0 &&
                    std::sscanf(m.c_str(), "primitive:box?size=%f,%f,%f", &dx, &dy, &dz) == 3) {
                    auto size = vec((*box)["size"]);
                    if (size[0] < dx - 1e-3f || size[1] < dy - 1e-3f || size[2] < dz - 1e-3f) ++mismatched;
                }
            }
            if (mesh) ++colliders;
            if (o.contains("children"))
                for (const auto& k : o["children"]) walk(k);
        };
        // The race and the finish line come with the small level in each case, and CP2 has a box
        // of its own; counting them would blur the result for the piece.
        for (const auto& o : out["children"])
            if (o.value("name", "") != "Race" && o.value("name", "") != "FinishLine") walk(o);
        EXPECT_EQ(colliders > 0, c.solid) << colliders << " colliders";
        EXPECT_EQ(mismatched, 0) << "a collider smaller than what is drawn, or of another mesh";
    }
}

TEST(LevelBuilderTest, EveryStoryLevelFileBuildsAndItsLineRunsThroughItsCheckpoints) {
    sl::Resources resources(std::string(STUNTLINE_SOURCE_DIR) + "/content");
    std::vector<std::string> paths;
    // Each directory entry is taken as a level, named without its extension as loadPrefab is given
    // it.
    for (const auto& e : std::filesystem::directory_iterator(resources.contentPath("levels/story")))
        paths.push_back("levels/story/" + e.path().stem().string());
    // Directory order is unspecified; sorting keeps the order of the run the same on each machine.
    std::sort(paths.begin(), paths.end());
    // Without this, an empty folder would pass, since the loop below would have nothing to check.
    ASSERT_GE(paths.size(), 5u);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        std::string error;
        auto prefab = resources.loadPrefab(path, error);
        ASSERT_NE(prefab, nullptr) << error;
        const Json* race = find(prefab->root(), "Race");
        ASSERT_NE(race, nullptr);
        // Every checkpoint gate lies within a few metres of the racing line, so the bot passes
        // through it; the line starts at the start's spawn point.
        const Json& line = *componentOf(*race, "RacingLine");
        std::vector<std::vector<float>> pts;
        for (const auto& p : line["points"]) pts.push_back(vec(p));
        for (const auto& cp : race->at("children")) {
            if (!componentOf(cp, "CheckpointSmash")) continue;
            auto g = vec(cp["transform"]["position"]);
            float best = 1e9f;
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                // Distance is measured in x and z only, because the line runs above the deck by
                // design.
                float dx = pts[i + 1][0] - pts[i][0], dz = pts[i + 1][2] - pts[i][2];
                // The share of the way along the stretch nearest to the gate, clamped so that it
                // stays between the two points. From (0, 0) to (0, 20) with a gate at (3, 5), t is
                // 100 / 400 = 0.25 and the distance is 3.
                float t = std::clamp(((g[0] - pts[i][0]) * dx + (g[2] - pts[i][2]) * dz) / (dx * dx + dz * dz), 0.0f, 1.0f);
                best = std::min(best, std::hypot(g[0] - pts[i][0] - t * dx, g[2] - pts[i][2] - t * dz));
            }
            EXPECT_LT(best, 4.0f) << cp["name"] << " is off the racing line";
        }
        // An author time of 0 would leave the level without medals, as Medals::MedalFor gives none
        // for it.
        EXPECT_GT(line["authorTime"].get<float>(), 0) << "no author time";
    }
}

}  // namespace
