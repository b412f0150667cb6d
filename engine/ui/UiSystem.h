#pragma once
// The UI module's engine system: canvases and their widgets, pointer events from the mouse
// and touches, the selected object, the pointer-over-widget query, the script's click by
// object path, drawing over the 3D view, and the immediate-mode debug GUI in which behaviours'
// onGui hooks draw.
//
// Frame: pointer events are routed at the start of the frame update (by the "EventSystem"
// object this system keeps in the scene, first of all behaviours), so behaviours see this
// frame's presses and selection in their update. Colour fades and scroll inertia advance in
// real time, and canvases and the debug GUI draw, in the render step.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/EngineSystem.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerEventData.h"

namespace sl {

class Canvas;
class DebugGui;
class EngineContext;
class FontLibrary;
class GameObject;
class Input;
class OverlayContext;
class PointerRouter;
class Resources;
class ScrollRect;
class Selectable;

struct UiOptions {
    std::string fontPath;  // DejaVu Sans; empty: found among the system fonts
};

class UiSystem : public EngineSystem {
public:
    explicit UiSystem(EngineContext& engine, const UiOptions& options = {});
    ~UiSystem() override;

    /// The asset loader for UiSprite (also for runs without a UI system: content checks).
    static void registerLoaders(Resources& resources);

    /// Screen size in pixels: the renderer's back buffer, else the device's screen.
    Vec2 screenSize() const;

    /// Recomputes every canvas's layout now (done before events and drawing each frame).
    void updateLayout();
    /// The topmost widget under a screen pixel that takes the pointer, or null.
    GameObject* raycast(Vec2 screen);
    /// Whether the pointer (mouse: kMousePointerId, a finger: its touch id) is over a widget
    /// that takes the pointer, now.
    bool isPointerOverWidget(int pointerId = kMousePointerId);
    /// The object last selected by a press on a selectable (null after a press elsewhere).
    GameObject* selectedObject() const;
    void setSelectedObject(GameObject* object);
    /// Clicks the widget at an object path (or name) as a tap on it would: pointer down, up,
    /// click. False (logged) when it is missing, inactive, blocked by a canvas group or takes
    /// no click.
    bool click(const std::string& path);

    FontLibrary& fonts() { return *fonts_; }
    /// The immediate-mode GUI for behaviours' onGui.
    DebugGui& debugGui() { return *gui_; }
    /// Lines drawn in a box at the top-left over everything (the frame figures the player asks
    /// for with F3); empty draws nothing.
    void setStatsText(std::string text) { statsText_ = std::move(text); }
    const std::string& statsText() const { return statsText_; }
    /// A GUI drawn over everything on every drawn frame with its own pointer (the replay
    /// viewer's controls, fed by the player while the game is fed by a recording); an empty
    /// function removes it. `input` must outlive the setting.
    void setOverlayGui(std::function<void(DebugGui&)> draw, const Input* input);
    /// The next draws show the frame already drawn again (canvases and the overlay GUI; the
    /// game's own onGui does not run twice for one frame).
    void setRedraw(bool on) { redraw_ = on; }
    EngineContext& engine() const { return engine_; }

    /// Routes this frame's pointer events (called by the EventSystem object's update).
    void processPointers();

    // EngineSystem
    void render() override;
    void sceneLoaded() override;
    const char* name() const override { return "UiSystem"; }

    // Registration of live components.
    void addCanvas(Canvas& c);
    void removeCanvas(Canvas& c);
    void addSelectable(Selectable& s);
    void removeSelectable(Selectable& s);
    void addScrollRect(ScrollRect& s);
    void removeScrollRect(ScrollRect& s);
    /// Enabled root canvases in drawing order (sort order, then enable order).
    std::vector<Canvas*> rootCanvases() const;

private:
    std::string statsText_;
    friend class PointerRouter;
    /// raycast() against the current layout (the router lays out once per frame).
    GameObject* pick(Vec2 screen);
    void ensureEventSystem();
    void ensureOverlay();
    void drawFrame(OverlayContext* overlay);

    EngineContext& engine_;
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<DebugGui> gui_;
    std::unique_ptr<PointerRouter> router_;
    std::vector<Canvas*> canvases_;
    std::vector<Selectable*> selectables_;
    std::vector<ScrollRect*> scrollRects_;
    Ref<GameObject> selected_;
    Ref<GameObject> eventSystem_;
    std::shared_ptr<bool> alive_;  // the overlay callback outlives us inside the renderer
    bool overlayAdded_ = false;
    int64_t drawnFrame_ = -1;
    bool redraw_ = false;
    std::function<void(DebugGui&)> overlayDraw_;
    const Input* overlayInput_ = nullptr;
    std::unique_ptr<DebugGui> overlayGui_;
};

}  // namespace sl
