#pragma once
// A picture for UI images: a rectangle of a texture, with the border (in texture pixels) that
// a sliced image keeps unstretched. Loaded by path: "ui/Panel" reads content/ui/Panel.json, a
// generated shape (rounded panel, circle, icon, colour wheel; see docs/ui.md), or else the
// image file at that path (PNG/JPEG).
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"

namespace sl {

class Resources;
class Sprite;
class Texture;

class UiSprite {
public:
    /// The whole texture (or `pixelRect` of it) with a border of left, bottom, right, top.
    explicit UiSprite(std::shared_ptr<Texture> texture, Vec4 border = {0, 0, 0, 0});
    UiSprite(std::shared_ptr<Texture> texture, Rect pixelRect, Vec4 border);
    /// The same picture as a render sprite (painter stamps, sprite renderers) and back.
    static std::shared_ptr<UiSprite> fromSprite(const Sprite& sprite);
    std::shared_ptr<Sprite> toSprite() const;

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    /// Rectangle in texture pixels (origin bottom-left).
    const Rect& pixelRect() const { return rect_; }
    Rect uvRect() const;
    Vec2 size() const { return {rect_.width, rect_.height}; }
    /// Left, bottom, right, top border in texture pixels.
    Vec4 border() const { return border_; }

    /// The loader registered for UiSprite assets.
    static std::shared_ptr<UiSprite> load(Resources& resources, const std::string& path,
                                          std::string& error);

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vec4 border_;
};

}  // namespace sl
