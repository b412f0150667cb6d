#pragma once
// The immediate-mode debug GUI that behaviours draw in their onGui hook, on Dear ImGui.
// Coordinates are screen pixels with the origin at the top-left, y down. Like a game engine's
// classic immediate GUI it has a current matrix (e.g. a rotation about a pivot), a tint colour
// and a depth (lower depth is drawn on top), all applied to the calls that follow until
// changed; they return to identity, white and 0 at the start of each frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"

struct ImGuiContext;
struct ImGuiWindow;
struct ImDrawList;

namespace sl {

class Input;
class OverlayContext;
class Texture;

class DebugGui {
public:
    /// `fontPath`: the TrueType font for labels (empty: Dear ImGui's built-in font).
    explicit DebugGui(std::string fontPath = {});
    ~DebugGui();
    DebugGui(const DebugGui&) = delete;
    DebugGui& operator=(const DebugGui&) = delete;

    // --- For onGui (outside a GUI frame the calls do nothing and buttons return false)
    /// A push button filling `rect`; true on the frame it is clicked (released over it).
    bool button(const Rect& rect, const std::string& label);
    /// Text in `rect`, wrapped to its width.
    void label(const Rect& rect, const std::string& text);
    /// A rectangle filled with one colour (rounded corners of `rounding` pixels).
    void fill(const Rect& rect, Color color, float rounding = 0);
    /// A dark box with an optional title at its top.
    void box(const Rect& rect, const std::string& title = {});
    /// A texture stretched over `rect` (upright), tinted.
    void texture(const Rect& rect, const Texture* texture);

    const glm::mat3& matrix() const { return matrix_; }
    void setMatrix(const glm::mat3& m) { matrix_ = m; }
    /// Multiplies the matrix by a rotation of `degrees` (clockwise on screen) about `pivot`.
    void rotateAroundPivot(float degrees, Vec2 pivot);
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    int depth() const { return depth_; }
    void setDepth(int d) { depth_ = d; }
    /// Screen size of the current frame.
    Vec2 screenSize() const { return screen_; }
    bool inFrame() const { return inFrame_; }

    // --- Driven by the UI system
    /// Starts a frame: screen size, pointer from the mouse (or the first finger), frame time.
    void beginFrame(Vec2 screen, const Input& input, float dt);
    /// Ends the frame and draws it into `overlay` (null: nothing is drawn).
    void endFrame(OverlayContext* overlay);

private:
    struct Call {
        ImGuiWindow* window;
        ImDrawList* drawList;
        int depth;
        int order;
        glm::mat3 matrix;
        Color color;
    };
    bool beginCall(const Rect& rect, bool takesInput);
    void endCall();
    void ensureFont(float pixelSize);

    ImGuiContext* context_ = nullptr;
    std::string fontPath_;
    float fontSize_ = 0;
    std::shared_ptr<Texture> fontTexture_;
    std::vector<Call> calls_;
    glm::mat3 matrix_{1.0f};
    Color color_{1, 1, 1, 1};
    int depth_ = 0;
    Vec2 screen_{800, 480};
    bool inFrame_ = false;
};

}  // namespace sl
