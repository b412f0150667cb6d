/*
 * Visits a canvas depth first, carrying alpha, raycast blocking and clip down the tree in a
 * WidgetVisit. The state is passed by value, so what one branch changes never reaches its
 * siblings.
 */
#include "engine/ui/CanvasWalk.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

namespace sl {

void CanvasWalk::walk(Canvas& canvas, const std::function<void(const WidgetVisit&)>& visit) {
    if (!canvas.isActiveAndEnabled()) return;
    walkNode(canvas.gameObject(), WidgetVisit{}, visit);
}

void CanvasWalk::walkNode(GameObject& object, WidgetVisit state,
                          const std::function<void(const WidgetVisit&)>& visit) {
    // An inactive or dying object cuts off its whole subtree.
    if (!object.activeInHierarchy() || object.isDestroyPending()) return;
    state.object = &object;
    for (CanvasGroup* g : object.getComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        if (g->ignoreParentGroups) {
            // Replaces the inherited values rather than combining with them, which is how a child
            // escapes a faded parent.
            state.alpha = g->alpha;
            state.blocksRaycasts = g->blocksRaycasts;
        } else {
            state.alpha *= g->alpha;
            state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
        }
    }
    if (auto* mask = object.getComponent<Mask>(); mask && mask->enabled()) {
        if (auto* rt = object.getComponent<RectTransform>()) {
            Rect r = rt->screenRect();
            // Nested masks can only narrow the clip. It is set before the visit, so it also holds
            // for the mask's own graphics.
            state.clip = state.clipped ? state.clip.intersect(r) : r;
            state.clipped = true;
        }
    }
    visit(state);
    // Copy: a visit may not change the hierarchy, but be safe against reentrant edits.
    std::vector<Transform*> children = object.transform().children();
    for (Transform* c : children) walkNode(c->gameObject(), state, visit);
}

}  // namespace sl
