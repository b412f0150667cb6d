// The garage as a player meets it, through the real executable and content: browse, buy with
// enough and too little "Coin", select, the character corner and back, and leaving for free
// mode with the selected car after the background load, or backing out of that load.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Makes one shell word of any text, as run() hands its command to a shell. A quote inside closes
// the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Each run() is a separate process with its own script, dump and data directory, so nothing
// carries over between runs. A test sees only the state at the end of a run, and therefore times
// its clicks and the run's length to stop at the moment it wants to check.
struct GarageFlowTest : ::testing::Test {
    GarageFlowTest() {
        // Process id and test name together keep tests apart when they run side by side.
        root = fs::temp_directory_path() /
               ("stuntline-garage-" + std::to_string(getpid()) + "-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~GarageFlowTest() override { fs::remove_all(root); }

    /// Runs the garage with `events` for `seconds` on a fresh installation holding `coins`.
    Json run(const Json& events, double seconds, int coins, const std::string& scene = "Garage",
             const std::vector<std::string>& extra = {}) {
        fs::path script = root / ("script" + std::to_string(runs) + ".json");
        fs::path dump = root / ("dump" + std::to_string(runs) + ".json");
        // The counter goes up on the last of the three names, so script, dump and data of one run
        // share a number.
        fs::path data = root / ("data" + std::to_string(runs++));
        // The unnamed stream is closed at the end of this statement, before the game opens the
        // script.
        std::ofstream(script) << Json{{"events", events}}.dump();
        std::string cmd = quote(STUNTLINE_EXE);
        // The literals are wrapped in std::string because a braced list in a range-for needs
        // elements of a single type.
        for (const std::string& a :
             {std::string("--headless"), std::string("--scene"), scene, std::string("--data-dir"),
              data.string(), std::string("--pref"), "int:Coin=" + std::to_string(coins), std::string("--script"),
              script.string(), std::string("--run-seconds"), std::to_string(seconds), std::string("--dump"),
              dump.string()})
            cmd += " " + quote(a);
        for (const std::string& a : extra) cmd += " " + quote(a);
        // Error output is merged into the pipe, so a failed run prints everything the game wrote.
        FILE* p = popen((cmd + " 2>&1").c_str(), "r");
        std::string output;
        char buf[4096];
        size_t n;
        while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
        // pclose waits for the game to end, so the dump is read only after its writer is gone. If
        // the pipe never opened, -1 does not count as a normal exit and the check below fails.
        int status = p ? pclose(p) : -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
        std::ifstream in(dump);
        std::stringstream s;
        s << in.rdbuf();
        // Parsing empty text would throw, so a run without a dump yields an empty object instead.
        return s.str().empty() ? Json::object() : Json::parse(s.str());
    }
    static Json click(double t, const std::string& path) { return {{"t", t}, {"click", path}}; }
    // A key press takes two of these events, one down and one up.
    static Json key(double t, const std::string& name, bool down) { return {{"t", t}, {"key", name}, {"down", down}}; }
    // Matches part of a line; a dump without a log counts as not having the text.
    static bool logHas(const Json& dump, const std::string& text) {
        for (const auto& line : dump.value("log", Json::array()))
            if (line.get<std::string>().find(text) != std::string::npos) return true;
        return false;
    }
    // The contains() test has to come first, because operator[] on a const JSON object requires
    // the key to exist. An absent object counts as inactive.
    static bool active(const Json& dump, const std::string& path) {
        return dump["objects"].contains(path) && dump["objects"][path].value("active", false);
    }

    fs::path root;
    int runs = 0;
};

const std::string G = "CanvasGarage/";

TEST_F(GarageFlowTest, BuyWithEnoughAndTooLittleCoinThenSelect) {
    Json events = Json::array({click(0.3, G + "LRCar/BtnRight"), click(0.5, G + "BtnBuyCar"),
                               click(0.7, G + "BtnSelectCar"), click(0.9, G + "LRCar/BtnRight"),
                               click(1.1, G + "BtnBuyCar")});
    // The first purchase leaves 1500 - 1500 = 0, so the second, at 1.1 s, cannot be paid and must
    // take the "Not enough cash" path.
    Json dump = run(events, 1.4, 1500);  // car 1 costs exactly 1500, car 2 costs 2500
    EXPECT_EQ(dump["scene"], "Garage");
    EXPECT_EQ(dump["prefs"].value("Coin", -1), 0);
    EXPECT_EQ(dump["prefs"].value("CarUnlock - 1", 0), 1);
    // Asks for the key itself, so even a stored 0 for car 2 would fail.
    EXPECT_FALSE(dump["prefs"].contains("CarUnlock - 2"));
    // Car 2 is browsed to after the selection, which must not change the stored choice; the
    // carousel checks below show that it is the one on view.
    EXPECT_EQ(dump["prefs"].value("car-id", -1), 1);
    EXPECT_TRUE(logHas(dump, "Toast: Not enough cash"));
    EXPECT_TRUE(active(dump, G + "PopUpGetCoin"));
    EXPECT_TRUE(active(dump, "Carousel/Car2"));
    EXPECT_FALSE(active(dump, "Carousel/Car1"));
}

TEST_F(GarageFlowTest, CharacterCornerOpensAndCloses) {
    // The second left after the click gives the corner time to open before the dump.
    Json open = run(Json::array({click(0.3, G + "Tabs/BtnCharacter")}), 1.3, 0);
    EXPECT_TRUE(active(open, G + "CanvasCharacter"));
    EXPECT_TRUE(active(open, "CharacterCorner"));
    EXPECT_FALSE(active(open, "Carousel"));
    EXPECT_FALSE(active(open, G + "UIInforCar"));

    // A new run starts from a fresh garage, so the opening click has to be repeated before the way
    // back can be tested.
    Json back = run(Json::array({click(0.3, G + "Tabs/BtnCharacter"), click(1.3, G + "CanvasCharacter/BtBackCars")}),
                    2.3, 0);
    EXPECT_FALSE(active(back, G + "CanvasCharacter"));
    EXPECT_TRUE(active(back, "Carousel"));
    EXPECT_TRUE(active(back, G + "UIInforCar"));
    EXPECT_TRUE(active(back, G + "BtnSelectCar")) << "car 0 is free";
}

TEST_F(GarageFlowTest, DriverShopBuysWithCoinAndPicks) {
    const std::string S = G + "CanvasCharacter/Shop/";
    Json events = Json::array({click(0.3, G + "Tabs/BtnCharacter"), click(1.6, S + "BtNext"),
                               click(2.8, S + "BtnBuy"), click(3.0, S + "BtnSelect")});
    // 5000 - 3000 leaves the 2000 checked below.
    Json dump = run(events, 3.3, 5000);
    EXPECT_EQ(dump["prefs"].value("charUnlock-1", 0), 1);
    EXPECT_EQ(dump["prefs"].value("Coin", -1), 2000) << "character 1 costs 3000";
    EXPECT_EQ(dump["prefs"].value("char-id", -1), 1);

    // The same clicks with one coin less than the price, so the money is the only difference
    // between the two runs.
    Json poor = run(Json::array({click(0.3, G + "Tabs/BtnCharacter"), click(1.6, S + "BtNext"),
                                 click(2.8, S + "BtnBuy"), click(3.0, S + "BtnSelect")}),
                    3.3, 2999);
    EXPECT_EQ(poor["prefs"].value("charUnlock-1", 0), 0);
    EXPECT_EQ(poor["prefs"].value("Coin", -1), 2999);
    EXPECT_EQ(poor["prefs"].value("char-id", 0), 0) << "the select button stays hidden for a locked driver";
    EXPECT_TRUE(active(poor, G + "PopUpGetCoin"));
}

TEST_F(GarageFlowTest, DriveLoadsFreeModeWithTheSelectedCar) {
    Json events = Json::array({click(0.3, G + "LRCar/BtnRight"), click(0.5, G + "BtnBuyCar"),
                               click(0.7, G + "BtnSelectCar"), click(1.0, G + "BtnDrive"),
                               click(5.2, G + "LoadingPanel/BtnPlay")});
    // Car 1 costs 1500 of the 2000 coins. The play button is clicked 4.2 s after the drive button,
    // which leaves the background load time to finish, and the dump follows 0.4 s later.
    Json dump = run(events, 5.6, 2000);
    EXPECT_EQ(dump["scene"], "FreeMode");
    EXPECT_EQ(dump["prefs"].value("car-id", -1), 1);
}

TEST_F(GarageFlowTest, BackKeyDuringTheLoadReloadsTheGarage) {
    // Escape comes 1.7 s into the load, and the play button is never clicked.
    Json events = Json::array({click(0.3, G + "BtnDrive"), key(2.0, "escape", true), key(2.1, "escape", false)});
    Json dump = run(events, 2.6, 0);
    EXPECT_EQ(dump["scene"], "Garage");
    // The scene name alone would also be "Garage" with the load still waiting, so the log has to
    // show that it was cancelled and that free mode never opened.
    EXPECT_TRUE(logHas(dump, "Background load of 'FreeMode' cancelled"));
    EXPECT_FALSE(logHas(dump, "Scene loaded: FreeMode"));
    EXPECT_FALSE(active(dump, G + "LoadingPanel"));
}

TEST_F(GarageFlowTest, ParkedCarMarkersFollowTheWallClock) {
    // Car 5 opens one day after the first launch; the first launch is stored as 1000 s after
    // 2015-01-01 00:00 UTC (1420070400 s after 1970).
    const double first = 1420070400.0 + 1000;
    // One second either side of the boundary. The car opens at 1420070400 + 1000 + 86400 =
    // 1420157800, so the runs are set to 1420157799 and 1420157801.
    for (auto [offset, available] : {std::pair{86400.0 - 1, false}, std::pair{86400.0 + 1, true}}) {
        Json dump = run(Json::array(), 0.2, 0, "FreeMode",
                        {"--pref", "string:secfirstlaunch=1000", "--utc", std::to_string(first + offset)});
        const Json& car5 = dump["objects"]["ParkingLot/Car5"]["state"];
        // The fallback is the opposite of the expected value, so a missing "available" fails in
        // both runs.
        EXPECT_EQ(car5.value("available", !available), available) << offset << " " << car5.dump();
        // Car 0 is available on both sides of the boundary, which shows that the clock decides for
        // car 5 and not for the whole lot.
        EXPECT_TRUE(dump["objects"]["ParkingLot/Car0"]["state"].value("available", false));
        EXPECT_EQ(dump["prefs"].value("secfirstlaunch", ""), "1000") << "written once, never again";
    }
}

TEST_F(GarageFlowTest, FreeModeGetInCarTwoCountdownAndDriveToTheFinish) {
    // The character starts at car 2's door ("car-id" 2); E at 1 s, the throttle held from 7 s.
    fs::path every = root / "every.jsonl";
    Json events = Json::array({key(1.0, "e", true), key(1.1, "e", false),
                               {{"t", 7.0}, {"axis", "Vertical"}, {"value", 1}}});
    Json end = run(events, 30, 0, "FreeMode",
                   {"--pref", "int:car-id=2", "--dump-every", "0.2", every.string()});
    // Rounding gives each sample a whole key even if its frame falls slightly off the mark: 3.62 s
    // becomes 36. With a sample every 0.2 s only even keys are to be expected, so the lookups
    // below use even ones.
    std::map<int, Json> at;  // by tenths of a second
    std::ifstream lines(every);
    for (std::string line; std::getline(lines, line);) {
        Json d = Json::parse(line);
        at[int(std::lround(d.value("time", 0.0) * 10))] = d;
    }
    auto shown = [&](int tenths, const std::string& piece) { return active(at[tenths], "CanvasFree/" + piece); };
    // Get-in at 1.02 s: the pairs arrive at 3.82, 4.82, 5.82 and 6.82 s.
    EXPECT_TRUE(shown(36, "Number_3a") && shown(36, "Number_3b") && shown(36, "Go_1"));
    // 4.0 s is the first sample after the arrival at 3.82 s, and 3.6 s above is the last one
    // before it. The later pairs are bracketed in the same way.
    EXPECT_FALSE(shown(40, "Number_3a") || shown(40, "Number_3b"));
    EXPECT_TRUE(shown(46, "Number_2a"));
    EXPECT_FALSE(shown(50, "Number_2a") || shown(50, "Number_2b"));
    EXPECT_TRUE(shown(56, "Number_1b"));
    EXPECT_FALSE(shown(60, "Number_1a"));
    EXPECT_TRUE(shown(66, "Go_2"));
    EXPECT_FALSE(shown(70, "Go_1") || shown(70, "Go_2"));
    // All four pairs are in by 7.0 s, the last having arrived at 6.82 s.
    EXPECT_EQ(at[70]["objects"]["PickUp"]["state"].value("piecesArrived", 0), 8);
    // The dump holds the enum as a number; the fallback of -1 keeps a missing entry from passing
    // as 0.
    EXPECT_EQ(at[70]["config"].value("PlayerControl", -1), 0) << "driving car 2";
    EXPECT_EQ(at[70]["config"].value("MyPlayer", ""), "Car2");
    EXPECT_FALSE(active(at[70], "ParkingLot/Car3")) << "the other parked cars are gone";
    // Held throttle down the mega ramp: checkpoint 2, then the finish.
    EXPECT_EQ(end["scene"], "FreeMode");
    // Read from the dump at the end of the 30 s run, 23 s after the throttle opened.
    EXPECT_EQ(end["config"].value("Step", -1), 9) << "the win";
    EXPECT_EQ(end["prefs"].value("WinLevelMega", 0), 1);
    EXPECT_EQ(end["prefs"].value("finishedrun", 0), 1);
    EXPECT_EQ(end["prefs"].value("bestcp", 0), 2);
}

}  // namespace
