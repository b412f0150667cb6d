/*
 * Runs the five tool pages and connects their controls to a TexturePainter, whose canvas is put on
 * the car's body material while painting. BeginPaint must come first: it finds the car, its paint
 * file and the canvas that the other methods work on. BackAndSaveTexture ends the session by
 * saving and giving the body a plain texture again. The chosen base texture and effect are stored
 * in the prefs by car ID, apart from the painted file.
 */
#include "game/garage/PaintMenu.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registry.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/Config.h"
#include "game/core/StoredKeys.h"
#include "game/garage/CarInfoSmash.h"
#include "game/garage/CarLook.h"
#include "game/garage/CarPaintFile.h"
#include "game/garage/OneDecal.h"
#include "game/garage/TestGetInCar.h"
#include "game/garage/TexturePainter.h"
#include "game/missions/FreeModeManager.h"

namespace {

// What SwitchTool sets for a page: its title, whether the colour wheel and each arrow show, and
// the painter's brush mode.
struct PageInfo {
    const char* title;
    bool wheel, left, right;
    Painter_BrushMode mode;
};

// The row order is the page number in selectTool and must match the list in page(); SwitchTool
// also relies on the decals being row 2. The first row has no left arrow and the last no right
// one.
constexpr PageInfo kPageTable[PaintMenu::kPages] = {
    {"Texture", false, false, true, Painter_BrushMode::TEXTURE},
    {"Paint", true, true, true, Painter_BrushMode::PAINT},
    {"Decals", false, true, true, Painter_BrushMode::DECAL},
    {"Effect", false, true, true, Painter_BrushMode::RENDER},
    {"Repaint", true, true, false, Painter_BrushMode::REPAINT},
};

void setActive(const sl::Ref<sl::GameObject>& go, bool on) {
    if (sl::GameObject* g = go.get()) g->setActive(on);
}

// The fallback lets painting work with default values in a scene that lacks the slider.
float sliderValue(const sl::Ref<sl::Slider>& s, float fallback) {
    const sl::Slider* slider = s.get();
    return slider ? slider->getValue() : fallback;
}

}  // namespace

const char* PaintMenu::PageTitle(int p) { return p >= 0 && p < kPages ? kPageTable[p].title : ""; }

void PaintMenu::awake() { BuildDecalStrip(); }

// The strip is built once, in awake. Without a template or container no buttons are made, but the
// decals can still be chosen through SetCurrentDecal.
void PaintMenu::BuildDecalStrip() {
    if (sl::RectTransform* size = ScrollContentSize.get())
        size->sizeDelta.y = kDecalRowHeight * float(allDecals.size());
    sl::GameObject* tpl = decalButton.get();
    sl::RectTransform* content = ScrollContent.get();
    if (!tpl || !content) return;
    for (size_t i = 0; i < allDecals.size(); ++i) {
        sl::GameObject& bt = sl::instantiate(scene(), *tpl, {0, 0, 0}, sl::Quat{1, 0, 0, 0},
                                             &content->transform());
        bt.setName("Decal" + std::to_string(i));
        // The template may itself be hidden, so each copy is switched on explicitly.
        bt.setActive(true);
        if (auto* rt = bt.getComponent<sl::RectTransform>()) {
            // Top to bottom, one row each, whatever the template's own place.
            rt->anchorMin = rt->anchorMax = {0.5f, 1};
            // The half row puts the button's position at the middle of its row below the top edge:
            // button 0 at -0.5 rows, button 2 at -2.5 rows.
            rt->anchoredPosition = {0, -kDecalRowHeight * (float(i) + 0.5f)};
        }
        if (auto* one = bt.getComponent<OneDecal>()) {
            one->ID = int(i);
            if (sl::UiImage* img = one->imgDecal.get()) img->setSprite(allDecals[i]);
        }
        // Added for every button, even if it has no RectTransform, so that a decal's index also
        // finds its button in SetCurrentDecal.
        allRectDecal.emplace_back(bt.getComponent<sl::RectTransform>());
    }
}

// The same order as kPageTable. An index outside it gives null, so callers need no range check.
sl::GameObject* PaintMenu::page(int i) const {
    const sl::Ref<sl::GameObject>* pages[kPages] = {&toolTexture, &toolPaint, &toolDecal, &toolRender,
                                                    &toolRepaint};
    return i >= 0 && i < kPages ? pages[i]->get() : nullptr;
}

void PaintMenu::BeginPaint() {
    selectTool = 0;
    ::TestGetInCar* pickUp = Config::TestGetInCar.get();
    // Without the pick-up component the car is empty, which also clears a car left over from an
    // earlier session.
    infoCar = pickUp ? pickUp->currentCar : sl::Ref<CarInfoSmash>();
    SwitchTool();
    setActive(flecheLeft, true);
    setActive(flecheRight, true);

    TexturePainter* painter = myTexturePainter.get();
    CarInfoSmash* car = infoCar.get();
    // The first page is already open at this point, but without a painter or a car nothing is set
    // up to paint on.
    if (!painter || !car) {
        sl::Log::warning(gameObject().name() + ": no " + (painter ? "car in reach" : "painter") +
                         " to paint");
        return;
    }
    painter->gameObject().setActive(true);
    painter->Init();
    // Kept for the whole session: BackAndSaveTexture writes this file and ResetTexture deletes it.
    FilePathTexture = CarPaintFile::Path(engine(), car->ID);

    if (sl::Material* body = car->BodyTexture.get()) {
        bodyBefore_ = body->mainTexture();
        // Reopened on a body that still shows the canvas: the canvas must not draw itself, so
        // the base keeps the last bake.
        if (painter->baseMaterial && bodyBefore_ != painter->canvasTexture)
            painter->baseMaterial->setMainTexture(bodyBefore_);
        // From here the car shows the canvas itself, so strokes appear on the body as they are
        // made.
        if (painter->canvasTexture) body->setMainTexture(painter->canvasTexture);
    }

    // Set without notification so that the change handlers do not run; the painter gets the values
    // explicitly just below, which also works when a slider is missing.
    if (sl::Slider* s = BrushSize.get()) s->setValueWithoutNotify(defautlBrushSize);
    if (sl::Slider* s = DecalSize.get()) s->setValueWithoutNotify(defautlDecalSize);
    if (sl::Slider* s = DecalRotation.get()) s->setValueWithoutNotify(0);
    painter->SetBrushSize(sliderValue(BrushSize, defautlBrushSize));
    painter->SetDecalSize(sliderValue(DecalSize, defautlDecalSize));
    painter->SetDecalRotation(sliderValue(DecalRotation, 0));

    ShowFinishedRuns();
}

// The extra textures open with finished runs: 2 runs enable buttons 3 and 4, and button 5 needs 4.
void PaintMenu::ShowFinishedRuns() {
    const int n = StoredKeys::finishedrun.read(engine().prefs());
    if (sl::Text* t = textBestCP.get())
        t->setText("FINISHED RUN : <color=orange>" + std::to_string(n) + "x</color>");
    if (sl::Button* b = mainTextureBT3.get()) b->setInteractable(n > 1);
    if (sl::Button* b = mainTextureBT4.get()) b->setInteractable(n > 1);
    if (sl::Button* b = mainTextureBT5.get()) b->setInteractable(n > 3);
}

// Every page is hidden before one is shown, so the result does not depend on which page was open.
void PaintMenu::SwitchTool() {
    if (FreeModeManager* fm = Config::MyFreeMode.get())
        if (sl::AudioSource* a = fm->audioClic.get()) a->play();
    for (int i = 0; i < kPages; ++i)
        if (sl::GameObject* p = page(i)) p->setActive(false);
    setActive(ColorPicker, false);
    TexturePainter* painter = myTexturePainter.get();
    // Comes before SetBrushMode, so the painter still has the mode of the page being left when it
    // saves.
    if (painter) painter->SaveTexture(false);
    setActive(flecheLeft, false);
    setActive(flecheRight, false);

    // selectTool can be loaded from content, so it is clamped before it indexes the table.
    const PageInfo& info = kPageTable[std::clamp(selectTool, 0, kPages - 1)];
    if (sl::GameObject* p = page(selectTool)) p->setActive(true);
    setActive(ColorPicker, info.wheel);
    setActive(flecheLeft, info.left);
    setActive(flecheRight, info.right);
    if (sl::Text* t = txtSelectTool.get()) t->setText(info.title);
    if (painter) painter->SetBrushMode(info.mode);
    // The decal page opens on decal 0 each time, whichever was chosen before.
    if (selectTool == 2) startRoutine(ChooseFirstDecal());
}

// Waits until the frame after the page is switched on, because SetCurrentDecal copies the button's
// position to the selection frame.
sl::Routine PaintMenu::ChooseFirstDecal() {
    co_await sl::nextFrame();
    SetCurrentDecal(0);
}

// `sens` is the step, such as -1 or +1. Stepping past an end is undone without a switch: from page
// 4, +1 gives 5 and is clamped back to 4, with no click sound and no save.
void PaintMenu::OnClickSelectTool(int sens) {
    selectTool += sens;
    if (selectTool >= 0 && selectTool < kPages)
        SwitchTool();
    else
        selectTool = std::clamp(selectTool, 0, kPages - 1);
}

// The slider is reread here, so the handler needs no argument from the event.
void PaintMenu::OnBrushSizeChanged() {
    if (TexturePainter* p = myTexturePainter.get()) p->SetBrushSize(sliderValue(BrushSize, defautlBrushSize));
}

void PaintMenu::OnDecalSizeChanged() {
    if (TexturePainter* p = myTexturePainter.get()) p->SetDecalSize(sliderValue(DecalSize, defautlDecalSize));
}

void PaintMenu::OnDecalRotationChanged() {
    if (TexturePainter* p = myTexturePainter.get()) p->SetDecalRotation(sliderValue(DecalRotation, 0));
}

// An index outside the list is refused before anything changes, so the current decal stays. The
// selection frame is optional; the painter gets the sprite even if the frame or the button is
// missing.
void PaintMenu::SetCurrentDecal(int id) {
    if (id < 0 || id >= int(allDecals.size())) {
        sl::Log::warning(gameObject().name() + ": no decal " + std::to_string(id));
        return;
    }
    currentDecal = id;
    if (sl::RectTransform* frame = SelectSprite.get())
        if (size_t(id) < allRectDecal.size())
            if (sl::RectTransform* bt = allRectDecal[size_t(id)].get())
                frame->transform().setPosition(bt->transform().position());
    if (TexturePainter* p = myTexturePainter.get()) p->SetDecalSprite(allDecals[size_t(id)]);
}

// Both the paint and the repaint page show a colour sample, so the two are kept equal to the
// painter's colour.
void PaintMenu::SetColorPick(sl::Color c) {
    if (sl::UiImage* i = BrushColor.get()) i->setColor(c);
    if (sl::UiImage* i = RepaintColor.get()) i->setColor(c);
    if (TexturePainter* p = myTexturePainter.get()) p->SetBrushColor(c);
}

void PaintMenu::OnUndo() {
    if (TexturePainter* p = myTexturePainter.get()) p->UndoLastBrush();
}

void PaintMenu::BackAndSaveTexture() {
    TexturePainter* painter = myTexturePainter.get();
    if (!painter) return;
    // The file is written only if there is something to save, so looking through the menu leaves
    // the stored painting alone.
    if (painter->HaveToSave) painter->SaveTextureOnHDD(FilePathTexture);
    // The body keeps what the canvas showed, as a plain texture: the canvas is shared by every
    // car, so a car left showing it would take on the next car's painting.
    if (CarInfoSmash* car = infoCar.get())
        if (sl::Material* body = car->BodyTexture.get())
            if (body->mainTexture() == painter->canvasTexture && painter->baseMaterial)
                body->setMainTexture(painter->baseMaterial->mainTexture());
    // Last, after saving and swapping the body's texture; BeginPaint switches the painter on
    // again.
    painter->gameObject().setActive(false);
}

// Drops the painting both on the canvas and on disk.
void PaintMenu::ResetTexture() {
    if (TexturePainter* p = myTexturePainter.get()) {
        // With the flag cleared, leaving the menu does not write back the file deleted below.
        p->HaveToSave = false;
        p->ClearBrushes();
    }
    // The path is empty until BeginPaint has found a car.
    if (!FilePathTexture.empty() && engine().device().fileExists(FilePathTexture))
        engine().device().deleteFile(FilePathTexture);
    if (Config::DEBUG) sl::Log::info("Reset texture");
}

// Choosing a base texture discards the car's painting, through ResetTexture.
void PaintMenu::OnClickMainTexture(int txt) {
    CarInfoSmash* car = infoCar.get();
    if (!car) return;
    sl::Prefs& prefs = engine().prefs();
    // Written before the path is built below, since StoredTexture reads the choice back from the
    // prefs.
    StoredKeys::carTexture(car->ID).write(prefs, txt);
    prefs.save();
    ResetTexture();
    // The canvas starts over from the chosen texture, so the car shows it at once and what is
    // painted next goes on top of it.
    TexturePainter* painter = myTexturePainter.get();
    if (!painter || !painter->baseMaterial) return;
    std::string path = CarLook::BodyTexturePath(car->ID, CarLook::StoredTexture(prefs, car->ID)), error;
    // If the load fails the base keeps its former texture, although the choice is already stored.
    if (auto texture = engine().resources().loadAsset<sl::Texture>(path, error))
        painter->baseMaterial->setMainTexture(texture);
    else
        sl::Log::warning(gameObject().name() + ": body texture '" + path + "' missing (" + error + ")");
}

// The effect is stored first because ApplyBody is given only the car's ID, not the effect.
void PaintMenu::OnCickRenderMaterial(int effect) {
    CarInfoSmash* car = infoCar.get();
    if (!car) return;
    sl::Prefs& prefs = engine().prefs();
    StoredKeys::carRender(car->ID).write(prefs, effect);
    prefs.save();
    // The effect shows at once; the body keeps showing the canvas.
    if (sl::Material* body = car->BodyTexture.get()) {
        // ApplyBody may set the body's main texture too, so the texture on show, normally the
        // canvas, is kept and put back; otherwise new strokes would no longer appear on the car.
        auto shown = body->mainTexture();
        CarLook::ApplyBody(engine(), car->ID, *body);
        body->setMainTexture(shown);
    }
}

// The strings follow the members' spelling, as in "OnCickRenderMaterial", and content refers to
// them by that text, so renaming one means changing the content as well.
SL_REGISTER_COMPONENT(PaintMenu) {
    t.field("myTexturePainter", &PaintMenu::myTexturePainter)
        .field("ColorPicker", &PaintMenu::ColorPicker)
        .field("flecheLeft", &PaintMenu::flecheLeft)
        .field("flecheRight", &PaintMenu::flecheRight)
        .field("toolTexture", &PaintMenu::toolTexture)
        .field("toolPaint", &PaintMenu::toolPaint)
        .field("toolDecal", &PaintMenu::toolDecal)
        .field("toolRender", &PaintMenu::toolRender)
        .field("toolRepaint", &PaintMenu::toolRepaint)
        .field("txtSelectTool", &PaintMenu::txtSelectTool)
        .field("BrushSize", &PaintMenu::BrushSize)
        .field("DecalSize", &PaintMenu::DecalSize)
        .field("DecalRotation", &PaintMenu::DecalRotation)
        .field("BrushColor", &PaintMenu::BrushColor)
        .field("RepaintColor", &PaintMenu::RepaintColor)
        .field("allDecals", &PaintMenu::allDecals)
        .field("ScrollContent", &PaintMenu::ScrollContent)
        .field("ScrollContentSize", &PaintMenu::ScrollContentSize)
        .field("decalButton", &PaintMenu::decalButton)
        .field("SelectSprite", &PaintMenu::SelectSprite)
        .field("mainTextureBT3", &PaintMenu::mainTextureBT3)
        .field("mainTextureBT4", &PaintMenu::mainTextureBT4)
        .field("mainTextureBT5", &PaintMenu::mainTextureBT5)
        .field("textBestCP", &PaintMenu::textBestCP)
        .field("defautlBrushSize", &PaintMenu::defautlBrushSize)
        .field("defautlDecalSize", &PaintMenu::defautlDecalSize)
        .field("FilePathTexture", &PaintMenu::FilePathTexture)
        .field("selectTool", &PaintMenu::selectTool)
        .state("selectTool", &PaintMenu::selectTool)
        .state("currentDecal", &PaintMenu::currentDecal)
        .state("FilePathTexture", &PaintMenu::FilePathTexture)
        .handler("BeginPaint", &PaintMenu::BeginPaint)
        .handler("BackAndSaveTexture", &PaintMenu::BackAndSaveTexture)
        .handler("ResetTexture", &PaintMenu::ResetTexture)
        .handler("OnUndo", &PaintMenu::OnUndo)
        .handler("OnClickSelectTool", &PaintMenu::OnClickSelectTool)
        .handler("OnBrushSizeChanged", &PaintMenu::OnBrushSizeChanged)
        .handler("OnDecalSizeChanged", &PaintMenu::OnDecalSizeChanged)
        .handler("OnDecalRotationChanged", &PaintMenu::OnDecalRotationChanged)
        .handler("OnClickMainTexture", &PaintMenu::OnClickMainTexture)
        .handler("OnCickRenderMaterial", &PaintMenu::OnCickRenderMaterial)
        .handler("SetCurrentDecal", &PaintMenu::SetCurrentDecal);
}
