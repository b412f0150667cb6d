/*
 * Answers what the groups above an object add up to, by climbing from the object through its
 * parents and folding each enabled group into one value. The three queries share forEachGroup,
 * whose callback returns false to end the climb early.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/content/Registry.h"

namespace sl {

SL_REGISTER_COMPONENT(CanvasGroup) {
    t.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace {
// Walks the enabled groups from `object` up, stopping after one that ignores its parents.
template <class Fn>
void forEachGroup(const GameObject& object, Fn&& fn) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        for (CanvasGroup* g : t->gameObject().getComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            // The group is counted before its ignoreParentGroups is tested, so it still applies
            // itself: alpha 0.5 under a parent of 0.8 gives 0.4, or 0.5 when it ignores parents.
            if (!fn(*g) || g->ignoreParentGroups) return;
        }
    }
}
}  // namespace

float CanvasGroup::alphaOf(const GameObject& object) {
    float a = 1;
    forEachGroup(object, [&](CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::interactableOf(const GameObject& object) {
    bool ok = true;
    // The assignment is also the return value, so the first false ends the climb.
    forEachGroup(object, [&](CanvasGroup& g) { return ok = g.interactable; });
    return ok;
}

bool CanvasGroup::blocksRaycastsOf(const GameObject& object) {
    bool ok = true;
    forEachGroup(object, [&](CanvasGroup& g) { return ok = g.blocksRaycasts; });
    return ok;
}

}  // namespace sl
