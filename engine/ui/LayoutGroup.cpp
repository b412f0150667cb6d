/*
 * Positions the active children one after another along the axis, working from the group's last
 * known rectangle. Each child is re-anchored to the top-left corner, and the farthest edges
 * reached are tracked so that the group can be resized to them at the end.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/ui/RectTransform.h"

namespace sl {

SL_REGISTER_COMPONENT(LayoutGroup) {
    t.field("axis", &LayoutGroup::axis)
        .field("spacing", &LayoutGroup::spacing)
        .field("padding", &LayoutGroup::padding)
        .field("cellSize", &LayoutGroup::cellSize)
        .field("centerCross", &LayoutGroup::centerCross)
        .field("fitContent", &LayoutGroup::fitContent);
}

void LayoutGroup::arrange(RectTransform& self) {
    std::vector<RectTransform*> items;
    for (Transform* c : transform().children())
        if (c->gameObject().activeSelf())
            if (auto* rt = c->gameObject().getComponent<RectTransform>()) items.push_back(rt);
    const Rect& r = self.rect();
    float innerW = r.width - padding.x - padding.y, innerH = r.height - padding.z - padding.w;
    auto sizeOf = [&](RectTransform* rt) {
        // Both cell dimensions must be positive, otherwise each child keeps its own size.
        return cellSize.x > 0 && cellSize.y > 0 ? cellSize : rt->sizeDelta;
    };
    int columns = 1;
    if (axis == LayoutAxis::Grid) {
        Vec2 cell = items.empty() ? Vec2(1) : sizeOf(items[0]);
        // n cells have n - 1 gaps, so one spacing is added to the width: 320 wide with cells of
        // 100 and spacing 10 gives 330 / 110 = 3 columns. The first child sets the count for the
        // whole grid.
        columns = std::max(1, int(std::floor((innerW + spacing.x) / std::max(cell.x + spacing.x, 1e-3f))));
    }
    float x = 0, y = 0, lineMax = 0, extentX = 0, extentY = 0;
    int col = 0;
    for (RectTransform* rt : items) {
        Vec2 s = sizeOf(rt);
        // Top-left anchored: the child's own size is its sizeDelta.
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->sizeDelta = s;
        float offX = 0, offY = 0;
        if (centerCross && axis == LayoutAxis::Vertical) offX = (innerW - s.x) / 2;
        if (centerCross && axis == LayoutAxis::Horizontal) offY = (innerH - s.y) / 2;
        // Anchored positions place the pivot, and y points up, so moving down is negative: a 100
        // by 40 child with a centred pivot and no padding goes to (50, -20).
        rt->anchoredPosition = {padding.x + x + offX + rt->pivot.x * s.x,
                                -(padding.z + y + offY) - (1 - rt->pivot.y) * s.y};
        // Measured before the cursor advances, so no trailing spacing is counted.
        extentX = std::max(extentX, x + s.x);
        extentY = std::max(extentY, y + s.y);
        if (axis == LayoutAxis::Vertical) {
            y += s.y + spacing.y;
        } else if (axis == LayoutAxis::Horizontal) {
            x += s.x + spacing.x;
        } else {
            lineMax = std::max(lineMax, s.y);
            if (++col >= columns) {
                col = 0;
                x = 0;
                // The tallest child of the finished row decides where the next one starts.
                y += lineMax + spacing.y;
                lineMax = 0;
            } else {
                x += s.x + spacing.x;
            }
        }
    }
    // A grid fits its height, like a column; without children only the padding remains.
    if (fitContent) {
        Vec2 size{r.width, r.height};
        if (axis == LayoutAxis::Horizontal)
            size.x = extentX + padding.x + padding.y;
        else
            size.y = extentY + padding.z + padding.w;
        self.setSize(size);
    }
}

}  // namespace sl
