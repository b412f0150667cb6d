// The free-mode shops through the real executable: at car 2 the player buys and fits a tire and
// a licence plate and picks a race music, paying from "coins"; the next race plays that music.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RunExe.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct ShopsScenarioTest : ::testing::Test {
    ShopsScenarioTest() {
        root = fs::temp_directory_path() / ("stuntline-shops-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~ShopsScenarioTest() override { fs::remove_all(root); }

    /// Runs `scene` on the test's one data directory; the dumps, one a line every `every` s.
    std::vector<Json> run(const std::string& scene, const Json& events, double seconds, double every,
                          const std::vector<std::string>& prefs, const std::string& utc = "") {
        fs::path script = root / ("script" + std::to_string(runs) + ".json");
        fs::path dumps = root / ("dumps" + std::to_string(runs++) + ".jsonl");
        std::ofstream(script) << Json{{"events", events}}.dump();
        std::vector<std::string> args = {"--headless", "--scene", scene, "--data-dir", (root / "data").string(),
                                         "--script", script.string(), "--run-seconds", std::to_string(seconds),
                                         "--dump-every", std::to_string(every), dumps.string()};
        if (!utc.empty()) {
            args.push_back("--utc");
            args.push_back(utc);
        }
        for (const std::string& p : prefs) {
            args.push_back("--pref");
            args.push_back(p);
        }
        scenario::Result r = scenario::runExe(STUNTLINE_EXE, args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::vector<Json> out;
        std::ifstream in(dumps);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(Json::parse(line));
        return out;
    }
    static Json click(double t, const std::string& path) { return {{"t", t}, {"click", path}}; }
    static Json mouse(double t, int x, int y, bool down) {
        return {{"t", t}, {"mouse", {{"x", x}, {"y", y}, {"button", "left"}, {"down", down}}}};
    }
    static const Json& object(const Json& dump, const std::string& path) {
        static const Json none = Json::object();
        return dump["objects"].contains(path) ? dump["objects"][path] : none;
    }

    fs::path root;
    int runs = 0;
};

TEST_F(ShopsScenarioTest, BuyATireAPlateAndARaceMusicThenHearItInTheNextRace) {
    // Tire 2, plate 3 and music 2 cost 300 each; 1000 coins leave 100.
    const Json events = Json::array({
        click(1.0, "CanvasFree/GetInCar/BtTires"), click(1.3, "CanvasFree/TireUI/Tire2"),
        click(1.6, "CanvasFree/TireUI/UnlockBT"), click(1.9, "CanvasFree/TireUI/BtBack"),
        click(2.2, "CanvasFree/GetInCar/BtPlates"), click(2.5, "CanvasFree/PlateUI/Plate3"),
        click(2.8, "CanvasFree/PlateUI/UnlockBT"), click(3.1, "CanvasFree/PlateUI/BtBack"),
        click(3.4, "CanvasFree/GetInCar/BtMusic"), click(3.7, "CanvasFree/MusicUI/Music2"),
        click(4.0, "CanvasFree/MusicUI/UnlockBT"),
        // A drag of 100 pixels to the right over the scene turns the radio view 10 degrees.
        mouse(4.12, 300, 350, true), mouse(4.14, 350, 350, true), mouse(4.16, 400, 350, true),
        mouse(4.18, 400, 350, false), click(4.3, "CanvasFree/MusicUI/BtBack"),
    });
    // The daily bonus was taken today (2027-01-04 is day 4386 since 2015), so it stays shut.
    std::vector<Json> free = run("FreeMode", events, 4.6, 0.1,
                                 {"int:car-id=2", "int:coins=1000", "int:lastdailybonus=4386"}, "2027-01-04");
    ASSERT_GE(free.size(), 46u);
    auto at = [&](double t) -> const Json& { return free[size_t(t * 10 + 0.5) - 1]; };
    const std::string car2 = "ParkingLot/Car2";

    struct Step {
        double t;
        int coins;
        int tire;   // car 2's mounted tire
        int plate;  // what the cars' plates show
        const char* shop;
    };
    const Step steps[] = {
        {0.9, 1000, 0, 0, nullptr},
        {1.4, 1000, 2, 0, "CanvasFree/TireUI"},   // a locked tire is mounted for a look
        {1.7, 700, 2, 0, "CanvasFree/TireUI"},    // bought: it stays on
        {2.0, 700, 2, 0, nullptr},
        {2.6, 700, 2, 3, "CanvasFree/PlateUI"},   // a locked plate shows for a look
        {2.9, 400, 2, 3, "CanvasFree/PlateUI"},
        {3.2, 400, 2, 3, nullptr},                // bought: it stays after leaving
        {4.1, 100, 2, 3, "CanvasFree/MusicUI"},
        {4.5, 100, 2, 3, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("t = " + std::to_string(s.t));
        const Json& d = at(s.t);
        EXPECT_EQ(d["config"]["COINS"], s.coins);
        EXPECT_EQ(object(d, car2)["state"]["currentTire"], s.tire);
        EXPECT_EQ(object(d, car2)["state"]["plate"], s.plate);
        for (const char* shop : {"CanvasFree/TireUI", "CanvasFree/PlateUI", "CanvasFree/MusicUI"})
            EXPECT_EQ(object(d, shop).value("active", false), s.shop && std::string(s.shop) == shop) << shop;
    }
    // Each shop brings the camera round to frame the car (the views in docs/garage.md): it
    // aims at the car from the view's distance, a metre to the side of the car's middle.
    struct View {
        double t;
        double distance;  // from the car's middle 0.8 m (the plate view 0.6 m) above its origin
        double height;
    };
    const View views[] = {{1.8, std::sqrt(7.0 * 7 + 1), 0.8}, {3.0, std::sqrt(5.0 * 5 + 1), 0.6},
                          {4.2, std::sqrt(7.0 * 7 + 1), 0.8}};
    for (const View& v : views) {
        SCOPED_TRACE("view at t = " + std::to_string(v.t));
        const Json& cam = object(at(v.t), "Main Camera");
        const Json& car = object(at(v.t), car2);
        ASSERT_TRUE(cam.contains("position") && car.contains("position"));
        double c[3], d[3], len = 0;
        for (int k = 0; k < 3; ++k) {
            c[k] = cam["position"][k].get<double>();
            d[k] = car["position"][k].get<double>() + (k == 1 ? v.height : 0) - c[k];
            len += d[k] * d[k];
        }
        len = std::sqrt(len);
        EXPECT_NEAR(len, v.distance, 0.05);
        const double pitch = cam["euler"][0].get<double>() * M_PI / 180, yaw = cam["euler"][1].get<double>() * M_PI / 180;
        const double forward[3] = {std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
        double along = 0;
        for (int k = 0; k < 3; ++k) along += forward[k] * d[k] / len;
        EXPECT_GT(along, 0.97) << "the car is ahead of the camera";
    }
    const double turned = object(at(4.2), "Main Camera")["euler"][1].get<double>() -
                          object(at(4.1), "Main Camera")["euler"][1].get<double>();
    EXPECT_NEAR(std::remainder(turned, 360.0), 10, 0.5) << "the drag turns the view round the car";
    EXPECT_EQ(free.back()["config"]["PlayerControl"], 1) << "BACK hands the camera to the walking view";

    const Json& end = free.back();
    EXPECT_EQ(end["prefs"]["coins"], 100);
    EXPECT_EQ(end["prefs"]["iap-tire2"], 1);
    EXPECT_EQ(end["prefs"]["car2-tire"], 2);
    EXPECT_EQ(end["prefs"]["iap-plate3"], 1);
    EXPECT_EQ(end["prefs"]["plate"], 3);
    EXPECT_EQ(end["prefs"]["iap-musiccar2"], 1);
    EXPECT_EQ(end["prefs"]["musiccar"], 2);
    // The radio played the chosen loop while the shop was open.
    EXPECT_EQ(object(at(4.1), "CanvasFree/MusicUI")["audio"]["clip"], "music/music2");

    // The next race: a story level with car 2, which wears its tire and plate and plays music 2.
    std::vector<Json> race = run("GT", Json::array(), 3.0, 0.5, {});
    ASSERT_GE(race.size(), 6u);
    double last = -1;
    for (size_t i = 1; i < race.size(); ++i) {
        const Json& music = object(race[i], "Music")["audio"];
        ASSERT_TRUE(music.is_object()) << "dump " << i;
        EXPECT_EQ(music["clip"], "music/music2");
        EXPECT_TRUE(music["heard"].get<bool>()) << "dump " << i;
        EXPECT_GT(music["time"].get<double>(), last) << "the race music plays on (dump " << i << ")";
        last = music["time"].get<double>();
    }
}

// Each shop shows the purse it spends, "coins"; the corner keeps the other balance, "Coin". A
// daily gift that falls due while a shop is open waits until the player is back out of it.
TEST_F(ShopsScenarioTest, ShopsShowTheirCoinsAndTheDailyGiftWaitsUntilTheShopCloses) {
    const Json events = Json::array({
        click(0.9, "CanvasFree/GetInCar/BtTires"), click(1.3, "CanvasFree/TireUI/Tire2"),
        click(1.6, "CanvasFree/TireUI/UnlockBT"), click(2.3, "CanvasFree/TireUI/BtBack"),
    });
    // 2027-01-04 is day 4386; the gift was last closed the day before, so today's is due.
    std::vector<Json> free = run("FreeMode", events, 3.0, 0.1,
                                 {"int:car-id=2", "int:coins=1000", "int:Coin=55", "int:lastdailybonus=4385"},
                                 "2027-01-04");
    ASSERT_GE(free.size(), 30u);
    auto at = [&](double t) -> const Json& { return free[size_t(t * 10 + 0.5) - 1]; };
    struct Look {
        double t;
        const char* shop;      // the one open, if any
        const char* coins;     // its balance line
        bool gift;             // the daily gift panel
    };
    const Look looks[] = {
        {1.2, "CanvasFree/TireUI", "COINS 1000", false},  // due at 1 s, but the shop is open
        {1.9, "CanvasFree/TireUI", "COINS 700", false},   // tire 2 bought for 300
        {2.2, "CanvasFree/TireUI", "COINS 700", false},
        {2.9, nullptr, nullptr, true},                    // out of the shop: the gift shows
    };
    for (const Look& l : looks) {
        SCOPED_TRACE("t = " + std::to_string(l.t));
        const Json& d = at(l.t);
        EXPECT_EQ(object(d, "DailyBonus/Panel").value("active", false), l.gift);
        EXPECT_EQ(object(d, "CanvasFree/CoinPanel/TextCoin")["text"], "55") << "the corner shows \"Coin\"";
        for (const char* shop : {"CanvasFree/TireUI", "CanvasFree/PlateUI", "CanvasFree/MusicUI"}) {
            const bool open = l.shop && std::string(l.shop) == shop;
            EXPECT_EQ(object(d, shop).value("active", false), open) << shop;
            if (open) {
                EXPECT_EQ(object(d, std::string(shop) + "/Coins/Text")["text"], l.coins) << shop;
            }
        }
    }
}

}  // namespace
