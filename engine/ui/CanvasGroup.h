#pragma once
// Fades and gates a whole subtree of widgets: alpha multiplies every graphic below; with
// interactable off nothing below takes pointer events or counts as interactable; with
// blocksRaycasts off the subtree is invisible to the pointer (what is behind gets it).
// Nested groups multiply unless a group ignores its parents.
#include "engine/scene/Component.h"

namespace sl {

class GameObject;

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float getAlpha() const { return alpha; }
    void setAlpha(float a) { alpha = a; }

    /// Product of the enabled groups' alphas from `object` up.
    static float alphaOf(const GameObject& object);
    /// False when an enabled group from `object` up is not interactable.
    static bool interactableOf(const GameObject& object);
    /// False when an enabled group from `object` up does not block raycasts.
    static bool blocksRaycastsOf(const GameObject& object);
};

}  // namespace sl
