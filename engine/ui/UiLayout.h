#pragma once
// The layout pass: for each root canvas, its transform is put on the screen (centre, scale
// factor), then every rect transform below gets its rectangle from its parent's, top down.
// Sliders and layout groups adjust their children first. Objects without a rect transform
// pass their parent's rectangle on.
#include "engine/core/Math.h"
#include "engine/render/Rect.h"

namespace sl {

class Canvas;
class Transform;

class UiLayout {
public:
    /// Lays out one root canvas for a screen of `screen` pixels.
    static void layoutCanvas(Canvas& canvas, Vec2 screen);

private:
    static void layoutChildren(Transform& parent, const Rect& parentRect);
};

}  // namespace sl
