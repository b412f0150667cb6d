// The texture painter: where a touch lands on the canvas, strokes and their undo, decals and
// repaints, the bake every 1000 attempts with its saving window, and the bake to the paint
// file, drawn by the GPU and by the CPU path of runs without GL.
#include "tests/game/garage/TexturePainterTest.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/device/Device.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "game/garage/CarPaintFile.h"

namespace {

using Mode = Painter_BrushMode;

// Every channel is either empty or full, so one colour can't pass for another within the
// tolerances used below.
constexpr sl::Color kRed{1, 0, 0, 1};
constexpr sl::Color kGreen{0, 1, 0, 1};
constexpr sl::Color kBlue{0, 0, 1, 1};
constexpr sl::Color kWhite{1, 1, 1, 1};
constexpr sl::Color kBlack{0, 0, 0, 1};

struct Rgb {
    int r, g, b;
};
// Picks the pixel under a texture coordinate, with v = 0 in row 0. The clamp is for coordinates at
// the border: 1.0 in a width of 512 would be column 512, one past the last, and becomes 511. The
// image must not be empty and needs at least three channels.
Rgb pixel(const sl::Image& img, sl::Vec2 uv) {
    const uint8_t* p = img.at(std::clamp(int(uv.x * img.width()), 0, img.width() - 1),
                              std::clamp(int(uv.y * img.height()), 0, img.height() - 1));
    return {p[0], p[1], p[2]};
}
::testing::AssertionResult near(Rgb got, sl::Color want, int tolerance) {
    int w[3] = {int(std::lround(want.r * 255)), int(std::lround(want.g * 255)), int(std::lround(want.b * 255))};
    int g[3] = {got.r, got.g, got.b};
    // A channel may be off by the tolerance itself: with 8, a full red passes at 247 and fails at
    // 246. Alpha is not compared.
    for (int k = 0; k < 3; ++k)
        if (std::abs(g[k] - w[k]) > tolerance)
            return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b
                                                 << "), want (" << w[0] << ", " << w[1] << ", " << w[2] << ")";
    return ::testing::AssertionSuccess();
}

// ---- Where a touch lands ---------------------------------------------------------------------

struct HitCase {
    const char* what;
    sl::Vec2 body;  // touched body point; off the panel when |x| > 2 or |y| > 1
    bool onCar;
};

class PainterHit : public TexturePainterTest, public ::testing::WithParamInterface<HitCase> {};

// A single repaint tap is compared with the coordinate uvAt() gives for the same body point.
// Stamps are placed relative to the middle of the canvas, so the coordinate (0.25, 0.5) becomes
// the position (-0.25, 0).
TEST_P(PainterHit, StampsAtTheTextureCoordinateUnderTheFinger) {
    ASSERT_TRUE(start(false));
    const HitCase& c = GetParam();
    painter->SetBrushMode(Mode::REPAINT);
    tap(c.body);
    ASSERT_EQ(painter->allBrushes.size(), c.onCar ? 1u : 0u) << c.what;
    EXPECT_EQ(painter->HaveToSave, c.onCar) << c.what;
    // Off the car there is no stamp, and stampPosition(0) would have nothing to read.
    if (!c.onCar) return;
    sl::Vec2 uv = uvAt(c.body);
    sl::Vec3 at = stampPosition(0);
    EXPECT_NEAR(at.x, uv.x - 0.5f, 2e-3f) << c.what;
    EXPECT_NEAR(at.y, uv.y - 0.5f, 2e-3f) << c.what;
    EXPECT_EQ(at.z, 0) << c.what;
}

// The two points beside the seam are 0.04 apart on the body but at opposite edges of the texture,
// so a wrong choice of triangle or a blend across the seam would be far outside the tolerance.
INSTANTIATE_TEST_SUITE_P(
    Table, PainterHit,
    ::testing::Values(HitCase{"middle of the left half", {-1, 0}, true},
                      HitCase{"just left of the seam: the right edge of the texture", {-0.02f, 0.3f}, true},
                      HitCase{"just right of the seam: the left edge of the texture", {0.02f, 0.3f}, true},
                      HitCase{"bottom edge of the texture", {1, -0.98f}, true},
                      HitCase{"top corner of the texture", {1.98f, 0.98f}, true},
                      HitCase{"beside the car", {2.6f, 0}, false},
                      HitCase{"above the car", {0, 1.6f}, false}));

struct BlockCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // scene and the painter as arguments. Each changes one thing that keeps a normally paintable
    // point from being painted.
    void (*arrange)(sl::Scene& scene, TexturePainter& painter);
};

class PainterMiss : public TexturePainterTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(PainterMiss, NoStampNoStroke) {
    ASSERT_TRUE(start(false));
    GetParam().arrange(scene(), *painter);
    // The tools act at different moments, the brush on every frame, repaint once per tap and the
    // decal when the finger is lifted, so each has to be refused separately.
    for (Mode m : {Mode::PAINT, Mode::REPAINT, Mode::DECAL}) {
        painter->SetBrushMode(m);
        tap({-1, 0}, 3);
        EXPECT_TRUE(painter->allBrushes.empty()) << GetParam().what << ", mode " << int(m);
        EXPECT_FALSE(painter->isPainting) << GetParam().what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PainterMiss,
    ::testing::Values(
        BlockCase{"a box collider on the car layer in front of the body",
                  [](sl::Scene& scene, TexturePainter&) {
                      sl::GameObject& box = scene.createObject("Box");
                      // The box is on the layer the ray may hit, so the ray ends there. It gives
                      // no texture coordinate, and the painter must not reach through it to the
                      // body behind.
                      box.setLayer(10);
                      box.transform().setPosition({0, 0, -1});
                      box.addComponent<sl::BoxCollider>().setSize({10, 10, 0.2f});
                  }},
        BlockCase{"a mesh collider without texture coordinates in front",
                  [](sl::Scene& scene, TexturePainter&) {
                      sl::GameObject& go = scene.createObject("Plain");
                      go.setLayer(10);
                      go.transform().setPosition({0, 0, -1});
                      // The uvs stay empty: the layer and the kind of collider are right, and only
                      // the coordinate to stamp at is missing.
                      auto shape = std::make_shared<sl::MeshShape>();
                      shape->positions = {{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}};
                      // Both triangles are wound so that the cross product of their edges points
                      // to negative z, the side the touch ray comes from. With the other order a
                      // ray test that skips back faces would pass through to the body.
                      shape->indices = {0, 2, 1, 0, 3, 2};
                      go.addComponent<sl::MeshCollider>().setMesh(shape);
                  }},
        BlockCase{"the body is not on a layer the ray may hit",
                  [](sl::Scene&, TexturePainter& painter) { painter.carLayer = 1 << 9; }},
        BlockCase{"no scene camera", [](sl::Scene&, TexturePainter& painter) { painter.sceneCamera = nullptr; }}));

// ---- Strokes and undo ------------------------------------------------------------------------

TEST_F(TexturePainterTest, HeldFingerStampsEveryFrameAndOneUndoRemovesTheStroke) {
    ASSERT_TRUE(start(false));
    painter->SetBrushMode(Mode::PAINT);
    touch(sl::TouchPhase::Began, {1, 0});
    frame();
    EXPECT_TRUE(painter->isPainting);
    // The frame above and these 29 make 30 stamps. The frame in which the finger is lifted adds
    // none.
    for (int i = 0; i < 29; ++i) frame();
    // The cursor shows where the next stamp goes, inside the canvas.
    sl::SpriteRenderer* cursor = painter->brushCursor.get();
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(cursor->gameObject().activeSelf());
    // The cursor's position is in world space, so the container's position is added to the place
    // on the canvas.
    sl::Vec3 expected = painter->brushContainer->position() + sl::Vec3(uvAt({1, 0}) - sl::Vec2(0.5f), 0);
    EXPECT_LT(glm::length(cursor->transform().position() - expected), 2e-3f);
    touch(sl::TouchPhase::Ended, {1, 0});
    frame();
    EXPECT_FALSE(painter->isPainting);
    EXPECT_FALSE(cursor->gameObject().activeSelf());
    ASSERT_EQ(painter->allBrushes.size(), 30u);
    // nbBrushed numbers the stamps within their stroke from 1, so the newest stamp tells how long
    // the stroke is and how many stamps an undo has to take off.
    for (size_t i = 0; i < 30; ++i) EXPECT_EQ(painter->allBrushes[i].nbBrushed, int(i) + 1);
    EXPECT_EQ(painter->brushCounter, 30);
    EXPECT_FLOAT_EQ(painter->allBrushes[0].tBrush->localScale().x, 0.7f);  // 2 × 0.35

    painter->UndoLastBrush();
    EXPECT_TRUE(painter->allBrushes.empty());
    EXPECT_EQ(painter->brushCounter, 0);
    // The list and the counter are empty at once, but the stamp objects are looked for in the
    // container only after a frame, when their removal has been carried out.
    frame();
    EXPECT_EQ(painter->brushContainer->childCount(), 0);
}

TEST_F(TexturePainterTest, UndoGoesBackStrokeByStrokeToTheFirstAndNoFurther) {
    ASSERT_TRUE(start(false));
    painter->SetBrushMode(Mode::PAINT);
    stroke(3, {-1, 0});
    stroke(2, {0.5f, 0.5f});
    stroke(4, {1.5f, -0.5f});
    ASSERT_EQ(painter->allBrushes.size(), 9u);
    struct Step {
        size_t left;
        int counter;
    };
    // The strokes of 3, 2 and 4 stamps come off newest first: 9 - 4 = 5, 5 - 2 = 3, 3 - 3 = 0. The
    // fourth undo finds nothing and must leave both values at 0.
    for (Step s : {Step{5, 5}, Step{3, 3}, Step{0, 0}, Step{0, 0}}) {
        painter->UndoLastBrush();
        EXPECT_EQ(painter->allBrushes.size(), s.left);
        EXPECT_EQ(painter->brushCounter, s.counter);
    }
    frame();
    EXPECT_EQ(painter->brushContainer->childCount(), 0);
}

TEST_F(TexturePainterTest, RepaintTapsOneWideStampInTheBrushColour) {
    ASSERT_TRUE(start(false));
    painter->SetBrushMode(Mode::REPAINT);
    painter->SetBrushColor(kGreen);
    tap({-1, 0.5f}, 10);  // holding on adds nothing
    ASSERT_EQ(painter->allBrushes.size(), 1u);
    sl::Transform* stamp = painter->allBrushes[0].tBrush.get();
    // Repaint has a size of its own, 5 on every axis, against 0.7 for a brush stamp at the
    // starting size.
    EXPECT_EQ(stamp->localScale(), sl::Vec3(5));
    EXPECT_EQ(stamp->gameObject().getComponent<sl::SpriteRenderer>()->color, kGreen);
    EXPECT_FALSE(painter->allBrushes[0].isDecal);
    // The body ends at x = 2, so this tap is beside it and the count stays at one.
    tap({2.5f, 0});
    EXPECT_EQ(painter->allBrushes.size(), 1u);
}

// ---- Decals ----------------------------------------------------------------------------------

TEST_F(TexturePainterTest, DecalGoesWhereTheFingerIsLiftedAndNowhereOffTheCar) {
    ASSERT_TRUE(start(false));
    auto decal = sprite("textures/painter/Brush");
    painter->SetBrushMode(Mode::DECAL);
    painter->SetDecalSprite(decal);
    painter->SetDecalRotation(30);
    touch(sl::TouchPhase::Began, {-1, 0});
    frame();
    // The finger moves to the other half of the body, so a decal placed where the touch began
    // would be far from the expected coordinate.
    touch(sl::TouchPhase::Moved, {1, 0.5f});
    frame();
    EXPECT_TRUE(painter->allBrushes.empty()) << "nothing until the finger is lifted";
    touch(sl::TouchPhase::Ended, {1, 0.5f});
    frame();
    ASSERT_EQ(painter->allBrushes.size(), 1u);
    EXPECT_TRUE(painter->allBrushes[0].isDecal);
    sl::Vec2 uv = uvAt({1, 0.5f});
    EXPECT_NEAR(stampPosition(0).x, uv.x - 0.5f, 2e-3f);
    EXPECT_NEAR(stampPosition(0).y, uv.y - 0.5f, 2e-3f);
    sl::Transform* stamp = painter->allBrushes[0].tBrush.get();
    EXPECT_FLOAT_EQ(stamp->localScale().x, 0.05f);  // 0.25 × 0.2
    // The angle is applied in the opposite direction: 30 set on the painter is -30 on the stamp,
    // which reads back as 330.
    EXPECT_NEAR(stamp->localEulerAngles().z, 330, 1e-3f);
    EXPECT_EQ(stamp->gameObject().getComponent<sl::SpriteRenderer>()->sprite, decal);

    // Dragged off the car and lifted there: no decal.
    touch(sl::TouchPhase::Began, {-1, 0});
    frame();
    touch(sl::TouchPhase::Moved, {3, 0});
    frame();
    touch(sl::TouchPhase::Ended, {3, 0});
    frame();
    EXPECT_EQ(painter->allBrushes.size(), 1u);
    // The stroke has to end even though lifting the finger placed nothing; otherwise the painter
    // would still count as painting with no finger down.
    EXPECT_FALSE(painter->isPainting);
}

TEST_F(TexturePainterTest, SlidersReshapeTheNewestDecalUntilTheNextBake) {
    ASSERT_TRUE(start(false));
    painter->SetBrushMode(Mode::DECAL);
    painter->SetDecalSprite(sprite("textures/painter/Brush"));
    tap({-1, 0});
    tap({1, 0});
    ASSERT_EQ(painter->allBrushes.size(), 2u);
    // The slider value is multiplied by 0.25, so 0.8 scales the newest decal to 0.2. The first one
    // keeps 0.05, from the size of 0.2 that was set when it was placed.
    painter->SetDecalSize(0.8f);
    painter->SetDecalRotation(45);
    sl::Transform* first = painter->allBrushes[0].tBrush.get();
    sl::Transform* newest = painter->allBrushes[1].tBrush.get();
    EXPECT_FLOAT_EQ(newest->localScale().x, 0.2f);
    EXPECT_NEAR(newest->localEulerAngles().z, 315, 1e-3f);
    EXPECT_FLOAT_EQ(first->localScale().x, 0.05f) << "only the newest decal follows the sliders";

    painter->SaveTexture(false);  // what a tool change does
    // Waits until the saving window is over, as the brush tap below would be refused within it.
    // The bake has emptied the list, so that tap becomes its only stamp.
    run(0.2);
    painter->SetBrushMode(Mode::PAINT);
    tap({0.5f, 0});
    ASSERT_EQ(painter->allBrushes.size(), 1u);
    painter->SetBrushMode(Mode::DECAL);
    // Taken for a decal, the brush stamp would shrink to 0.25 × 1. It has to keep 0.7.
    painter->SetDecalSize(1);
    EXPECT_FLOAT_EQ(painter->allBrushes[0].tBrush->localScale().x, 0.7f) << "a brush stamp is no decal";
}

// ---- The 1000-attempt bake and the saving window ---------------------------------------------

TEST_F(TexturePainterTest, TheThousandthAttemptBakesAndAStrokeCutByItCannotBeUndone) {
    ASSERT_TRUE(start(false));
    painter->SetBrushMode(Mode::PAINT);
    touch(sl::TouchPhase::Began, {1, 0});
    frame();
    // With the frame above this makes 999 stamps, one short of the bake.
    for (int i = 0; i < 998; ++i) frame();
    ASSERT_EQ(painter->allBrushes.size(), 999u);
    EXPECT_EQ(painter->bakedTexture(), nullptr);
    frame();  // attempt 1000
    EXPECT_TRUE(painter->allBrushes.empty());
    EXPECT_EQ(painter->brushCounter, 0);
    EXPECT_TRUE(painter->saving);
    ASSERT_NE(painter->bakedTexture(), nullptr);
    // The bake becomes the new base, which is why the list can be emptied without any paint
    // disappearing from the canvas.
    EXPECT_EQ(painter->baseMaterial->mainTexture(), painter->bakedTexture());
    // Cleared by hand, so that the refused attempt in the next frame can be seen to set it again.
    painter->HaveToSave = false;
    frame();  // 0.02 s after the bake: refused, but still something to save
    EXPECT_TRUE(painter->allBrushes.empty());
    EXPECT_TRUE(painter->HaveToSave);
    run(0.2);  // the window is over; the stroke goes on
    EXPECT_FALSE(painter->saving);
    touch(sl::TouchPhase::Ended, {1, 0});
    frame();
    const size_t tail = painter->allBrushes.size();
    ASSERT_GT(tail, 0u);
    // The numbering runs on through the bake, so the last stamp's number is larger than the count
    // of stamps left. This marks a stroke whose beginning is already part of the base; taking off
    // only the rest would leave half a stroke.
    EXPECT_GT(painter->allBrushes.back().nbBrushed, int(tail));
    painter->UndoLastBrush();
    EXPECT_EQ(painter->allBrushes.size(), tail) << "the unbaked end of a cut stroke stays";

    // These two stamps are numbered 1 and 2 again, so the undo removes just them and stops at the
    // cut stroke's remainder.
    stroke(2, {-1, 0});
    painter->UndoLastBrush();
    EXPECT_EQ(painter->allBrushes.size(), tail) << "a later whole stroke still undoes";
}

TEST_F(TexturePainterTest, SavingWindowHidesTheCursorAndDropsStampsForOneTenthOfASecond) {
    ASSERT_TRUE(start(false));
    painter->SetBrushMode(Mode::REPAINT);
    tap({1, 0});
    painter->SaveTexture(false);
    EXPECT_TRUE(painter->saving);
    EXPECT_FALSE(painter->brushCursor->gameObject().activeSelf());
    tap({1, 0});  // 0.04 s after the bake
    EXPECT_TRUE(painter->allBrushes.empty());
    // Together with the 0.04 s of the refused tap this passes the 0.1 s of the window. The refused
    // stamp is not made up for later: only the new tap below adds one.
    run(0.1);
    EXPECT_FALSE(painter->saving);
    tap({1, 0});
    EXPECT_EQ(painter->allBrushes.size(), 1u);
}

TEST_F(TexturePainterTest, ToolPagesThatDoNotPaintEndAStroke) {
    ASSERT_TRUE(start(false));
    painter->SetBrushMode(Mode::PAINT);
    touch(sl::TouchPhase::Began, {1, 0});
    frame();
    EXPECT_TRUE(painter->isPainting);
    // The first page change ends the stroke although the finger is never lifted. The second one
    // checks that the other page does not start it again.
    for (Mode m : {Mode::RENDER, Mode::TEXTURE}) {
        painter->SetBrushMode(m);
        EXPECT_EQ(painter->brushCursor->sprite, nullptr);
        frame();
        EXPECT_FALSE(painter->isPainting);
    }
    // Ending the stroke this way keeps the stamp that was already on the canvas.
    EXPECT_EQ(painter->allBrushes.size(), 1u);
}

// ---- Bakes, drawn by the GPU and by the CPU ---------------------------------------------------

class PainterBake : public TexturePainterTest, public ::testing::WithParamInterface<bool> {
protected:
    // The test parameter chooses the path, true for the GPU and false for the CPU. Four different
    // quadrants as the base make a flipped or mirrored bake visible, and the frame lets the canvas
    // take up this base before anything is baked.
    bool startBackend() {
        if (!start(GetParam())) return false;
        painter->baseMaterial->setMainTexture(quadrants(64, kRed, kGreen, kBlue, kWhite));
        frame();
        return true;
    }
    sl::Image written() {
        std::string error;
        sl::Image img = sl::Image::load(path(), error);
        // This does not stop the test: after a failed load the caller gets the empty image and has
        // to check its size before reading pixels.
        EXPECT_FALSE(img.empty()) << error;
        return img;
    }
    std::string path() { return CarPaintFile::Path(*engine, 4); }
};

TEST_P(PainterBake, ABakeWithoutStampsOnlyWritesWhenAskedAndThenWritesTheBase) {
    ASSERT_TRUE(startBackend());
    // Without stamps this call opens no saving window and makes no baked texture.
    // SaveTextureOnHDD() below writes a file all the same, so a car without new paint can still be
    // saved.
    painter->SaveTexture(false);
    EXPECT_FALSE(painter->saving) << "nothing to bake";
    EXPECT_EQ(painter->bakedTexture(), nullptr);

    painter->SaveTextureOnHDD(path());
    ASSERT_TRUE(std::filesystem::exists(path()));
    sl::Image img = written();
    // The base is only 64 wide, so the file does not take its size from the base; the bake scales
    // it up.
    ASSERT_EQ(img.width(), 512);
    ASSERT_EQ(img.channels(), 3);
    // Row 0 is v = 0: the base's bottom-left quadrant lands at the texture's bottom left.
    EXPECT_TRUE(near(pixel(img, {0.25f, 0.25f}), kRed, 8));
    // The tolerance leaves room for the losses of JPEG, as the image comes from the written file.
    EXPECT_TRUE(near(pixel(img, {0.75f, 0.25f}), kGreen, 8));
    EXPECT_TRUE(near(pixel(img, {0.25f, 0.75f}), kBlue, 8));
    EXPECT_TRUE(near(pixel(img, {0.75f, 0.75f}), kWhite, 8));
}

TEST_P(PainterBake, StampsAtTheSeamAndTheEdgeLandOnTheirSideOfTheTextureOnly) {
    ASSERT_TRUE(startBackend());
    painter->SetBrushMode(Mode::REPAINT);
    painter->SetBrushColor(kBlack);
    tap({-0.02f, 0.3f});  // u ≈ 0.995: the disc hangs over the right edge
    run(0.2);
    painter->SetBrushMode(Mode::PAINT);
    stroke(1, {1, -0.98f});  // u 0.25, v ≈ 0.01: hangs over the bottom edge
    painter->SaveTextureOnHDD(path());
    sl::Image img = written();
    // A height of 0.3 on the body is v = 0.65, where the base is white at the right edge and blue
    // at the left. Black at the left edge would mean that the overhanging part of the disc came
    // back in on the other side.
    sl::Vec2 seam = uvAt({-0.02f, 0.3f});
    EXPECT_TRUE(near(pixel(img, {0.999f, seam.y}), kBlack, 12)) << "covered up to the edge";
    EXPECT_TRUE(near(pixel(img, {0.001f, seam.y}), kBlue, 12)) << "no wrap onto the left edge";
    EXPECT_TRUE(near(pixel(img, {0.25f, 0.003f}), kBlack, 12));
    EXPECT_TRUE(near(pixel(img, {0.25f, 0.997f}), kBlue, 12)) << "no wrap onto the top edge";
    EXPECT_TRUE(near(pixel(img, {0.25f, 0.25f}), kRed, 8));
    // The bake is the new base: the canvas keeps the paint without the stamps.
    EXPECT_TRUE(painter->allBrushes.empty());
    EXPECT_EQ(painter->baseMaterial->mainTexture(), painter->bakedTexture());
}

TEST_P(PainterBake, NewerStampsCoverOlderOnes) {
    ASSERT_TRUE(startBackend());
    painter->SetBrushMode(Mode::REPAINT);
    painter->SetBrushColor(kWhite);
    tap({1.1f, 0});
    painter->SetBrushColor(kBlack);
    tap({1, 0});  // further from the canvas centre: a draw by distance would put it below
    painter->SaveTexture(false);
    ASSERT_NE(painter->bakedTexture(), nullptr);
    sl::Image img = painter->bakedTexture()->toImage();
    // Halfway between the two taps both discs cover the texture, so the colour there tells which
    // was drawn last.
    EXPECT_TRUE(near(pixel(img, uvAt({1.05f, 0})), kBlack, 8));
}

TEST_P(PainterBake, StampsShowOverTheWholeTexture) {
    ASSERT_TRUE(startBackend());
    painter->SetBrushMode(Mode::REPAINT);
    painter->SetBrushColor(kBlack);
    // Five heights on each half put stamps from v = 0.05 to v = 0.95 at u = 0.25 and u = 0.75. A
    // part of the canvas that the bake's camera or the CPU path left out would keep the base's
    // colour.
    const float ys[] = {-0.9f, -0.45f, 0, 0.45f, 0.9f};
    for (float y : ys) tap({1, y});
    for (float y : ys) tap({-1, y});
    painter->SaveTexture(false);
    ASSERT_NE(painter->bakedTexture(), nullptr);
    sl::Image img = painter->bakedTexture()->toImage();
    for (float y : ys)
        for (float x : {1.0f, -1.0f}) EXPECT_TRUE(near(pixel(img, uvAt({x, y})), kBlack, 8)) << x << ", " << y;
}

// A decal put on a real car's side reads the right way up there and is not mirrored: its
// top toward the roof and its left toward the viewer's left, on both sides. The ray's texture
// coordinate, the body's layout, the canvas camera, the sprite and the read-back must all agree.
TEST_P(PainterBake, ADecalOnACarSideKeepsItsTopUpAndItsLeftLeft) {
    ASSERT_TRUE(startBackend());
    std::string error;
    auto mesh = engine->resources().loadAsset<sl::Mesh>("meshes/car/SmashCar0Body", error);
    ASSERT_NE(mesh, nullptr) << error;
    auto shape = std::make_shared<sl::MeshShape>();
    shape->positions = mesh->positions;
    shape->indices = mesh->indices;
    // The texture coordinate of a ray hit comes from these, so the collider is built from the body
    // mesh itself and not from a simpler shape.
    shape->uvs = mesh->uvs;
    const sl::Vec3 car(0, 0, 20);  // clear of the fixture's panel
    sl::GameObject& surface = scene().createObject("PaintSurface");
    surface.setLayer(kCarLayer);
    surface.transform().setPosition(car);
    surface.addComponent<sl::MeshCollider>().setMesh(shape);

    // Quadrants of the sticker: top left red, top right green, bottom left black, bottom right
    // yellow; none of them is in the base's top half, where the sides are.
    const sl::Color yellow{1, 1, 0, 1};
    // quadrants() takes the bottom row first, each row from left to right. At 160 pixels per unit
    // the 64 pixels make 0.4 units, and a decal of size 1 is scaled by 0.25, which gives the 0.1
    // of the texture noted below.
    auto sticker = std::make_shared<sl::Sprite>(quadrants(64, kBlack, yellow, kRed, kGreen), 160.0f);
    painter->SetBrushMode(Mode::DECAL);
    painter->SetDecalSprite(sticker);
    painter->SetDecalSize(1);  // 0.1 of the texture across

    struct Side {
        const char* name;
        float x;  // the camera's side of the car
        sl::Vec3 hit, up, right;
    };
    // The empty fields are filled in while the decals are placed and used again when the bake is
    // probed.
    Side sides[] = {{"left", -1, {}, {}, {}}, {"right", 1, {}, {}, {}}};
    auto* physics = engine->system<sl::PhysicsWorld>();
    for (Side& side : sides) {
        // The camera stands 6 units out on the chosen side and looks straight back: for the left
        // side it is at x = -6 and looks along +x.
        sceneCamera->transform().setPosition(car + sl::Vec3(6 * side.x, 0, 0));
        sceneCamera->transform().setForward({-side.x, 0, 0});
        // The camera and the surface were placed without a frame since, and the ray is cast at
        // once, so the colliders have to be brought up to date by hand.
        physics->syncTransforms();
        sl::RaycastHit hit;
        ASSERT_TRUE(physics->raycast(sceneCamera->transform().position(), {-side.x, 0, 0}, 20, 1u << kCarLayer,
                                     sl::QueryTriggers::Ignore, hit))
            << side.name;
        side.hit = hit.point;
        side.up = sceneCamera->transform().up();
        side.right = sceneCamera->transform().right();
        // The finger goes to the screen point of this ray's hit, so the painter's own ray comes
        // down on the same spot and the probes can be measured from it.
        sl::Vec3 s = sceneCamera->worldToScreenPoint(hit.point);
        pending.push_back({0, sl::TouchPhase::Began, sl::Vec2(s.x, s.y)});
        frame();
        pending.push_back({0, sl::TouchPhase::Ended, sl::Vec2(s.x, s.y)});
        frame();
        run(0.2);
    }
    ASSERT_EQ(painter->allBrushes.size(), 2u);
    painter->SaveTexture(false);
    ASSERT_NE(painter->bakedTexture(), nullptr);
    sl::Image img = painter->bakedTexture()->toImage();

    struct Probe {
        float right, up;
        sl::Color want;
    };
    const Probe probes[] = {{-1, 1, kRed}, {1, 1, kGreen}, {-1, -1, kBlack}, {1, -1, yellow}};
    for (const Side& side : sides) {
        // Back to the place the decal was put on from, so that left, right and up mean the same as
        // they did then.
        sceneCamera->transform().setPosition(car + sl::Vec3(6 * side.x, 0, 0));
        sceneCamera->transform().setForward({-side.x, 0, 0});
        const sl::Vec3 eye = sceneCamera->transform().position();
        for (const Probe& p : probes) {
            // A few centimetres off the stamp's centre, well inside one quadrant of the sticker.
            sl::Vec3 at = side.hit + side.right * (0.07f * p.right) + side.up * (0.07f * p.up);
            sl::RaycastHit hit;
            // The probe point lies in a flat plane through the hit and may be off the curved body.
            // Only the direction to it counts; the ray finds the real surface and its texture
            // coordinate.
            ASSERT_TRUE(physics->raycast(eye, glm::normalize(at - eye), 20, 1u << kCarLayer,
                                         sl::QueryTriggers::Ignore, hit));
            EXPECT_TRUE(near(pixel(img, hit.textureCoord), p.want, 24))
                << side.name << " side, " << (p.up > 0 ? "upper " : "lower ") << (p.right > 0 ? "right" : "left");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, PainterBake, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Gpu" : "Cpu"; });

TEST_F(TexturePainterTest, BakesInAFoggySceneKeepThePaintAsItWas) {
    ASSERT_TRUE(start(true));
    sl::GameObject& look = scene().createObject("Look");
    auto& settings = look.addComponent<sl::RenderSettings>();
    // White fog over the black quadrant shows even a slight mix, which would be harder to see on a
    // bright colour.
    settings.fogColor = kWhite;
    settings.fogDensity = 0.05f;  // thick: a canvas drawn through it would pale at every bake
    painter->baseMaterial->setMainTexture(quadrants(64, kRed, kGreen, kBlue, kBlack));
    frame();
    // Each bake is the base of the next, so a small fade that would pass once adds up over ten
    // rounds. The 0.12 s wait lets the saving window end in between.
    for (int i = 0; i < 10; ++i) {
        painter->SaveTextureOnHDD(CarPaintFile::Path(*engine, 1));
        run(0.12);
    }
    sl::Image img = painter->bakedTexture()->toImage();
    // Read from the baked texture and not from the file, so no JPEG loss is included and the
    // tolerance can be as small as 2.
    EXPECT_TRUE(near(pixel(img, {0.25f, 0.25f}), kRed, 2));
    EXPECT_TRUE(near(pixel(img, {0.75f, 0.75f}), kBlack, 2));
}

// ---- The paint file ------------------------------------------------------------------------

// Reads a binary PPM (P6, maxval 255) as djpeg writes it; rows top to bottom.
sl::Image readPpm(const std::string& bytes) {
    std::istringstream in(bytes);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    in >> magic >> w >> h >> maxval;
    // Exactly one white-space byte separates the header from the pixels. Skipping all white space
    // here could swallow a first pixel byte that happens to have the value of a space.
    in.get();
    if (magic != "P6" || w <= 0 || h <= 0 || maxval != 255) return {};
    sl::Image img(w, h, 3);
    // The file starts with the top row, while row 0 of an Image is the bottom one, so the rows are
    // filled from h - 1 down. A row has three bytes per pixel without padding, 1536 bytes for a
    // width of 512.
    for (int y = h - 1; y >= 0; --y) in.read(reinterpret_cast<char*>(img.at(0, y)), std::streamsize(w) * 3);
    // Data that ends early leaves the stream in a failed state and gives an empty image, the same
    // answer as a wrong header.
    return in ? img : sl::Image();
}

TEST_F(TexturePainterTest, ThePaintFileDecodedByDjpegMatchesThePaintedCanvas) {
    ASSERT_TRUE(start(true));
    painter->SetBrushMode(Mode::REPAINT);
    painter->SetBrushColor(kRed);
    tap({-1, 0.2f});
    painter->SetBrushMode(Mode::PAINT);
    painter->SetBrushColor({0.1f, 0.3f, 0.9f, 1});
    touch(sl::TouchPhase::Began, {0.2f, -0.8f});
    frame();
    // Twenty moves of 0.08 and 0.07 lead from (0.2, -0.8) to (1.8, 0.6), the point where the
    // finger is then lifted.
    for (int i = 1; i <= 20; ++i) {
        touch(sl::TouchPhase::Moved, {0.2f + 0.08f * i, -0.8f + 0.07f * i});
        frame();
    }
    touch(sl::TouchPhase::Ended, {1.8f, 0.6f});
    frame();
    painter->SetBrushMode(Mode::DECAL);
    painter->SetDecalSprite(sprite("textures/painter/Brush"));
    painter->SetDecalSize(1);
    painter->SetDecalRotation(20);
    tap({-1.5f, -0.5f});
    const std::string file = CarPaintFile::Path(*engine, 7);
    painter->SaveTextureOnHDD(file);
    frame();  // the canvas now draws the bake as its base

    // The canvas shows what the player sees after the bake. It is compared pixel by pixel with the
    // file, so size and row order have to agree too.
    sl::RenderTexture& rt = *painter->canvasTexture;
    sl::Texture canvas(rt.width(), rt.height(), sl::TextureFormat::RGB24, false);
    ASSERT_TRUE(canvas.readPixels(rt, 0, 0, rt.width(), rt.height(), 0, 0));
    sl::Image painted = canvas.toImage();

    const std::string ppm = (std::filesystem::path(dataDir) / "decoded.ppm").string();
    // Decoding with a separate program keeps a mistake shared by the engine's own JPEG writer and
    // reader from cancelling itself out.
    const std::string command = "djpeg -pnm -outfile '" + ppm + "' '" + file + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command << " (djpeg comes with libjpeg-turbo-progs)";
    std::ifstream in(ppm, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    sl::Image decoded = readPpm(bytes.str());
    ASSERT_EQ(decoded.width(), painted.width());
    ASSERT_EQ(decoded.height(), painted.height());

    // Quality 75: small errors everywhere, larger ones only along sharp edges.
    double sum = 0;
    int over = 0;
    const size_t n = painted.pixels().size();
    for (size_t i = 0; i < n; ++i) {
        int d = std::abs(int(painted.pixels()[i]) - int(decoded.pixels()[i]));
        sum += d;
        // Counts colour values, not pixels, that are off by more than 40. For 512 × 512 × 3 =
        // 786432 values the limit below allows at most 1572 of them.
        over += d > 40;
    }
    EXPECT_LT(sum / double(n), 2.5);
    EXPECT_LT(double(over) / double(n), 0.002);
    // The paint is really in the file, where it was painted.
    EXPECT_TRUE(near(pixel(decoded, uvAt({-1, 0.2f})), kRed, 16));
    // The tenth move of the stroke: 0.2 + 0.8 = 1 and -0.8 + 0.7 = -0.1.
    EXPECT_TRUE(near(pixel(decoded, uvAt({1, -0.1f})), {0.1f, 0.3f, 0.9f, 1}, 24));
}

TEST_F(TexturePainterTest, AKilledSaveLeavesTheOldOrTheNewPaintNeverABrokenOne) {
    // The old paint, written whole before the game is started.
    const std::string file = (std::filesystem::path(dataDir) / "car2.jpg").string();
    {
        sl::Image red(512, 512, 3);
        for (size_t i = 0; i < red.pixels().size(); i += 3) red.pixels()[i] = 255;
        sl::Device device;
        ASSERT_TRUE(device.writeFileAtomic(file, red.encodeJpeg(75)));
    }
    for (int round = 0; round < 24; ++round) {
        // The child sends one byte after its first finished save and the parent waits for it, so
        // the kill falls among the later saves and not into the start of the game.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        // Only the calling thread goes on in the child, so the parent must have no engine running
        // at this point. That is why each round ends by resetting it.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The game: saves blue paint over and over until it is killed.
            close(ready[0]);
            sl::Log::setQuiet(true);
            // _exit() ends the child without running the clean-up and the reports of the test
            // program it is a copy of.
            if (!start(false)) _exit(3);
            painter->baseMaterial->setMainTexture(quadrants(64, kBlue, kBlue, kBlue, kBlue));
            for (long i = 0;; ++i) {
                painter->SaveTextureOnHDD(file);
                if (i == 0 && write(ready[1], "x", 1) != 1) _exit(4);
            }
        }
        // While the parent held its own copy of the writing end, the read below would wait forever
        // if the child died early. With it closed, the read returns 0 and the check fails at once.
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the game did not start saving";
        close(ready[0]);
        // The delay grows from 500 µs in the first round to 500 + 23 × 830 = 19590 µs in the last,
        // so the kills hit different moments of a save.
        usleep(useconds_t(500 + round * 830));  // across one save and a half
        kill(pid, SIGKILL);
        int status = 0;
        // Once the child has been waited for, nothing writes to the file any more and it can be
        // loaded.
        waitpid(pid, &status, 0);
        // A child that left by itself with 3 or 4 was not killed while saving, and the round would
        // prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status));

        launch();
        sl::Renderer::registerLoaders(engine->resources());
        // The number 2 has to go with the name car2.jpg the child saved under.
        auto paint = CarPaintFile::Load(*engine, 2);
        ASSERT_NE(paint, nullptr) << "round " << round << ": the paint file is broken";
        sl::Image img = paint->toImage();
        Rgb centre = pixel(img, {0.5f, 0.5f});
        EXPECT_TRUE(near(centre, kRed, 8) || near(centre, kBlue, 8)) << "round " << round;
        // Two opposite corners must agree with the centre on being red or not; otherwise the file
        // holds parts of two different paints.
        for (sl::Vec2 uv : {sl::Vec2(0.01f, 0.01f), sl::Vec2(0.99f, 0.99f)})
            EXPECT_EQ(bool(near(pixel(img, uv), kRed, 8)), bool(near(centre, kRed, 8))) << "round " << round << ": mixed";
        engine.reset();
    }
    // The next save clears what the killed ones left half-way.
    ASSERT_TRUE(sl::Device().writeFileAtomic(file, "x"));
    // A killed save can leave a file with the target's name and .tmp- after it. Once a later write
    // to the same target has finished, none of them may remain.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir))
        EXPECT_EQ(entry.path().filename().string().find("car2.jpg.tmp-"), std::string::npos)
            << entry.path();
}

}  // namespace

namespace {

// ---- Paint files that are not the game's ----------------------------------------------------

struct BadFileCase {
    const char* what;
    // A function instead of the bytes, so the larger images are encoded when their case runs and
    // not while the table is built.
    std::string (*bytes)();
};

std::string paintJpeg(int w, int h) {
    sl::Image img(w, h, 3);
    // The values climb by 7 and wrap at 256, so 37 × 7 = 259 becomes 3. This gives the image
    // detail, and the JPEG has real picture data to lose when it is cut.
    for (size_t i = 0; i < img.pixels().size(); ++i) img.pixels()[i] = uint8_t(i * 7);
    return img.encodeJpeg(75);
}

class BadPaintFile : public TexturePainterTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadPaintFile, IsIgnoredWithAWarningNamingIt) {
    launch();
    const std::string path = CarPaintFile::Path(*engine, 5);
    { std::ofstream(path, std::ios::binary) << GetParam().bytes(); }
    // Drops what the launch logged, so a line with the path can only come from the load below.
    sl::Log::clearLines();
    EXPECT_EQ(CarPaintFile::Load(*engine, 5), nullptr) << GetParam().what;
    bool named = false;
    // The full path in a single line is enough; the wording of the warning is left open.
    for (const std::string& line : sl::Log::lines()) named = named || line.find(path) != std::string::npos;
    EXPECT_TRUE(named) << GetParam().what << ": the warning names the file";
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadPaintFile,
    ::testing::Values(
        BadFileCase{"empty", [] { return std::string(); }},
        BadFileCase{"text", [] { return std::string("not a jpeg at all"); }},
        BadFileCase{"a JPEG cut in half, as a crash during a plain write leaves it",
                    [] {
                        std::string j = paintJpeg(512, 512);
                        // The header at the front is whole and still announces 512 × 512. Only the
                        // picture data stops early, so checking the header alone would not find
                        // the damage.
                        return j.substr(0, j.size() / 2);
                    }},
        BadFileCase{"a PNG under the JPEG's name",
                    [] {
                        // A complete and valid image, refused for its format and not for damage.
                        sl::Image img(16, 16, 3);
                        return img.encodePng();
                    }},
        BadFileCase{"a JPEG wider than any paint", [] { return paintJpeg(4097, 8); }}));

TEST_F(TexturePainterTest, AGoodPaintFileLoadsAsAnRgbTexture) {
    launch();
    { std::ofstream(CarPaintFile::Path(*engine, 5), std::ios::binary) << paintJpeg(64, 32); }
    auto paint = CarPaintFile::Load(*engine, 5);
    ASSERT_NE(paint, nullptr);
    // Neither square nor 512 wide like the painter's own files, so the loader must not insist on
    // that size.
    EXPECT_EQ(paint->width(), 64);
    EXPECT_EQ(paint->format(), sl::TextureFormat::RGB24);
}

}  // namespace
