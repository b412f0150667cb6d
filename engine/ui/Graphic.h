#pragma once
// Base of the drawn widgets (images, texts): a colour, whether the pointer can hit it, and
// the run-time tint and fade that selectables and toggles apply on top of the colour.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace sl {

class GlyphSource;
class RectTransform;
class UiMesh;

/// What a graphic needs to build its triangles.
struct UiPopulateContext {
    float pixelsPerUnit = 1;          // screen pixels per canvas unit
    GlyphSource* glyphs = nullptr;    // fonts (texts); null draws no glyphs
};

class Graphic : public Component {
public:
    Color color;
    bool raycastTarget = true;

    /// Appends this frame's triangles in local units (origin at the pivot).
    virtual void populate(UiMesh& mesh, const UiPopulateContext& context) const = 0;

    /// Colour × tint, with the fade alpha applied: what populate() draws with.
    Color drawColor() const;
    /// Tint set by a selectable's colour transition (white: none). Not saved.
    Color tint() const { return tint_; }
    void setTint(Color c) { tint_ = c; }
    /// Extra alpha factor (a toggle's mark fading out). Not saved.
    float fadeAlpha() const { return fadeAlpha_; }
    void setFadeAlpha(float a) { fadeAlpha_ = a; }

    Color getColor() const { return color; }
    void setColor(Color c) { color = c; }
    float getAlpha() const { return color.a; }
    void setAlpha(float a) { color.a = a; }

    /// The widget's rect transform, or null when it has none.
    RectTransform* rectTransform() const;
    /// Whether a screen pixel lies on this graphic (its rectangle).
    virtual bool hitTest(Vec2 screen) const;

private:
    Color tint_{1, 1, 1, 1};
    float fadeAlpha_ = 1;
};

}  // namespace sl
