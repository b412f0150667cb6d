/*
 * Keeps lists of live canvases, selectables and scroll rects, and runs layout, pointer routing and
 * drawing over them. Each frame has two entry points: processPointers() lays out and hands the
 * input to the router, then render() lays out again, advances fades and scrolling, and leads to
 * drawFrame(). With a renderer, drawFrame() is reached through an overlay callback; without one
 * render() calls it directly, so onGui hooks still run. Hit tests read the rectangles of the last
 * layout, so a layout has to come before them.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenOverlayImage.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/DumpHooks.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDrawer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/DebugGui.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiSprite.h"

namespace sl {

namespace {

// Dump entries for widgets: their screen rectangle, shown text and its colour, an image's fill
// and a canvas group's alpha.
void registerDumpProbes(DumpHooks& hooks) {
    hooks.addObjectFilter([](const GameObject& go) {
        return go.getComponent<RectTransform>() || go.getComponent<Graphic>() ||
               go.getComponent<ScreenOverlayImage>();
    });
    hooks.addObjectProbe([](const GameObject& go, nlohmann::json& entry) {
        Rect r;
        bool has = false;
        // A rect transform counts only below a canvas. Without one the object falls through to its
        // overlay image, and with neither the entry gets no "rect".
        if (auto* rt = go.getComponent<RectTransform>(); rt && go.getComponentInParent<Canvas>()) {
            r = rt->screenRect();
            has = true;
        } else if (auto* img = go.getComponent<ScreenOverlayImage>()) {
            r = img->rect();
            has = true;
        }
        if (has) entry["rect"] = {r.x, r.y, r.width, r.height};
        if (auto* t = go.getComponent<Text>()) {
            entry["text"] = t->text;
            entry["textColor"] = {t->color.r, t->color.g, t->color.b, t->color.a};
        }
        if (auto* img = go.getComponent<UiImage>()) entry["fill"] = img->fillAmount;
        if (auto* group = go.getComponent<CanvasGroup>()) entry["alpha"] = group->alpha;
    });
}

// Adding twice is harmless, which matters because the constructor's scan may meet a widget that is
// already listed. New items go to the end, so the list keeps registration order.
template <class T>
void addOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

void UiSystem::registerLoaders(Resources& resources) {
    resources.registerLoader<UiSprite>(
        [](Resources& res, const std::string& path, std::string& error) { return UiSprite::load(res, path, error); });
}

// The debug GUI reads its font path from fonts_, so fonts_ must stay declared before gui_ in the
// class. An unavailable font gives the GUI an empty path.
UiSystem::UiSystem(EngineContext& engine, const UiOptions& options)
    : engine_(engine),
      fonts_(std::make_unique<FontLibrary>(options.fontPath)),
      gui_(std::make_unique<DebugGui>(fonts_->available() ? fonts_->path() : std::string())),
      router_(std::make_unique<PointerRouter>(*this)),
      alive_(std::make_shared<bool>(true)) {
    registerLoaders(engine.resources());
    registerDumpProbes(engine.dumpHooks());
    // Widgets made before the system was added register now.
    Scene& scene = engine.scene();
    for (Canvas* c : scene.findObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled()) addCanvas(*c);
    for (Selectable* s : scene.findObjectsOfType<Selectable>())
        if (s->isActiveAndEnabled()) addSelectable(*s);
    for (ScrollRect* s : scene.findObjectsOfType<ScrollRect>())
        if (s->isActiveAndEnabled()) addScrollRect(*s);
    ensureEventSystem();
    ensureOverlay();
}

// Turns the renderer's overlay callback into a no-op, since that callback holds a raw pointer to
// this object.
UiSystem::~UiSystem() { *alive_ = false; }

Vec2 UiSystem::screenSize() const {
    if (auto* r = engine_.system<Renderer>()) return {float(r->width()), float(r->height())};
    return {float(engine_.device().screenWidth()), float(engine_.device().screenHeight())};
}

// Runs at construction and again in every render, and does nothing while the reference is still
// set.
void UiSystem::ensureEventSystem() {
    if (eventSystem_) return;
    GameObject& go = engine_.scene().createObject("EventSystem");
    engine_.scene().keepAcrossLoads(go);
    go.addComponent<UiEventSystem>(*this);
    eventSystem_ = &go;
}

// The renderer may be added after this system, so render() retries until one is found. The flag
// then prevents a second callback, which would stay in the renderer.
void UiSystem::ensureOverlay() {
    if (overlayAdded_) return;
    auto* renderer = engine_.system<Renderer>();
    if (!renderer) return;
    // Held weakly, so the callback can tell that the system is gone instead of keeping the flag
    // alive itself.
    std::weak_ptr<bool> alive = alive_;
    // Canvases draw above the overlays of lower order (lens flares, ...).
    renderer->addOverlay(
        [this, alive](OverlayContext& overlay) {
            if (auto a = alive.lock(); a && *a) drawFrame(&overlay);
        },
        100);
    overlayAdded_ = true;
}

// ---- Registration -------------------------------------------------------------------------

void UiSystem::addCanvas(Canvas& c) { addOnce(canvases_, &c); }
void UiSystem::removeCanvas(Canvas& c) { std::erase(canvases_, &c); }
void UiSystem::addSelectable(Selectable& s) { addOnce(selectables_, &s); }
void UiSystem::removeSelectable(Selectable& s) { std::erase(selectables_, &s); }
void UiSystem::addScrollRect(ScrollRect& s) { addOnce(scrollRects_, &s); }
void UiSystem::removeScrollRect(ScrollRect& s) { std::erase(scrollRects_, &s); }

std::vector<Canvas*> UiSystem::rootCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && !c->isDestroyPending() && c->isRootCanvas()) out.push_back(c);
    // A stable sort keeps registration order among equal sort orders: A(5), B(0), C(5) becomes B,
    // A, C.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

// ---- Layout and queries ------------------------------------------------------------------

void UiSystem::updateLayout() {
    Vec2 screen = screenSize();
    for (Canvas* c : rootCanvases()) UiLayout::layoutCanvas(*c, screen);
}

GameObject* UiSystem::raycast(Vec2 screen) {
    updateLayout();
    return pick(screen);
}

// Uses the rectangles as they stand. Callers outside the router go through raycast(), which lays
// out first.
GameObject* UiSystem::pick(Vec2 screen) {
    std::vector<Canvas*> canvases = rootCanvases();
    // Top canvas first; inside a canvas the last drawn graphic is on top.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        // Each later hit in the walk overwrites the earlier one, so the walk is not stopped at the
        // first match. The returns below only skip the current widget.
        GameObject* hit = nullptr;
        CanvasWalk::walk(**it, [&](const WidgetVisit& v) {
            if (!v.blocksRaycasts) return;
            if (v.clipped && !v.clip.contains(screen)) return;
            for (Graphic* g : v.object->getComponents<Graphic>())
                if (g->enabled() && g->raycastTarget && g->hitTest(screen)) {
                    hit = v.object;
                    break;
                }
        });
        if (hit) return hit;
    }
    return nullptr;
}

// A finger id that is not among the current touches gives false.
bool UiSystem::isPointerOverWidget(int pointerId) {
    const Input& input = engine_.input();
    if (pointerId == kMousePointerId) return raycast(input.mousePosition()) != nullptr;
    for (const Touch& t : input.touches())
        if (t.fingerId == pointerId) return raycast(t.position) != nullptr;
    return false;
}

GameObject* UiSystem::selectedObject() const { return selected_.get(); }
void UiSystem::setSelectedObject(GameObject* object) { selected_ = object; }

// A slash in the argument selects lookup by path, otherwise by name. The checks run from existence
// to interactability, and each refusal logs its own reason before the router is asked to tap.
bool UiSystem::click(const std::string& path) {
    Scene& scene = engine_.scene();
    GameObject* go = path.find('/') != std::string::npos ? scene.findByPath(path) : scene.find(path);
    if (!go) {
        Log::warning("click '" + path + "': no such object");
        return false;
    }
    if (!go->activeInHierarchy()) {
        Log::warning("click '" + path + "': the object is inactive");
        return false;
    }
    if (!CanvasGroup::interactableOf(*go) || !CanvasGroup::blocksRaycastsOf(*go)) {
        Log::warning("click '" + path + "': blocked by a canvas group");
        return false;
    }
    updateLayout();
    // Only a selectable can refuse here. An object without one goes on to the router, which
    // decides whether anything takes the click.
    if (auto* s = go->getComponent<Selectable>(); s && !s->isInteractable()) {
        Log::warning("click '" + path + "': not interactable");
        return false;
    }
    if (!router_->tap(*go)) {
        Log::warning("click '" + path + "': nothing there takes a click");
        return false;
    }
    return true;
}

// ---- Frame ----------------------------------------------------------------------------------

void UiSystem::processPointers() {
    updateLayout();
    router_->process(engine_.input());
}

// Drops pointer state and selection, which could still refer to objects of the previous scene.
void UiSystem::sceneLoaded() {
    router_->reset();
    selected_ = nullptr;
}

void UiSystem::render() {
    ensureEventSystem();
    ensureOverlay();
    float dt = engine_.time().unscaledDeltaTime();
    updateLayout();
    // Loops over copies, because a widget that registers or unregisters during its update would
    // otherwise invalidate the iteration.
    for (Selectable* s : std::vector<Selectable*>(selectables_)) s->updateVisuals(dt);
    for (ScrollRect* s : std::vector<ScrollRect*>(scrollRects_)) s->updateMotion(dt);
    // With a renderer the drawing happens inside its overlay pass.
    if (!engine_.system<Renderer>()) drawFrame(nullptr);
}

void UiSystem::setOverlayGui(std::function<void(DebugGui&)> draw, const Input* input) {
    overlayDraw_ = std::move(draw);
    // Tests the member, since `draw` has been moved from. Removing the function also drops the
    // input pointer, so it is not kept beyond the setting.
    overlayInput_ = overlayDraw_ ? input : nullptr;
    if (overlayDraw_ && !overlayGui_)
        overlayGui_ = std::make_unique<DebugGui>(fonts_->available() ? fonts_->path() : std::string());
}

// Draws a frame number once, unless redraw is on. A redraw repeats the canvases and the overlay
// GUI but skips onGui and the stats box.
void UiSystem::drawFrame(OverlayContext* overlay) {
    int64_t frame = engine_.time().frameCount();
    if (frame == drawnFrame_ && !redraw_) return;
    drawnFrame_ = frame;
    Vec2 screen = screenSize();
    // Without an overlay that is drawing, the debug GUI still runs its begin and end, so onGui
    // hooks are called with no output.
    const bool drawing = overlay && overlay->drawing();
    if (drawing) {
        updateLayout();
        CanvasDrawer::submit(CanvasDrawer::build(rootCanvases(), screen, *fonts_), *overlay);
    }
    if (!redraw_) {
        gui_->beginFrame(screen, engine_.input(), engine_.time().unscaledDeltaTime());
        engine_.scene().drawGui();
        if (!statsText_.empty()) {
            // Two lines of text contain one newline, so lines is 2 and the box is 12 + 18 * 2 = 48
            // pixels high.
            int lines = 1 + int(std::count(statsText_.begin(), statsText_.end(), '\n'));
            Rect r{8, 8, 260, 12.0f + 18.0f * float(lines)};
            gui_->setDepth(-1000);  // over whatever the game draws
            gui_->box(r);
            gui_->label({r.x + 8, r.y + 4, r.width - 16, r.height - 8}, statsText_);
        }
        gui_->endFrame(drawing ? overlay : nullptr);
    }
    // Comes last so that it lands above the canvases and the debug GUI, and reads its own input
    // rather than the engine's.
    if (overlayDraw_ && overlayInput_ && drawing) {
        overlayGui_->beginFrame(screen, *overlayInput_, engine_.time().unscaledDeltaTime());
        overlayDraw_(*overlayGui_);
        overlayGui_->endFrame(overlay);
    }
}

}  // namespace sl
