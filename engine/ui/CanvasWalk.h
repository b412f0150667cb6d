#pragma once
// The walk shared by drawing and pointer hits: every active object below a root canvas,
// parents before children in hierarchy order (so later ones are on top), with the canvas
// groups' alpha and raycast blocking and the masks' clip rectangle in force there.
#include <functional>

#include "engine/render/Rect.h"

namespace sl {

class Canvas;
class GameObject;

struct WidgetVisit {
    GameObject* object = nullptr;
    float alpha = 1;              // product of the canvas groups' alphas
    bool blocksRaycasts = true;   // false under a group that lets the pointer through
    bool clipped = false;         // under a mask
    Rect clip;                    // screen pixels, when clipped
};

class CanvasWalk {
public:
    /// Calls `visit` for the canvas object and every active descendant.
    static void walk(Canvas& canvas, const std::function<void(const WidgetVisit&)>& visit);

private:
    static void walkNode(GameObject& object, WidgetVisit state,
                         const std::function<void(const WidgetVisit&)>& visit);
};

}  // namespace sl
