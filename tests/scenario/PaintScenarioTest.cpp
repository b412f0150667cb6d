// Painting a parked car as a player does it, through the real executable rendering offscreen:
// a few steps to car 2, PAINT, red from the colour wheel, three brush strokes and a flame decal
// with the finger, BACK. The paint file is then on disk, and a second launch on the same data
// directory shows it on the car.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RunExe.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const std::string kMenu = "CanvasFree/PAINT/PaintUI/";

/// A finger stroke from (x0, y0) to (x1, y1) over `steps` moves 0.04 s apart.
void stroke(Json& events, double t, int x0, int y0, int x1, int y1, int steps = 6) {
    events.push_back({{"t", t}, {"touch", {{"id", 0}, {"phase", "began"}, {"x", x0}, {"y", y0}}}});
    for (int i = 1; i <= steps; ++i)
        events.push_back({{"t", t + 0.04 * i},
                          {"touch", {{"id", 0}, {"phase", "moved"}, {"x", x0 + (x1 - x0) * i / steps},
                                     {"y", y0 + (y1 - y0) * i / steps}}}});
    events.push_back({{"t", t + 0.04 * (steps + 1)}, {"touch", {{"id", 0}, {"phase", "ended"}, {"x", x1}, {"y", y1}}}});
}

/// Width and height from the baseline frame header of a JPEG, or 0 x 0 when it is none.
std::pair<int, int> jpegSize(const std::string& b) {
    if (b.size() < 4 || uint8_t(b[0]) != 0xFF || uint8_t(b[1]) != 0xD8) return {0, 0};
    if (uint8_t(b[b.size() - 2]) != 0xFF || uint8_t(b[b.size() - 1]) != 0xD9) return {0, 0};
    for (size_t i = 2; i + 9 < b.size();) {
        if (uint8_t(b[i]) != 0xFF) return {0, 0};
        const uint8_t marker = uint8_t(b[i + 1]);
        const size_t len = size_t(uint8_t(b[i + 2])) << 8 | uint8_t(b[i + 3]);
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)
            return {int(uint8_t(b[i + 7])) << 8 | uint8_t(b[i + 8]), int(uint8_t(b[i + 5])) << 8 | uint8_t(b[i + 6])};
        i += 2 + len;
    }
    return {0, 0};
}

Json lastDump(const fs::path& file) {
    std::ifstream in(file);
    return Json::parse(in, nullptr, false);
}

TEST(PaintScenarioTest, ThreeStrokesAndADecalAreOnCarTwoAfterARestart) {
    const fs::path dir = fs::temp_directory_path() / ("stuntline-paint-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string data = (dir / "data").string();
    const std::vector<std::string> common = {
        "--offscreen", "--scene", "FreeMode", "--data-dir", data, "--pref", "int:car-id=2",
        // No daily bonus panel over the paint menu: its last day is far ahead.
        "--pref", "int:lastdailybonus=99999999", "--pref", "int:fullads_enable=0"};

    // The wheel sits at the right, centred at (694, 250) with a radius of 90 pixels; red is
    // straight right of its centre, at 55 % of the radius.
    Json events = Json::array({{{"t", 0.3}, {"key", "w"}, {"down", true}},
                               {{"t", 0.45}, {"key", "w"}, {"down", false}},
                               {{"t", 1.0}, {"click", "CanvasFree/GetInCar/BtPaint"}},
                               {{"t", 2.0}, {"click", kMenu + "Header/FlecheRight"}}});
    events.push_back({{"t", 2.2}, {"touch", {{"id", 0}, {"phase", "began"}, {"x", 744}, {"y", 250}}}});
    events.push_back({{"t", 2.3}, {"touch", {{"id", 0}, {"phase", "ended"}, {"x", 744}, {"y", 250}}}});
    stroke(events, 2.5, 380, 250, 560, 250);
    stroke(events, 3.0, 380, 200, 560, 210);
    stroke(events, 3.5, 420, 300, 600, 290);
    events.push_back({{"t", 4.0}, {"click", kMenu + "Header/FlecheRight"}});
    events.push_back({{"t", 4.2}, {"click", kMenu + "Tools/ToolDecal/Strip/Viewport/Content/Decal2"}});
    stroke(events, 4.4, 470, 240, 480, 240, 3);
    events.push_back({{"t", 4.9}, {"click", kMenu + "BtBack"}});
    std::ofstream(dir / "paint.json") << Json{{"events", events}}.dump();

    std::vector<std::string> first = common;
    first.insert(first.end(), {"--script", (dir / "paint.json").string(), "--run-seconds", "5.4", "--dump",
                               (dir / "first.json").string()});
    scenario::Result r = scenario::runExe(STUNTLINE_EXE, first, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Json one = lastDump(dir / "first.json");
    ASSERT_TRUE(one.is_object());
    const Json& menu = one["objects"]["CanvasFree/PAINT"]["state"];
    EXPECT_EQ(menu["selectTool"], 2) << "the decal page was the last one used";
    EXPECT_EQ(menu["currentDecal"], 2);
    EXPECT_EQ(menu["FilePathTexture"], data + "/car2.jpg");
    EXPECT_FALSE(one["objects"]["CanvasFree/PAINT/PaintUI"]["active"].get<bool>()) << "BACK closed the panel";
    EXPECT_EQ(one["objects"]["Main Camera"]["state"]["StepCustom"], "Back");

    std::ifstream in(data + "/car2.jpg", std::ios::binary);
    const std::string jpeg{std::istreambuf_iterator<char>(in), {}};
    const auto [w, h] = jpegSize(jpeg);
    EXPECT_GT(w, 0) << "car2.jpg is a whole JPEG (" << jpeg.size() << " bytes)";
    EXPECT_EQ(w, h) << "the square paint layout";
    EXPECT_FALSE(fs::exists(data + "/car1.jpg")) << "only the car painted has a file";

    // The next launch finds the paint and puts it on the car's body.
    std::vector<std::string> second = common;
    second.insert(second.end(), {"--run-seconds", "0.5", "--dump", (dir / "second.json").string()});
    r = scenario::runExe(STUNTLINE_EXE, second, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Json two = lastDump(dir / "second.json");
    ASSERT_TRUE(two.is_object());
    EXPECT_EQ(two["objects"]["ParkingLot/Car2"]["state"]["paintFromFile"], true) << r.output;
    EXPECT_EQ(two["objects"]["ParkingLot/Car1"]["state"]["paintFromFile"], false);
    fs::remove_all(dir);
}

}  // namespace
