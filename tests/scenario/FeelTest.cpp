// How the game feels to a player, shown on whole runs: the view over a jump shows where the car
// comes down, and a new player holding the throttle with a few light taps of the steering keys
// finishes the first story level.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RunExe.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct V3 {
    double x, y, z;
};
V3 vec(const Json& a) { return {a[0].get<double>(), a[1].get<double>(), a[2].get<double>()}; }
constexpr double kDeg = 180.0 / 3.14159265358979;

/// Elevation in degrees of `to` seen from `from` (up positive).
double elevation(V3 from, V3 to) {
    return std::atan2(to.y - from.y, std::hypot(to.x - from.x, to.z - from.z)) * kDeg;
}

class FeelTest : public ::testing::Test {
protected:
    FeelTest() : dir_(fs::temp_directory_path() / ("stuntline-feel-" + std::to_string(getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~FeelTest() override { fs::remove_all(dir_); }

    /// The dumps of a headless run of `scene` ("GT": story level 1) every `every` seconds.
    std::vector<Json> run(std::vector<std::string> args, double seconds, double every, const std::string& scene = "GT") {
        fs::remove_all(dir_ / "data");
        std::vector<std::string> all{"--headless", "--scene", scene, "--data-dir", (dir_ / "data").string(),
                                     "--pref", "int:fullads_enable=0", "--seed", "3"};
        all.insert(all.end(), args.begin(), args.end());
        all.insert(all.end(), {"--run-seconds", std::to_string(seconds), "--dump-every", std::to_string(every),
                               (dir_ / "dumps.jsonl").string()});
        auto r = scenario::runExe(STUNTLINE_EXE, all);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::vector<Json> dumps;
        std::ifstream in(dir_ / "dumps.jsonl");
        for (std::string line; std::getline(in, line);) dumps.push_back(Json::parse(line));
        return dumps;
    }

    fs::path dir_;
};

// Every long flight of the bot's run: from a moment after the take-off to a moment before the
// touchdown, the spot where the car comes down stays inside the view and shows beyond the car
// (higher on the screen than the car), not hidden under it or below the frame.
TEST_F(FeelTest, OverAJumpTheViewShowsWhereTheCarComesDown) {
    std::vector<Json> dumps = run({"--bot"}, 22, 0.05);
    ASSERT_FALSE(dumps.empty());
    auto grounded = [](const Json& d) {
        const Json& car = d["objects"]["Player"];
        return car["state"].value("isGrounded", true);
    };
    int flights = 0;
    for (size_t i = 1; i < dumps.size(); ++i) {
        if (grounded(dumps[i]) || !grounded(dumps[i - 1])) continue;
        size_t end = i;
        while (end < dumps.size() && !grounded(dumps[end])) ++end;
        if (end == dumps.size()) break;
        const double takeOff = dumps[i]["time"].get<double>(), touchDown = dumps[end]["time"].get<double>();
        if (touchDown - takeOff < 0.6) {
            i = end;
            continue;
        }
        ++flights;
        const V3 landing = vec(dumps[end]["objects"]["Player"]["position"]);
        SCOPED_TRACE(testing::Message() << "flight from " << takeOff << " s to " << touchDown << " s");
        for (size_t k = i; k < end; ++k) {
            const double t = dumps[k]["time"].get<double>();
            if (t < takeOff + 0.25 || t > touchDown - 0.25) continue;
            const Json& cam = dumps[k]["objects"]["Main Camera"];
            const V3 eye = vec(cam["position"]);
            double pitch = cam["euler"][0].get<double>();  // > 0: looking down
            if (pitch > 180) pitch -= 360;
            const double centre = -pitch;
            const double landingOnScreen = elevation(eye, landing) - centre;
            const double carOnScreen = elevation(eye, vec(dumps[k]["objects"]["Player"]["position"])) - centre;
            EXPECT_LT(std::fabs(landingOnScreen), 28) << "at " << t << " s the landing is at the edge of the view";
            EXPECT_GT(landingOnScreen, carOnScreen) << "at " << t << " s the car hides the landing";
        }
        i = end;
    }
    EXPECT_GE(flights, 1) << "no jump long enough in the bot's run of level 1";
}

// A first run: the throttle held from the start and four light taps of the steering keys, one
// pair to each side, as a player tries out the keys; level 1 is won without reading anything.
TEST_F(FeelTest, ANewPlayerWithTheThrottleHeldAndLightTapsFinishesLevelOne) {
    const Json events = Json::array({{{"t", 1.0}, {"key", "up"}, {"down", true}},
                                     {{"t", 4.0}, {"key", "d"}, {"down", true}},
                                     {{"t", 4.15}, {"key", "d"}, {"down", false}},
                                     {{"t", 4.8}, {"key", "a"}, {"down", true}},
                                     {{"t", 4.95}, {"key", "a"}, {"down", false}},
                                     {{"t", 8.8}, {"key", "left"}, {"down", true}},
                                     {{"t", 8.9}, {"key", "left"}, {"down", false}},
                                     {{"t", 9.4}, {"key", "right"}, {"down", true}},
                                     {{"t", 9.5}, {"key", "right"}, {"down", false}}});
    std::ofstream(dir_ / "script.json") << Json{{"events", events}}.dump();
    std::vector<Json> dumps = run({"--script", (dir_ / "script.json").string()}, 34, 0.5);
    ASSERT_FALSE(dumps.empty());
    const Json& end = dumps.back();
    double wonAt = -1;
    for (const Json& d : dumps)
        if (wonAt < 0 && d["config"]["Step"] == 9) wonAt = d["time"].get<double>();
    EXPECT_GE(wonAt, 0) << "not won; the race stands at checkpoint "
                        << end["objects"]["Levels/Level1/Race"]["state"]["CurrentCheck"];
    EXPECT_EQ(end["prefs"].value("WinLevelGT", 0), 1);
    EXPECT_EQ(end["prefs"].value("UnlockLevelGT", 0), 1) << "level 2 opens";
    EXPECT_GT(end["prefs"].value("BestTimeGT0", 0.0), 0) << "the win keeps its time";
    EXPECT_GE(end["prefs"].value("MedalGT0", 0), 1) << "a first run within half again the author's time";
}

// The barriers hold a car at the speed of a long deck (150 km/h): steered into the side of the
// deck, and steered into the side on a kicker, where the rails run on up the slope. Free level 9
// has the longest flat run-up, to a kicker 8 m high; the car is car 2, driven from the lot.
TEST_F(FeelTest, ACarSteeredIntoTheSideAtCourseSpeedStaysOnTheCourse) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> steer;  // (time, "Horizontal")
        double zFrom, zTo;                              // the stretch watched, world z
    };
    const Case cases[] = {
        {"into the deck's barrier", {{12.6, 1}, {14.0, 0}}, -830, -771},
        {"into the side on the kicker", {{13.0, 1}, {13.7, 0}, {14.6, 1}, {15.4, 0}}, -770, -742},
    };
    constexpr double kCentre = -319, kLaneHalf = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json events = Json::array({{{"t", 1.0}, {"key", "e"}, {"down", true}},
                                   {{"t", 1.1}, {"key", "e"}, {"down", false}},
                                   {{"t", 7.0}, {"key", "up"}, {"down", true}}});
        for (auto [t, v] : c.steer) events.push_back({{"t", t}, {"axis", "Horizontal"}, {"value", v}});
        std::ofstream(dir_ / "script.json") << Json{{"events", events}}.dump();
        std::vector<Json> dumps = run({"--pref", "int:car-id=2", "--pref", "int:CurrentLevelMegaramp=8", "--script",
                                       (dir_ / "script.json").string()},
                                      16.5, 0.05, "FreeMode");
        ASSERT_FALSE(dumps.empty());
        double fastest = 0, widest = 0;
        int watched = 0;
        for (const Json& d : dumps) {
            const Json& car = d["objects"]["ParkingLot/Car2"];
            const V3 p = vec(car["position"]), v = vec(car["velocity"]);
            EXPECT_NE(d["config"]["Step"], 6) << "at " << d["time"] << " s the car fell";
            if (p.z < c.zFrom || p.z > c.zTo) continue;
            ++watched;
            fastest = std::max(fastest, std::hypot(v.x, v.z) * 3.6);
            widest = std::max(widest, std::fabs(p.x - kCentre));
            EXPECT_LT(std::fabs(p.x - kCentre), kLaneHalf - 0.5) << "at " << d["time"] << " s, z " << p.z;
            EXPECT_GT(p.y, 40.5) << "at " << d["time"] << " s the car is below the deck";
        }
        EXPECT_GT(watched, 5);
        EXPECT_GT(fastest, 130) << "not at course speed";
        EXPECT_GT(widest, kLaneHalf - 2) << "the car never reached the side";
    }
}

}  // namespace
