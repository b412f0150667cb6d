// The free-mode paint menu without a scene file: its pages and arrows, the body textures that
// need finished runs, what a body texture choice does to the paint file, the decal strip and
// the colour wheel; and the fixed recolouring of a car model.
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ShapeRasterizer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSprite.h"
#include "engine/ui/UiSystem.h"
#include "game/core/StoredKeys.h"
#include "game/garage/CarColorChange.h"
#include "game/garage/CarInfoSmash.h"
#include "game/garage/ColorPicker.h"
#include "game/garage/OneDecal.h"
#include "game/garage/PaintMenu.h"
#include "game/garage/TestGetInCar.h"
#include "game/garage/TexturePainter.h"
#include "tests/game/GameTest.h"

namespace {

// Puts a car and a paint menu together from bare objects, calls the menu's handlers as its buttons
// would, and checks panels, painter settings, stored keys and the paint file. The usual path is
// carInReach(), paintMenu(), then BeginPaint(), which takes up the car and switches the painter
// on; BackAndSaveTexture() ends the session. The fixture's pointers belong to the current launch,
// so tests that relaunch for each case build everything again. The wheel is tested first as plain
// arithmetic and then through a real layout and image. A second fixture covers the recolouring of
// a model whose renderers share one material.
class PaintMenuTest : public GameTest {
protected:
    void SetUp() override { launch(); }

    // Makes a child object with a RectTransform first, so that the widget has a place in the
    // canvas layout, and returns the widget for wiring into the menu.
    template <class T>
    T& widget(const std::string& name, sl::Transform* parent) {
        sl::GameObject& go = scene().createObject(name, parent);
        go.addComponent<sl::RectTransform>();
        return go.addComponent<T>();
    }
    // Does the same for plain panels and containers, which need a rectangle but no widget.
    sl::GameObject& object(const std::string& name, sl::Transform* parent) {
        sl::GameObject& go = scene().createObject(name, parent);
        go.addComponent<sl::RectTransform>();
        return go;
    }

    /// Car 3 in reach of the pick-up, its body showing a plain texture.
    CarInfoSmash& carInReach() {
        sl::GameObject& go = scene().createObject("Car3");
        auto& c = go.addComponent<CarInfoSmash>();
        // The number returns in the tests as the file name car3.jpg and in the keys carTexture(3)
        // and carRender(3).
        c.ID = 3;
        c.BodyTexture = std::make_shared<sl::Material>();
        // Kept in the fixture so that tests can tell the body's own paint from the painter's
        // canvas by comparing pointers.
        body = sl::Texture::solid({1, 0, 0, 1});
        c.BodyTexture->setMainTexture(body);
        sl::GameObject& p = scene().createObject("PickUp");
        auto& pickUp = p.addComponent<TestGetInCar>();
        pickUp.LevelMega.push_back(&scene().createObject("Level0"));
        frame();
        // Set by hand after a frame, so the pick-up has already started when the car comes into
        // its reach.
        pickUp.currentCar = &c;
        return c;
    }

    /// A menu with every reference set, `decals` decals in its strip, and a switched-off painter.
    PaintMenu& paintMenu(int decals = 12) {
        sl::GameObject& canvasGo = scene().createObject("Canvas");
        canvasGo.addComponent<sl::RectTransform>();
        canvasGo.addComponent<sl::Canvas>();
        sl::Transform* root = &canvasGo.transform();

        sl::GameObject& painterGo = scene().createObject("TexturePainter");
        // The painter starts switched off, because turning it on is part of what BeginPaint() has
        // to do.
        painterGo.setActive(false);
        painter = &painterGo.addComponent<TexturePainter>();
        // BeginPaint() puts the body's texture into baseMaterial and shows canvasTexture on the
        // body, so both have to exist before it runs.
        painter->baseMaterial = std::make_shared<sl::Material>();
        painter->canvasTexture = std::make_shared<sl::RenderTexture>(64, 64);

        sl::GameObject& go = object("PAINT", root);
        go.setActive(false);  // references first, as a scene file would set them
        auto& m = go.addComponent<PaintMenu>();
        m.myTexturePainter = painter;
        m.ColorPicker = &object("ColorWheel", root);
        m.flecheLeft = &object("FlecheLeft", root);
        m.flecheRight = &object("FlecheRight", root);
        // The array holds addresses of the fixture's fields, so one loop can fill all five. Its
        // order is the menu's page number, and expectShown() relies on the same order.
        sl::GameObject** pages[] = {&texturePage, &paintPage, &decalPage, &renderPage, &repaintPage};
        const char* names[] = {"ToolTexture", "ToolPaint", "ToolDecal", "ToolRender", "ToolRepaint"};
        for (int i = 0; i < 5; ++i) *pages[i] = &object(names[i], root);
        m.toolTexture = texturePage;
        m.toolPaint = paintPage;
        m.toolDecal = decalPage;
        m.toolRender = renderPage;
        m.toolRepaint = repaintPage;
        m.txtSelectTool = &widget<sl::Text>("Title", root);
        m.BrushSize = &widget<sl::Slider>("BrushSize", root);
        m.DecalSize = &widget<sl::Slider>("DecalSize", root);
        m.DecalRotation = &widget<sl::Slider>("DecalRotation", root);
        // The rotation slider needs a range up to 360, unlike the two size sliders, whose values
        // in these tests stay below 1.
        m.DecalRotation->maxValue = 360;
        m.BrushColor = &widget<sl::UiImage>("BrushColor", root);
        m.RepaintColor = &widget<sl::UiImage>("RepaintColor", root);
        m.textBestCP = &widget<sl::Text>("FinishedRun", root);
        m.mainTextureBT3 = &widget<sl::Button>("Texture3", root);
        m.mainTextureBT4 = &widget<sl::Button>("Texture4", root);
        m.mainTextureBT5 = &widget<sl::Button>("Texture5", root);

        auto& content = widget<sl::RectTransform>("Content", root);
        // The strip must replace the height of 100 with its own and keep the width of 60.
        content.sizeDelta = {60, 100};
        // One rectangle serves both as the parent of the decal buttons and as the one that is
        // resized.
        m.ScrollContent = &content;
        m.ScrollContentSize = &content;
        m.SelectSprite = &widget<sl::RectTransform>("Select", &content.transform());
        sl::GameObject& tpl = object("DecalTemplate", root);
        // The template stays hidden; the menu switches on the copies it makes from it.
        tpl.setActive(false);
        auto& one = tpl.addComponent<OneDecal>();
        // The image sits below the template, so each copy has an image of its own and must point
        // to that one, not to the template's.
        one.imgDecal = &widget<sl::UiImage>("Image", &tpl.transform());
        m.decalButton = &tpl;
        // Each decal gets its own texture object, which is how tests tell them apart. Red is i /
        // 16, so the largest strip here, 17 decals, ends at 16 / 16 = 1 and stays in range.
        for (int i = 0; i < decals; ++i)
            m.allDecals.push_back(std::make_shared<sl::Sprite>(sl::Texture::solid({float(i) / 16, 0, 0, 1})));
        // Activation starts the menu, and by the end of the next frame the decal strip is built.
        go.setActive(true);
        frame();
        return m;
    }

    /// What the screen shows of the menu now.
    struct Shown {
        // Both the expected selectTool and the index of the one panel that may be active.
        int page;
        const char* title;
        bool left, right, wheel;
        Painter_BrushMode mode;
    };
    // Compares the whole visible state at once. The panel loop requires the chosen panel to be on
    // and the other four to be off, so a page left open by a switch is caught too.
    void expectShown(const PaintMenu& m, const Shown& s) {
        EXPECT_EQ(m.selectTool, s.page);
        EXPECT_EQ(m.txtSelectTool->getText(), s.title);
        EXPECT_EQ(m.flecheLeft->activeSelf(), s.left) << "left arrow";
        EXPECT_EQ(m.flecheRight->activeSelf(), s.right) << "right arrow";
        EXPECT_EQ(m.ColorPicker->activeSelf(), s.wheel) << "colour wheel";
        EXPECT_EQ(painter->mode, s.mode);
        sl::GameObject* pages[] = {texturePage, paintPage, decalPage, renderPage, repaintPage};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(pages[i]->activeSelf(), i == s.page) << "panel " << i;
    }

    // Puts a file where saved paint would be. Its content is no image, as the tests only ask
    // whether the file exists. The temporary stream closes at the end of its statement, so the
    // file is complete before the check. A failed ASSERT here leaves only this helper, not the
    // calling test.
    void writePaintFile(const std::string& path) {
        std::ofstream(path, std::ios::binary) << "old paint";
        ASSERT_TRUE(engine->device().fileExists(path));
    }

    TexturePainter* painter = nullptr;
    std::shared_ptr<sl::Texture> body;
    sl::GameObject *texturePage = nullptr, *paintPage = nullptr, *decalPage = nullptr, *renderPage = nullptr,
                   *repaintPage = nullptr;
};

// Pages run from 0 to 4 and do not wrap, unlike the garage's carousels. A press past an end
// changes neither the page nor the arrows.
TEST_F(PaintMenuTest, ArrowsBrowseTheFivePagesAndPressesPastEitherEndAreAbsorbed) {
    carInReach();
    PaintMenu& m = paintMenu();
    using M = Painter_BrushMode;
    m.BeginPaint();
    // Opening shows both arrows on page 0 (the switch showed only the right one, then both).
    expectShown(m, {0, "Texture", true, true, false, M::TEXTURE});
    struct Step {
        const char* what;
        int sens;
        Shown after;
    } steps[] = {
        {"back from the first page: absorbed, the opening's arrows stay", -1, {0, "Texture", true, true, false, M::TEXTURE}},
        {"right to paint", +1, {1, "Paint", true, true, true, M::PAINT}},
        {"left again: page 0 now shows only the right arrow", -1, {0, "Texture", false, true, false, M::TEXTURE}},
        {"absorbed again", -1, {0, "Texture", false, true, false, M::TEXTURE}},
        {"paint", +1, {1, "Paint", true, true, true, M::PAINT}},
        {"decals", +1, {2, "Decals", true, true, false, M::DECAL}},
        {"effect", +1, {3, "Effect", true, true, false, M::RENDER}},
        {"repaint, the last page: only the left arrow", +1, {4, "Repaint", true, false, true, M::REPAINT}},
        {"past the last page: absorbed", +1, {4, "Repaint", true, false, true, M::REPAINT}},
        {"one back from the end", -1, {3, "Effect", true, true, false, M::RENDER}},
    };
    // All steps act on the same menu, so each row starts from the state the row above left. A new
    // row has to fit its place in the walk.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        m.OnClickSelectTool(s.sens);
        expectShown(m, s.after);
    }
    // The walk stops on page 3, so finding page 0 with both arrows afterwards proves that
    // BeginPaint() resets them.
    m.BackAndSaveTexture();
    m.BeginPaint();
    SCOPED_TRACE("reopened");
    expectShown(m, {0, "Texture", true, true, false, M::TEXTURE});
}

// Follows one session in and out: the body's texture moves to the painter's base and the canvas
// takes its place on the body, and leaving without painting reverses it.
TEST_F(PaintMenuTest, BeginPaintSwitchesThePainterOnAndShowsTheCanvasOnTheBody) {
    CarInfoSmash& car = carInReach();
    PaintMenu& m = paintMenu();
    // Two sliders are moved off their opening values first; without that the reset could not be
    // seen.
    m.BrushSize->setValueWithoutNotify(0.9f);
    m.DecalRotation->setValueWithoutNotify(90);
    m.BeginPaint();
    EXPECT_TRUE(painter->gameObject().activeSelf());
    EXPECT_EQ(m.infoCar.get(), &car);
    EXPECT_EQ(m.FilePathTexture, engine->device().dataDir() + "/car3.jpg");
    // The base has to take the body's texture before the body is given the canvas. In the other
    // order the canvas would be its own source.
    EXPECT_EQ(painter->baseMaterial->mainTexture(), body) << "the canvas starts from the body's paint";
    EXPECT_EQ(car.BodyTexture->mainTexture(), painter->canvasTexture);
    EXPECT_FLOAT_EQ(m.BrushSize->getValue(), 0.35f);
    EXPECT_FLOAT_EQ(m.DecalSize->getValue(), 0.2f);
    EXPECT_FLOAT_EQ(m.DecalRotation->getValue(), 0);
    // Worked from the reset sliders: 0.35 * 2 = 0.7 for the brush and 0.2 / 4 = 0.05 for the
    // decal.
    EXPECT_FLOAT_EQ(painter->brushSize, 0.7f) << "twice the slider";
    EXPECT_FLOAT_EQ(painter->decalSize, 0.05f) << "a quarter of the slider";
    EXPECT_FLOAT_EQ(painter->decalRot, 0);

    m.BackAndSaveTexture();
    EXPECT_FALSE(painter->gameObject().activeSelf());
    EXPECT_EQ(car.BodyTexture->mainTexture(), body) << "nothing painted: the body shows its own paint again";
    // A second session repeats the swap, which works only if leaving has put the body's own
    // texture back.
    m.BeginPaint();
    EXPECT_EQ(painter->baseMaterial->mainTexture(), body) << "never the canvas drawing itself";
}

// The buttons count from zero, so numbers 3 to 5 are the fourth to sixth textures. Numbers 3 and 4
// open at two finished runs and number 5 at four; the rows for 1 and 3 pin the values just below
// each limit.
TEST_F(PaintMenuTest, BodyTexturesFourToSixNeedFinishedRuns) {
    struct Case {
        int finishedRuns;
        bool bt3, bt4, bt5;
        const char* label;
    } cases[] = {
        {0, false, false, false, "FINISHED RUN : <color=orange>0x</color>"},
        {1, false, false, false, "FINISHED RUN : <color=orange>1x</color>"},
        {2, true, true, false, "FINISHED RUN : <color=orange>2x</color>"},
        {3, true, true, false, "FINISHED RUN : <color=orange>3x</color>"},
        {4, true, true, true, "FINISHED RUN : <color=orange>4x</color>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finishedRuns);
        relaunch();
        // The count is stored after the relaunch and before the menu is built, so BeginPaint()
        // finds it when it sets the buttons and the label.
        StoredKeys::finishedrun.write(prefs(), c.finishedRuns);
        carInReach();
        PaintMenu& m = paintMenu();
        m.BeginPaint();
        EXPECT_EQ(m.mainTextureBT3->getInteractable(), c.bt3);
        EXPECT_EQ(m.mainTextureBT4->getInteractable(), c.bt4);
        EXPECT_EQ(m.mainTextureBT5->getInteractable(), c.bt5);
        EXPECT_EQ(m.textBestCP->getText(), c.label);
    }
}

// Choosing a body texture stores its number for the car, deletes the paint file and clears
// HaveToSave. All three belong together: with the flag still set, leaving would write the old
// painting again.
TEST_F(PaintMenuTest, ABodyTextureDeletesTheSavedPaintAndLeavingWritesNone) {
    carInReach();
    PaintMenu& m = paintMenu();
    m.BeginPaint();
    // The path can only be used after BeginPaint(), which fills it in for the car in reach.
    writePaintFile(m.FilePathTexture);
    painter->HaveToSave = true;  // something was painted before the choice
    m.OnClickMainTexture(4);
    EXPECT_EQ(StoredKeys::carTexture(3).read(prefs()), 4);
    EXPECT_FALSE(engine->device().fileExists(m.FilePathTexture));
    EXPECT_FALSE(painter->HaveToSave);
    m.BackAndSaveTexture();
    EXPECT_FALSE(engine->device().fileExists(m.FilePathTexture)) << "the reset cleared the need to save";

    m.BeginPaint();
    // The effect has a key of its own beside the texture's, so one choice must not overwrite the
    // other.
    m.OnCickRenderMaterial(1);
    EXPECT_EQ(StoredKeys::carRender(3).read(prefs()), 1);
    EXPECT_EQ(StoredKeys::carTexture(3).read(prefs()), 4) << "the effect leaves the texture choice alone";
    // The keys are not deleted here, so the values read next come from storage. The car and the
    // menu belonged to the earlier launch and are not used again.
    relaunch();
    EXPECT_EQ(StoredKeys::carTexture(3).read(prefs()), 4) << "stored for good";
    EXPECT_EQ(StoredKeys::carRender(3).read(prefs()), 1);
}

// A reset has to cope with a car that was never painted: the absent file is no error, and none is
// created.
TEST_F(PaintMenuTest, ResetWithoutAFileOnlyClearsTheNeedToSave) {
    carInReach();
    PaintMenu& m = paintMenu();
    m.BeginPaint();
    // Makes sure that no file is left over, or the test would check the ordinary deletion instead.
    ASSERT_FALSE(engine->device().fileExists(m.FilePathTexture));
    painter->HaveToSave = true;
    m.ResetTexture();
    EXPECT_FALSE(painter->HaveToSave);
    EXPECT_FALSE(engine->device().fileExists(m.FilePathTexture));
}

// The height is 50 per decal: 12 give 600, 17 give 850, and an empty list gives 0 instead of
// keeping the 100 the content began with.
TEST_F(PaintMenuTest, TheDecalStripHasOneRowOfFiftyPerDecal) {
    struct Case {
        int decals;
        float height;
    } cases[] = {{12, 600}, {17, 850}, {1, 50}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decals);
        relaunch();
        // There is no car and no BeginPaint() here, because the strip is built when the menu
        // starts.
        PaintMenu& m = paintMenu(c.decals);
        EXPECT_FLOAT_EQ(m.ScrollContentSize->sizeDelta.y, c.height);
        EXPECT_FLOAT_EQ(m.ScrollContentSize->sizeDelta.x, 60) << "width kept";
        ASSERT_EQ(m.allRectDecal.size(), size_t(c.decals));
        for (int i = 0; i < c.decals; ++i) {
            sl::RectTransform* bt = m.allRectDecal[size_t(i)].get();
            ASSERT_NE(bt, nullptr);
            EXPECT_EQ(bt->transform().parent(), &m.ScrollContent->transform());
            EXPECT_TRUE(bt->gameObject().activeSelf());
            auto* one = bt->gameObject().getComponent<OneDecal>();
            ASSERT_NE(one, nullptr);
            // The ID has to match the position in the list, since a tap on this copy must choose
            // that very decal.
            EXPECT_EQ(one->ID, i);
            EXPECT_EQ(one->imgDecal->activeSprite()->texture(), m.allDecals[size_t(i)]->texture())
                << "the copy's own image shows decal " << i;
            // Rows are placed by their centre, downwards from the top: row 0 at -25, row 1 at -75.
            // The last of 12 is at -575, half a row above the strip's lower edge at -600.
            EXPECT_FLOAT_EQ(bt->anchoredPosition.y, -50.0f * float(i) - 25);
        }
    }
}

// The page switch only puts the choice in line; currentDecal stays at -1 until the next frame.
// From then on the painter's cursor and the selection frame must follow each choice together.
TEST_F(PaintMenuTest, TheFirstDecalIsChosenOneFrameAfterTheDecalPageOpens) {
    carInReach();
    PaintMenu& m = paintMenu();
    m.BeginPaint();
    m.OnClickSelectTool(+1);
    m.OnClickSelectTool(+1);
    ASSERT_EQ(m.selectTool, 2);
    EXPECT_EQ(m.currentDecal, -1) << "not in the frame of the switch";
    frame();
    EXPECT_EQ(m.currentDecal, 0);
    EXPECT_EQ(painter->cursorDecal, m.allDecals[0]);
    // Compared as world positions, so the frame has to lie over the button and not merely share
    // its local offset.
    EXPECT_EQ(m.SelectSprite->transform().position(), m.allRectDecal[0]->transform().position());

    // A tap on the sixth button of the strip.
    m.allRectDecal[5]->gameObject().getComponent<OneDecal>()->OnClickDecal();
    EXPECT_EQ(m.currentDecal, 5);
    EXPECT_EQ(painter->cursorDecal, m.allDecals[5]);
    EXPECT_EQ(m.SelectSprite->transform().position(), m.allRectDecal[5]->transform().position());
    // With 12 decals the valid numbers are 0 to 11, so 12 is the first one outside.
    m.SetCurrentDecal(12);  // past the strip: ignored
    EXPECT_EQ(m.currentDecal, 5);
}

// Locate() is plain arithmetic and needs no wheel object. It measures the pointer from the centre,
// pulls it in if it lies beyond the radius, and adds h to get a pixel counted from the lower-left
// corner.
TEST_F(PaintMenuTest, TheWheelMapsThePointerAndPullsOutsidePressesBackToTheRim) {
    // A wheel 280 pixels across with its lower-left corner at (100, 40): centre (240, 180).
    const sl::Vec2 corner{100, 40};
    // Half the width is both the wheel's radius and the step from the corner to the centre: 100 +
    // 140 = 240 and 40 + 140 = 180.
    const float h = 140;
    struct Case {
        const char* what;
        sl::Vec2 pointer;
        // The offset from the centre after any pull. The corner press is about 198 away, more than
        // 140, so it is brought to 0.98 * 140 = 137.2 along the same direction, which makes
        // 97.0151 on each axis. A press at exactly 140 stays where it is.
        sl::Vec2 offset;
        int px, py;
    } cases[] = {
        {"centre", {240, 180}, {0, 0}, 140, 140},
        {"half way right", {310, 180}, {70, 0}, 210, 140},
        {"on the rim, not pulled in", {240, 320}, {0, 140}, 140, 280},
        {"far right: on the circle at 98 %", {900, 180}, {137.2f, 0}, 277, 140},
        {"lower-left corner: 98 % along the diagonal", {100, 40}, {-97.0151f, -97.0151f}, 43, 43},
        {"a half rounds down to even", {240.5f, 180}, {0.5f, 0}, 140, 140},
        {"a half rounds up to even", {241.5f, 180}, {1.5f, 0}, 142, 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColorPicker::Pick p = ColorPicker::Locate(c.pointer, corner, h);
        EXPECT_NEAR(p.offset.x, c.offset.x, 1e-3);
        EXPECT_NEAR(p.offset.y, c.offset.y, 1e-3);
        // Pixels are rounded, with halves going to the even number: 140.5 gives 140 and 141.5
        // gives 142. The far right press gives 137.2 + 140 = 277.2, so 277, and the corner gives
        // 140 - 97.0151 = 42.98, so 43.
        EXPECT_EQ(p.px, c.px);
        EXPECT_EQ(p.py, c.py);
    }
}

// Runs the whole chain of a press: pointer position, laid-out rectangle, pixel of the wheel image,
// then the painter's colour, both swatches and the marker.
TEST_F(PaintMenuTest, APressOnTheWheelPaintsWithTheColourUnderIt) {
    engine->addSystem(std::make_unique<sl::UiSystem>(*engine));  // lays the canvas out
    carInReach();
    PaintMenu& m = paintMenu();
    m.BeginPaint();
    m.OnClickSelectTool(+1);  // the paint page shows the wheel

    // The game's wheel: white centre, full hues at 55 % of the radius, dark at the rim.
    sl::ShapeImage shape;
    std::string error;
    // The wheel is read from the content folder of the source tree, so a change to that drawing
    // can change the colours expected below. A file that can't be opened makes the parser throw,
    // which fails the test.
    nlohmann::json def = nlohmann::json::parse(
        std::ifstream(STUNTLINE_SOURCE_DIR "/content/ui/PaintWheel.json"));
    ASSERT_TRUE(sl::ShapeRasterizer::rasterize(def, shape, error)) << error;
    auto* wheelImage = &m.ColorPicker->addComponent<sl::UiImage>();
    wheelImage->sprite = std::make_shared<sl::UiSprite>(sl::Texture::fromImage(shape.image, false));
    auto* rect = m.ColorPicker->getComponent<sl::RectTransform>();
    // This makes the radius 100 pixels, so the distances in the table are easy to turn into
    // pixels.
    rect->sizeDelta = {200, 200};
    rect->anchoredPosition = {0, 0};
    sl::GameObject& marker = object("Marker", &m.ColorPicker->transform());
    // The picker joins the image and the rectangle on the wheel object, and its references are set
    // before the next frame runs.
    auto& picker = m.ColorPicker->addComponent<ColorPicker>();
    picker.myPaintMenu = &m;
    picker.pickerObj = marker.getComponent<sl::RectTransform>();
    // The rectangle can be measured on screen only after a frame has laid it out with the new
    // size.
    frame();

    const sl::Rect r = rect->screenRect();
    // The test stops here if the layout is scaled, since the pointer and marker positions below
    // are all worked out from this width.
    ASSERT_FLOAT_EQ(r.width, 200) << "laid out on the 800 x 480 screen at scale 1";
    const sl::Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    const float radius = r.width / 2;
    struct Case {
        const char* what;
        sl::Vec2 at;  // in radii from the centre
        // Half of 0.55 is 0.275, half way from white to red, hence (1, 0.5, 0.5). Beyond 0.55 the
        // colour fades to black at the rim, so at 0.98 red is (1 - 0.98) / 0.45, about 0.044.
        sl::Color colour;
        float tolerance;
    } cases[] = {
        {"centre: white", {0, 0}, {1, 1, 1, 1}, 0.01f},
        {"right at 55 %: pure red", {0.55f, 0}, {1, 0, 0, 1}, 0.03f},
        {"up at 55 %: hue 90, chartreuse", {0, 0.55f}, {0.5f, 1, 0, 1}, 0.03f},
        {"left at 55 %: cyan", {-0.55f, 0}, {0, 1, 1, 1}, 0.03f},
        {"half way to full red: pink", {0.275f, 0}, {1, 0.5f, 0.5f, 1}, 0.03f},
        {"outside, right: the rim at 98 %, nearly black red", {3, 0}, {0.044f, 0, 0, 1}, 0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to come before the press, because OnClickDown() takes no position and works from the
        // input's pointer. For the outside case this is 300 pixels right of the centre.
        engine->input().setMousePosition(centre + c.at * radius);
        picker.OnClickDown();
        EXPECT_TRUE(picker.isSelecting);
        const sl::Color got = painter->brushColor;
        EXPECT_NEAR(got.r, c.colour.r, c.tolerance);
        EXPECT_NEAR(got.g, c.colour.g, c.tolerance);
        EXPECT_NEAR(got.b, c.colour.b, c.tolerance);
        EXPECT_EQ(got.a, 1);
        EXPECT_EQ(m.BrushColor->getColor(), got) << "both swatches show it";
        EXPECT_EQ(m.RepaintColor->getColor(), got);
        // The marker's screen rectangle is read only after another frame, when its move has gone
        // through the layout.
        frame();
        const sl::Rect mr = marker.getComponent<sl::RectTransform>()->screenRect();
        const sl::Vec2 markerAt{mr.x + mr.width / 2, mr.y + mr.height / 2};
        // The same pull as in Locate(), in screen pixels: at 3 radii the length 300 is multiplied
        // by 0.98 / 3, which gives 98. Points within the wheel keep the factor 1.
        const sl::Vec2 expected = centre + c.at * radius * (glm::length(c.at) > 1 ? 0.98f / glm::length(c.at) : 1);
        EXPECT_NEAR(markerAt.x, expected.x, 0.5) << "the marker sits on the picked point";
        EXPECT_NEAR(markerAt.y, expected.y, 0.5);
        // Releasing in each case lets the next one prove that the press itself sets isSelecting.
        picker.OnClickUp();
        EXPECT_FALSE(picker.isSelecting);
    }
}

}  // namespace

namespace {

// Recolouring needs a launched game and a scene but no menu, painter or car in reach, so it has a
// bare fixture.
class CarColorChangeTest : public GameTest {
protected:
    void SetUp() override { launch(); }
};

// Calls the handlers in turn on one model and compares the body and all four tires after each, so
// a handler that touches the wrong part is caught as well.
TEST_F(CarColorChangeTest, EachButtonPutsItsTextureOnTheModelsOwnMaterials) {
    sl::GameObject& go = scene().createObject("Model");
    auto& change = go.addComponent<CarColorChange>();
    // All five renderers start with this one material. A button has to change the renderer's own
    // material instead, or a body colour would appear on the tires too.
    auto shared = std::make_shared<sl::Material>();
    auto renderer = [&](const char* name) {
        auto& r = scene().createObject(name, &go.transform()).addComponent<sl::MeshRenderer>();
        r.materials = {shared};
        return &r;
    };
    change.Car = renderer("Body");
    change.TireFL = renderer("FL");
    change.TireFR = renderer("FR");
    change.TireRL = renderer("RL");
    change.TireRR = renderer("RR");
    // Addresses of the component's texture fields, so that one loop can fill them and each gets a
    // different texture object.
    std::shared_ptr<sl::Texture>* fields[] = {&change.StandardBlack, &change.StandardBlue, &change.StandardGray,
                                              &change.StandardGreen, &change.StandardLightBlue, &change.StandardOrange,
                                              &change.StandardPink, &change.StandardPurple, &change.StandardRed,
                                              &change.StandardWhite, &change.StandardYellow, &change.TireSilver,
                                              &change.TireBlack};
    for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = sl::Texture::solid({float(i) / 13, 0, 0, 1});
    struct Case {
        void (CarColorChange::*op)();
        // Points to the field, not to a texture, so null can mean "no change expected" and stay
        // distinct from an empty texture.
        const std::shared_ptr<sl::Texture>* body;  // null: the body is left as it is
        const std::shared_ptr<sl::Texture>* tires;
    } cases[] = {
        {&CarColorChange::Black, &change.StandardBlack, nullptr},
        {&CarColorChange::Blue, &change.StandardBlue, nullptr},
        {&CarColorChange::Gray, &change.StandardGray, nullptr},
        {&CarColorChange::Green, &change.StandardGreen, nullptr},
        {&CarColorChange::LightBlue, &change.StandardLightBlue, nullptr},
        {&CarColorChange::Orange, &change.StandardOrange, nullptr},
        {&CarColorChange::Pink, &change.StandardPink, nullptr},
        {&CarColorChange::Purple, &change.StandardPurple, nullptr},
        {&CarColorChange::Red, &change.StandardRed, nullptr},
        {&CarColorChange::White, &change.StandardWhite, nullptr},
        {&CarColorChange::Yellow, &change.StandardYellow, nullptr},
        {&CarColorChange::Tire_Silver, nullptr, &change.TireSilver},
        {&CarColorChange::Tire_Black, nullptr, &change.TireBlack},
        {&CarColorChange::Main, nullptr, nullptr},
    };
    // What the model should show so far, carried from case to case. Both begin empty, so the tires
    // must have no texture until Tire_Silver. The body must stay yellow through both tire buttons,
    // and Main must leave body and tires as they are.
    std::shared_ptr<sl::Texture> body, tires;
    for (const Case& c : cases) {
        (change.*c.op)();
        if (c.body) body = *c.body;
        if (c.tires) tires = *c.tires;
        EXPECT_EQ(change.Car->material().mainTexture(), body);
        for (auto* t : {&change.TireFL, &change.TireFR, &change.TireRL, &change.TireRR})
            EXPECT_EQ((*t)->material().mainTexture(), tires);
        EXPECT_EQ(shared->mainTexture(), nullptr) << "the shared material is never touched";
    }
}

}  // namespace
