/*
 * Turns pointer events and the interactable flags into one of four states and shows that state on
 * a graphic. The pointer handlers record pressed_ and hovered_, state() works out the result
 * afresh on each call, and updateVisuals() uses it to fade a tint or pick a sprite. onEnable and
 * onDisable add the object to the UI system and take it out, and reset what must not carry over.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/scene/EngineContext.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSprite.h"
#include "engine/ui/UiSystem.h"

namespace sl {

SL_REGISTER_COMPONENT(Selectable) {
    t.field("interactable", &Selectable::interactable)
        .field("transition", &Selectable::transition)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("normalColor", &Selectable::normalColor)
        .field("highlightedColor", &Selectable::highlightedColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("disabledColor", &Selectable::disabledColor)
        .field("colorMultiplier", &Selectable::colorMultiplier)
        .field("fadeDuration", &Selectable::fadeDuration)
        .field("highlightedSprite", &Selectable::highlightedSprite)
        .field("pressedSprite", &Selectable::pressedSprite)
        .field("disabledSprite", &Selectable::disabledSprite);
}

bool Selectable::isInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::interactableOf(gameObject());
}

// The order of the tests is the priority: a widget switched off in mid-press shows as disabled
// although pressed_ is still set.
SelectableState Selectable::state() const {
    if (!isInteractable()) return SelectableState::Disabled;
    if (pressed_) return SelectableState::Pressed;
    if (hovered_) return SelectableState::Highlighted;
    return SelectableState::Normal;
}

Graphic* Selectable::graphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return gameObject().getComponent<Graphic>();
}

void Selectable::onPointerDown(const PointerEventData&) {
    if (!isInteractable()) return;
    pressed_ = true;
    if (auto* ui = engine().system<UiSystem>()) ui->setSelectedObject(&gameObject());
}

void Selectable::onPointerUp(const PointerEventData&) { pressed_ = false; }
void Selectable::onPointerEnter(const PointerEventData&) { hovered_ = true; }
void Selectable::onPointerExit(const PointerEventData&) { hovered_ = false; }

void Selectable::updateVisuals(float dt) {
    Graphic* g = graphic();
    if (!g) return;
    SelectableState s = state();
    if (transition == SelectableTransition::ColorTint) {
        // Indexed by the state's number, so the order must match SelectableState.
        const Color colors[4] = {normalColor, highlightedColor, pressedColor, disabledColor};
        Color c = colors[int(s)];
        Color target{c.r * colorMultiplier, c.g * colorMultiplier, c.b * colorMultiplier, c.a * colorMultiplier};
        if (!fadeStarted_ || fadeDuration <= 0) {
            // The first update after enabling, or a duration of zero or less, takes the target
            // colour at once.
            tint_ = fadeTo_ = fadeFrom_ = target;
            fadeTime_ = fadeDuration;
            fadeStarted_ = true;
        } else if (!(target == fadeTo_)) {
            // Starting from the current tint keeps a state change in mid-fade from jumping.
            fadeFrom_ = tint_;
            fadeTo_ = target;
            fadeTime_ = 0;
        }
        // After 0.03 of a 0.1 second fade the tint is 30% of the way; the cap stops it at the
        // target.
        fadeTime_ = std::min(fadeTime_ + dt, std::max(fadeDuration, 1e-6f));
        tint_ = lerp(fadeFrom_, fadeTo_, fadeDuration > 0 ? fadeTime_ / fadeDuration : 1);
        g->setTint(tint_);
    } else {
        g->setTint({1, 1, 1, 1});
    }
    if (auto* image = dynamic_cast<UiImage*>(g)) {
        std::shared_ptr<UiSprite> swap;
        if (transition == SelectableTransition::SpriteSwap) {
            if (s == SelectableState::Highlighted) swap = highlightedSprite;
            if (s == SelectableState::Pressed) swap = pressedSprite;
            if (s == SelectableState::Disabled) swap = disabledSprite;
        }
        // Passed on every update, null included, so the sprite of an earlier state doesn't linger
        // in the normal state or after a change of transition.
        image->setOverrideSprite(swap);
    }
}

void Selectable::onEnable() {
    if (auto* ui = engine().system<UiSystem>()) ui->addSelectable(*this);
    fadeStarted_ = false;
}

void Selectable::onDisable() {
    // The matching up and exit events may not come while disabled, so neither flag may survive
    // into the next enable.
    pressed_ = hovered_ = false;
    if (auto* ui = engine().system<UiSystem>()) ui->removeSelectable(*this);
}

}  // namespace sl
