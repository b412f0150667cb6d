#pragma once
// Places a widget inside its parent's rectangle: anchors (fractions of the parent), a pivot
// (fraction of itself), a size delta and an anchored position, in canvas units. Each layout
// pass writes the resulting pivot point into the object's Transform local position, so the
// Transform (and tweens that move it) and the anchors describe the same place: a Transform
// moved by someone else shifts anchoredPosition by the same amount at the next pass.
#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/scene/Component.h"

namespace sl {

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{0, 0};

    /// The rectangle in local units relative to the pivot, as of the last layout pass.
    const Rect& rect() const { return rect_; }
    /// Size of the parent rectangle at the last layout pass.
    Vec2 parentSize() const { return parentSize_; }
    /// Sets sizeDelta so that the rectangle gets this size under the current anchors.
    void setSize(Vec2 size);
    /// Anchors and pivot at one point (fractions of the parent), keeping the size.
    void setAnchors(Vec2 min, Vec2 max);

    /// The four corners in screen pixels (origin bottom-left): bottom-left, top-left,
    /// top-right, bottom-right.
    void screenCorners(Vec2 out[4]) const;
    /// Screen-pixel bounds of the corners.
    Rect screenRect() const;
    /// Maps a screen pixel into local units (origin at the pivot); false if the transform is
    /// degenerate (zero scale).
    bool screenToLocal(Vec2 screen, Vec2& local) const;
    /// Whether a screen pixel is inside the rectangle.
    bool containsScreenPoint(Vec2 screen) const;

private:
    friend class UiLayout;
    Rect rect_{-50, -50, 100, 100};
    Vec2 parentSize_{0, 0};
    Vec3 writtenPosition_{0, 0, 0};  // local position the last pass wrote
    bool laidOut_ = false;
};

}  // namespace sl
