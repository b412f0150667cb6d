// Painting a parked car as a player does it, through the real executable rendering offscreen:
// a few steps to car 2, PAINT, red from the colour wheel, three brush strokes and a flame decal
// with the finger, BACK. The paint file is then on disk, and a second launch on the same data
// directory shows it on the car.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RunExe.h"
#include "engine/render/Image.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const std::string kMenu = "CanvasFree/PAINT/PaintUI/";

/// A finger stroke from (x0, y0) to (x1, y1) over `steps` moves, one a frame.
void stroke(Json& events, double t, int x0, int y0, int x1, int y1, int steps = 6) {
    events.push_back({{"t", t}, {"touch", {{"id", 0}, {"phase", "began"}, {"x", x0}, {"y", y0}}}});
    for (int i = 1; i <= steps; ++i)
        events.push_back({{"t", t + 0.02 * i},
                          {"touch", {{"id", 0}, {"phase", "moved"}, {"x", x0 + (x1 - x0) * i / steps},
                                     {"y", y0 + (y1 - y0) * i / steps}}}});
    events.push_back({{"t", t + 0.02 * (steps + 1)}, {"touch", {{"id", 0}, {"phase", "ended"}, {"x", x1}, {"y", y1}}}});
}

/// Pixels of `image` close to `colour` (each channel within 0.2).
int pixelsNear(const sl::Image& image, float r, float g, float b) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const uint8_t* p = image.at(x, y);
            if (std::abs(p[0] / 255.0f - r) < 0.2f && std::abs(p[1] / 255.0f - g) < 0.2f &&
                std::abs(p[2] / 255.0f - b) < 0.2f)
                ++n;
        }
    return n;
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
    stroke(events, 2.5, 380, 250, 560, 250, 12);
    stroke(events, 3.0, 380, 200, 560, 210, 12);
    stroke(events, 3.5, 420, 300, 600, 290, 12);
    events.push_back({{"t", 4.0}, {"click", kMenu + "Header/FlecheRight"}});
    events.push_back({{"t", 4.2}, {"click", kMenu + "Tools/ToolDecal/Strip/Viewport/Content/Decal2"}});
    stroke(events, 4.4, 440, 205, 450, 205, 3);  // the decal goes where the finger lifts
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

    std::string error;
    const sl::Image paint = sl::Image::load(data + "/car2.jpg", error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(paint.width(), paint.height()) << "the square paint layout";
    // Car 2 is blue (#2f6fd6); the strokes are red and the flames have a yellow heart.
    const int blue = pixelsNear(paint, 0.18f, 0.44f, 0.84f), red = pixelsNear(paint, 1, 0, 0),
              yellow = pixelsNear(paint, 1, 0.85f, 0.15f);
    const int all = paint.width() * paint.height();
    EXPECT_GT(blue, all / 2) << "the car's own paint stays under the strokes";
    EXPECT_GT(red, all / 200) << "three red strokes";
    EXPECT_GT(yellow, 0) << "the flame decal";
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
