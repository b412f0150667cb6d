#pragma once
// Base of the widgets the player operates (button, toggle, slider): an interactable flag, and
// the look of its states (normal, highlighted under the mouse, pressed, disabled) as a colour
// tint or a sprite swap of its target graphic. Colour changes fade in real time.
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace sl {

class Graphic;
class UiSprite;

enum class SelectableTransition : int { None = 0, ColorTint = 1, SpriteSwap = 2 };
enum class SelectableState : int { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };

class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterExitHandler {
public:
    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    Ref<Graphic> targetGraphic;  // empty: the graphic on this object
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;  // seconds of real time
    std::shared_ptr<UiSprite> highlightedSprite, pressedSprite, disabledSprite;

    bool getInteractable() const { return interactable; }
    void setInteractable(bool on) { interactable = on; }
    /// Interactable itself and under no non-interactable canvas group, and active.
    bool isInteractable() const;
    SelectableState state() const;
    /// The graphic the transition acts on.
    Graphic* graphic() const;

    void onPointerDown(const PointerEventData& event) override;
    void onPointerUp(const PointerEventData& event) override;
    void onPointerEnter(const PointerEventData& event) override;
    void onPointerExit(const PointerEventData& event) override;

    /// Advances the state look by `dt` real seconds (the UI system, every frame).
    virtual void updateVisuals(float dt);

    void onEnable() override;
    void onDisable() override;

protected:
    bool pressed_ = false;
    bool hovered_ = false;

private:
    Color tint_{1, 1, 1, 1}, fadeFrom_{1, 1, 1, 1}, fadeTo_{1, 1, 1, 1};
    float fadeTime_ = 0;
    bool fadeStarted_ = false;
};

}  // namespace sl
