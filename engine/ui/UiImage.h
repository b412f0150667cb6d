#pragma once
// An image widget: a sprite (or a plain colour without one) tinted by its colour, drawn
// simple (stretched), sliced (nine patches keeping the sprite's border) or filled (a part of
// it shown by fillAmount: horizontal, vertical or radial 360).
#include <memory>

#include "engine/render/Rect.h"
#include "engine/ui/Graphic.h"

namespace sl {

class Sprite;
class UiSprite;

enum class ImageType : int { Simple = 0, Sliced = 1, Filled = 3 };
enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial360 = 4 };

class UiImage : public Graphic {
public:
    std::shared_ptr<UiSprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial 360: 0 bottom, 1 right,
    /// 2 top, 3 left (where the filled part starts).
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    float pixelsPerUnitMultiplier = 1;  // sliced: border pixels per canvas unit

    float getFillAmount() const { return fillAmount; }
    /// Clamped to 0..1.
    void setFillAmount(float amount);
    /// Sprite swap of a selectable: drawn instead of `sprite` while set. Not saved.
    void setOverrideSprite(std::shared_ptr<UiSprite> s) { overrideSprite_ = std::move(s); }
    /// The sprite drawn now (override first).
    const std::shared_ptr<UiSprite>& activeSprite() const;
    /// Sets the sprite from a render sprite (the painter's decals share theirs).
    void setSprite(const std::shared_ptr<Sprite>& s);

    void populate(UiMesh& mesh, const UiPopulateContext& context) const override;

private:
    void populateSliced(UiMesh& mesh, const Rect& r, Color c) const;
    void populateFilled(UiMesh& mesh, const Rect& r, Color c) const;

    std::shared_ptr<UiSprite> overrideSprite_;
};

}  // namespace sl
