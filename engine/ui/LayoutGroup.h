#pragma once
// Arranges the active children of its object in a row, a column or a grid, from the top-left
// corner inside a padding, with spacing. Optionally grows its own rectangle along the layout
// to fit them (scroll content lists).
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace sl {

class RectTransform;

enum class LayoutAxis : int { Horizontal = 0, Vertical = 1, Grid = 2 };

class LayoutGroup : public Component {
public:
    LayoutAxis axis = LayoutAxis::Vertical;
    Vec2 spacing{0, 0};
    Vec4 padding{0, 0, 0, 0};  // left, right, top, bottom
    Vec2 cellSize{0, 0};       // grid cells; 0: each child's own size
    bool centerCross = false;  // rows and columns centred across the layout direction
    bool fitContent = false;   // this rectangle's length (width of a row, else height) fits them

    /// Places the children (the layout pass calls it before laying them out).
    void arrange(RectTransform& self);
};

}  // namespace sl
