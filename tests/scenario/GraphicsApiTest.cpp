// Every scene looks the same on OpenGL ES 3.0 as on desktop GL: the same frame rendered offscreen
// on both APIs differs by less than 2 of 255 per channel on average.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/render/Image.h"
#include "tests/scenario/RunExe.h"

namespace {

namespace fs = std::filesystem;

struct SceneShot {
    const char* scene;
    double at;  // seconds into the run
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// SceneShot. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const SceneShot& s, std::ostream* os) { *os << s.scene; }

// Each scene is one parameter, launched twice at the same moment of its run, once per API. Each
// launch has its own data directory and its own png, so the second can't pick up anything the
// first one stored.
class GraphicsApiTest : public ::testing::TestWithParam<SceneShot> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("stuntline-api-" + std::string(GetParam().scene) + "-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 1);  // nothing newer than the phones' API
    }
    void TearDown() override { fs::remove_all(dir); }

    sl::Image shoot(bool gles) {
        const SceneShot& s = GetParam();
        const std::string name = gles ? "gles" : "gl";
        const fs::path png = dir / (name + ".png");
        // The run lasts 0.1 s longer than the screenshot time, so the shot falls due before the
        // exit: a scene shot at 1.0 runs for 1.1 s.
        std::vector<std::string> args = {"--offscreen", "--scene", s.scene,
                                         "--data-dir", (dir / ("data-" + name)).string(),
                                         "--run-seconds", std::to_string(s.at + 0.1),
                                         "--screenshot-at", std::to_string(s.at), png.string()};
        if (gles) args.push_back("--gles");
        scenario::Result r = scenario::runExe(STUNTLINE_EXE, args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        // A launch that ignored --gles would compare desktop GL with itself and pass, so the
        // output has to name the API.
        if (gles) {
            EXPECT_NE(r.output.find("OpenGL ES 3.0"), std::string::npos) << r.output;
        }
        std::string error;
        sl::Image img = sl::Image::load(png.string(), error);
        // ASSERT macros return void and can't be used in a function that returns an image. A
        // failed load therefore comes back empty, and the test stops on it.
        EXPECT_FALSE(img.empty()) << error << "\n" << r.output;
        return img;
    }

    fs::path dir;
};

TEST_P(GraphicsApiTest, FrameMatchesDesktopGlWithinTwoOf255) {
    sl::Image gl = shoot(false), es = shoot(true);
    ASSERT_FALSE(gl.empty());
    ASSERT_FALSE(es.empty());
    // Equal dimensions and channels let the loop index both buffers with one counter, and the
    // non-empty checks above keep the division from being by zero.
    ASSERT_EQ(gl.width(), es.width());
    ASSERT_EQ(gl.height(), es.height());
    ASSERT_EQ(gl.channels(), es.channels());
    const auto& a = gl.pixels();
    const auto& b = es.pixels();
    double sum = 0;
    // This averages over all channel values, so a small local difference is diluted: 1 % of the
    // values being off by 100 adds just 1.0 to the mean.
    for (size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
    const double mean = sum / double(a.size());
    RecordProperty("mean_abs_diff", std::to_string(mean));
    std::printf("%s: mean absolute difference %.3f of 255 per channel\n", GetParam().scene, mean);
    EXPECT_LT(mean, 2.0) << GetParam().scene;
}

INSTANTIATE_TEST_SUITE_P(Scenes, GraphicsApiTest,
                         ::testing::Values(SceneShot{"Splash", 1.0}, SceneShot{"Menu", 1.0},
                                           SceneShot{"FreeMode", 1.0}, SceneShot{"GT", 1.5}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
