#pragma once
// The free-mode paint panel (object "PAINT") for the car the player stands at. It drives the
// texture painter over five pages browsed with two arrows: body texture, free paint, decals,
// effect and repaint. The colour wheel sets the paint colour, the decal strip the sticker; on
// leaving, what was painted is written to the car's paint file.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
struct Color;
class Button;
class GameObject;
class RectTransform;
class Slider;
class Sprite;
class Text;
class Texture;
class UiImage;
}  // namespace sl

class CarInfoSmash;
class TexturePainter;

class PaintMenu : public sl::Behaviour {
public:
    static constexpr int kPages = 5;
    static constexpr float kDecalRowHeight = 50;  // strip units per decal button

    // ---- Scene references
    sl::Ref<TexturePainter> myTexturePainter;
    sl::Ref<sl::GameObject> ColorPicker;  // the colour wheel
    sl::Ref<sl::GameObject> flecheLeft, flecheRight;
    sl::Ref<sl::GameObject> toolTexture, toolPaint, toolDecal, toolRender, toolRepaint;
    sl::Ref<sl::Text> txtSelectTool;
    sl::Ref<sl::Slider> BrushSize, DecalSize, DecalRotation;
    sl::Ref<sl::UiImage> BrushColor, RepaintColor;
    std::vector<std::shared_ptr<sl::Sprite>> allDecals;  // strip order
    sl::Ref<sl::RectTransform> ScrollContent, ScrollContentSize;
    sl::Ref<sl::GameObject> decalButton;  // template copied once per decal
    sl::Ref<sl::RectTransform> SelectSprite;
    sl::Ref<sl::Button> mainTextureBT3, mainTextureBT4, mainTextureBT5;
    sl::Ref<sl::Text> textBestCP;

    // ---- Tuning
    float defautlBrushSize = 0.35f;
    float defautlDecalSize = 0.2f;

    // ---- State (kept between openings; BeginPaint goes back to page 0)
    sl::Ref<CarInfoSmash> infoCar;
    std::string FilePathTexture;
    std::vector<sl::Ref<sl::RectTransform>> allRectDecal;  // the spawned decal buttons
    int selectTool = 0;
    int currentDecal = -1;  // the decal last chosen

    void awake() override;

    void BeginPaint();
    void BackAndSaveTexture();
    void ResetTexture();
    void OnUndo();
    /// -1 or +1: the previous or next page; presses past either end are absorbed.
    void OnClickSelectTool(int sens);
    void OnBrushSizeChanged();
    void OnDecalSizeChanged();
    void OnDecalRotationChanged();
    /// Body texture 0..5 stored for the car; the saved paint is dropped for it.
    void OnClickMainTexture(int txt);
    /// Render material 0..1 stored for the car.
    void OnCickRenderMaterial(int effect);
    void SetColorPick(sl::Color c);
    void SetCurrentDecal(int id);

    /// Title of a page ("Texture", "Paint", "Decals", "Effect", "Repaint"), empty outside 0..4.
    static const char* PageTitle(int page);

private:
    void BuildDecalStrip();
    void SwitchTool();
    sl::Routine ChooseFirstDecal();
    void ShowFinishedRuns();
    sl::GameObject* page(int i) const;

    std::shared_ptr<sl::Texture> bodyBefore_;  // the body's texture when painting began
};
