#pragma once
// A screen-space canvas drawn over the 3D view. Its widgets are laid out in canvas units; the
// canvas maps them to screen pixels with a scale factor from its reference resolution. The
// default mode is the game's virtual screen: 800 × 480 widened (screens wider than the aspect
// threshold keep the reference height) or heightened (others keep the reference width).
// Canvases draw by sort order, then in the order they were enabled; widgets by hierarchy.
// A canvas inside another canvas is a plain container of the outer one.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace sl {

enum class CanvasScaleMode : int {
    VirtualScreen = 0,       // the game's rule, see above
    MatchWidthOrHeight = 1,  // logarithmic blend of width and height scales by matchWidthOrHeight
    ConstantPixelSize = 2,   // constantScaleFactor
};

class Canvas : public Component {
public:
    Vec2 referenceResolution{800, 480};
    CanvasScaleMode scaleMode = CanvasScaleMode::VirtualScreen;
    float aspectThreshold = 1.82f;  // VirtualScreen: width / height above this keeps the height
    float matchWidthOrHeight = 0;   // MatchWidthOrHeight: 0 width, 1 height
    float constantScaleFactor = 1;  // ConstantPixelSize
    int sortOrder = 0;

    /// Screen pixels per canvas unit on a screen of this size.
    float scaleFactorFor(Vec2 screen) const;
    /// Scale factor on the current screen.
    float scaleFactor() const;
    /// Size of the canvas in canvas units on the current screen.
    Vec2 size() const;
    /// False for a canvas nested in another one.
    bool isRootCanvas() const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace sl
