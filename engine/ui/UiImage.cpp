/*
 * Turns an image widget's settings into textured quads or a triangle fan in the widget's local
 * units. populate() picks the shape: a filled image goes to populateFilled(), a sliced one whose
 * sprite has a border to populateSliced(), and the rest become one stretched quad. All three read
 * the sprite through activeSprite(), so an override replaces the picture without touching the
 * saved one. Without a sprite the texture is null and the quad is plain colour.
 */
#include "engine/ui/UiImage.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiSprite.h"

namespace sl {

// fillAmount is bound through its accessors, so a value written by way of the property is clamped.
// The override sprite is left out because it is temporary state.
SL_REGISTER_COMPONENT(UiImage) {
    t.base<Graphic>()
        .field("sprite", &UiImage::sprite)
        .field("imageType", &UiImage::type)
        .field("fillMethod", &UiImage::fillMethod)
        .field("fillOrigin", &UiImage::fillOrigin)
        .property("fillAmount", &UiImage::getFillAmount, &UiImage::setFillAmount)
        .field("fillClockwise", &UiImage::fillClockwise)
        .field("pixelsPerUnitMultiplier", &UiImage::pixelsPerUnitMultiplier);
}

namespace {
constexpr float kPi = 3.14159265358979f;

// Example: outer {0, 0, 200, 100}, part {150, 0, 50, 100} and inner {0, 0, 1, 1} give {0.75, 0,
// 0.25, 1}. An outer side of zero length yields fractions of 0 instead of a division by zero.
Rect sub(const Rect& outer, const Rect& inner, const Rect& part) {
    // Maps `part` (in outer's space) to the matching piece of `inner` (uv space).
    float fx = outer.width != 0 ? (part.x - outer.x) / outer.width : 0;
    float fy = outer.height != 0 ? (part.y - outer.y) / outer.height : 0;
    float fw = outer.width != 0 ? part.width / outer.width : 0;
    float fh = outer.height != 0 ? part.height / outer.height : 0;
    return {inner.x + fx * inner.width, inner.y + fy * inner.height, fw * inner.width, fh * inner.height};
}
}  // namespace

void UiImage::setFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

// Returns a reference to one of the two members, so it follows later changes to that member; copy
// the pointer to keep the sprite itself.
const std::shared_ptr<UiSprite>& UiImage::activeSprite() const {
    return overrideSprite_ ? overrideSprite_ : sprite;
}

// The new sprite has no border, so a sliced image is then drawn as a simple one. An override that
// is set still wins over it.
void UiImage::setSprite(const std::shared_ptr<Sprite>& s) {
    sprite = s ? UiSprite::fromSprite(*s) : nullptr;
}

void UiImage::populate(UiMesh& mesh, const UiPopulateContext&) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect& r = rt->rect();
    Color c = drawColor();
    if (type == ImageType::Filled) return populateFilled(mesh, r, c);
    const UiSprite* s = activeSprite().get();
    if (type == ImageType::Sliced && s && s->border() != Vec4(0)) return populateSliced(mesh, r, c);
    mesh.addQuad(s ? s->texture().get() : nullptr, r, s ? s->uvRect() : Rect{0, 0, 1, 1}, c);
}

// Needs an active sprite, which populate() checks before calling; it is dereferenced here without
// a test.
void UiImage::populateSliced(UiMesh& mesh, const Rect& r, Color c) const {
    const UiSprite& s = *activeSprite();
    const Texture* tex = s.texture().get();
    Vec4 bPx = s.border();  // left, bottom, right, top in texture pixels
    // With a multiplier of 2, a 20 pixel border covers 10 canvas units. Zero or negative
    // multipliers count as 1.
    float k = pixelsPerUnitMultiplier > 0 ? 1 / pixelsPerUnitMultiplier : 1;
    Vec4 b = bPx * k;
    // Borders wider than the rectangle shrink together.
    float sx = b.x + b.z > r.width && b.x + b.z > 0 ? r.width / (b.x + b.z) : 1;
    float sy = b.y + b.w > r.height && b.y + b.w > 0 ? r.height / (b.y + b.w) : 1;
    b.x *= sx, b.z *= sx, b.y *= sy, b.w *= sy;
    Rect uv = s.uvRect();
    float tw = float(tex ? tex->width() : 1), th = float(tex ? tex->height() : 1);
    float xs[4] = {r.x, r.x + b.x, r.xMax() - b.z, r.xMax()};
    float ys[4] = {r.y, r.y + b.y, r.yMax() - b.w, r.yMax()};
    // Texture cuts use the unscaled border bPx, so a border that was scaled or shrunk on the
    // widget still shows its whole strip of the texture.
    float us[4] = {uv.x, uv.x + bPx.x / tw, uv.xMax() - bPx.z / tw, uv.xMax()};
    float vs[4] = {uv.y, uv.y + bPx.y / th, uv.yMax() - bPx.w / th, uv.yMax()};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            Rect p{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            // Sides without a border, and a middle squeezed out by shrunken borders, leave empty
            // patches. For example, borders of 30 and 30 on a width of 40 become 20 and 20, with
            // nothing between them.
            if (p.width <= 0 || p.height <= 0) continue;
            mesh.addQuad(tex, p, {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, c);
        }
}

void UiImage::populateFilled(UiMesh& mesh, const Rect& r, Color c) const {
    // Clamped again because the field is public and can be set without setFillAmount().
    float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    const UiSprite* s = activeSprite().get();
    const Texture* tex = s ? s->texture().get() : nullptr;
    Rect uv = s ? s->uvRect() : Rect{0, 0, 1, 1};
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        Rect p = r;
        if (fillMethod == FillMethod::Horizontal) {
            p.width = r.width * f;
            if (fillOrigin == 1) p.x = r.xMax() - p.width;
        } else {
            p.height = r.height * f;
            if (fillOrigin == 1) p.y = r.yMax() - p.height;
        }
        // The texture is cut by the same share as the rectangle, so filling reveals the picture
        // rather than squeezing it.
        mesh.addQuad(tex, p, sub(r, uv, p), c);
        return;
    }
    // Radial 360: the sector from the origin direction, sweeping f of a turn, cut out of the
    // rectangle. Built as a fan from the centre through the rectangle's edge.
    if (f >= 1) {
        mesh.addQuad(tex, r, uv, c);
        return;
    }
    const float startDeg[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    float a0 = startDeg[std::clamp(fillOrigin, 0, 3)] * kPi / 180;
    float dir = fillClockwise ? -1.0f : 1.0f;
    Vec2 centre = r.center();
    Vec2 half{r.width / 2, r.height / 2};
    // Point on the rectangle's edge in direction `a` from the centre.
    auto edge = [&](float a) {
        Vec2 d{std::cos(a), std::sin(a)};
        // A direction nearly parallel to an axis never meets the sides across that axis. The huge
        // distance lets the other one win in min() and avoids dividing by zero.
        float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
        float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
        return centre + d * std::min(tx, ty);
    };
    float sweep = f * 2 * kPi;
    // Every corner passed by the sweep is a vertex, so the straight edges stay straight.
    std::vector<float> angles{0};
    float cornerAngles[4] = {std::atan2(half.y, half.x), std::atan2(half.y, -half.x),
                             std::atan2(-half.y, -half.x), std::atan2(-half.y, half.x)};
    for (float ca : cornerAngles) {
        // Angle from the start to the corner, measured along the sweep. Adding two full turns
        // keeps the argument of fmod positive, so the result lies within one turn.
        float rel = std::fmod(dir * (ca - a0) + 4 * kPi, 2 * kPi);
        if (rel > 0 && rel < sweep) angles.push_back(rel);
    }
    angles.push_back(sweep);
    std::sort(angles.begin(), angles.end());
    std::vector<Vec2> fan{centre};
    // Example: a square filled 0.25 clockwise from the bottom gets the angles 0, 45 and 90
    // degrees, so the fan is the centre, bottom middle, bottom left corner and left middle.
    for (float rel : angles) fan.push_back(edge(a0 + dir * rel));
    mesh.addPolygon(tex, fan, r, uv, c);
}

}  // namespace sl
