/*
 * Offers immediate-mode buttons, labels and pictures on top of Dear ImGui and draws them through
 * the overlay. Between beginFrame and endFrame, each widget call opens its own window and records
 * the depth, matrix and tint in force. endFrame stacks the windows, applies matrix and tint to the
 * finished vertices, and converts the result to overlay triangles; outside a frame the widget
 * calls draw nothing. Rectangles are in pixels with y down from the top, whereas the overlay and
 * the input have y up, so y is flipped on the way in and out.
 */
#include "engine/ui/DebugGui.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/input/Input.h"
#include "engine/render/OverlayContext.h"
#include "engine/render/Texture.h"

namespace sl {

namespace {

// NoBringToFrontOnFocus matters for stacking: a click must not reorder the windows, since endFrame
// orders them by depth.
constexpr ImGuiWindowFlags kCallWindow =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav;

// Makes this GUI's context current for the scope (several engines may live in one process).
struct ContextScope {
    // The previous context is put back on every way out, early returns included.
    explicit ContextScope(ImGuiContext* c) : previous(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(c); }
    ~ContextScope() { ImGui::SetCurrentContext(previous); }
    ImGuiContext* previous;
};

// Red sits in the lowest byte and alpha in the highest. Factors are clamped to 0..1, so a tint can
// only lower a channel: 200 with factor 0.5 becomes 100.
uint32_t tintColor(uint32_t c, Color t) {
    auto ch = [&](int shift, float k) {
        float v = float((c >> shift) & 0xff) * std::clamp(k, 0.0f, 1.0f);
        return uint32_t(std::lround(v)) << shift;
    };
    return ch(0, t.r) | ch(8, t.g) | ch(16, t.b) | ch(24, t.a);
}

// Exact comparison is enough, because beginFrame assigns the identity itself and a near miss only
// costs a pass over the vertices.
bool isIdentity(const glm::mat3& m) { return m == glm::mat3(1.0f); }

}  // namespace

DebugGui::DebugGui(std::string fontPath) : fontPath_(std::move(fontPath)) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    // CreateContext does not switch to the new context when another one is current, so the
    // settings below would otherwise land in that one.
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Null file names keep Dear ImGui from writing its settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGuiStyle& style = ImGui::GetStyle();
    // No padding and a minimum size of 1 make each window match its call's rectangle; the default
    // minimum would enlarge small ones.
    style.WindowPadding = {0, 0};
    style.WindowMinSize = {1, 1};
    style.WindowBorderSize = 0;
    style.WindowRounding = 0;
    style.FrameRounding = 4;
    style.Colors[ImGuiCol_Button] = {0.18f, 0.18f, 0.2f, 0.85f};
    style.Colors[ImGuiCol_ButtonHovered] = {0.3f, 0.3f, 0.34f, 0.9f};
    style.Colors[ImGuiCol_ButtonActive] = {0.1f, 0.1f, 0.12f, 0.95f};
    style.Colors[ImGuiCol_Text] = {1, 1, 1, 1};
    ImGui::SetCurrentContext(previous);
}

DebugGui::~DebugGui() {
    if (context_) ImGui::DestroyContext(context_);
}

// Rebuilds the atlas only when the pixel size changes. It has to run before NewFrame, because Dear
// ImGui locks the atlas during a frame.
void DebugGui::ensureFont(float pixelSize) {
    if (fontTexture_ && pixelSize == fontSize_) return;
    fontSize_ = pixelSize;
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    ImFont* font = nullptr;
    if (!fontPath_.empty()) font = io.Fonts->AddFontFromFileTTF(fontPath_.c_str(), pixelSize);
    // An empty path or a font that fails to load falls back to the built-in font.
    if (!font) {
        ImFontConfig cfg;
        cfg.SizePixels = std::round(pixelSize);
        io.Fonts->AddFontDefault(&cfg);
    }
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    // Rows stay in Dear ImGui's order: its v = 0 (top) is the texture's first row, which is
    // where the overlay samples v = 0 too.
    fontTexture_ = std::make_shared<Texture>(w, h, TextureFormat::RGBA32, false);
    fontTexture_->wrap = WrapMode::Clamp;
    // The pixels belong to the atlas, so they are copied, four bytes each.
    fontTexture_->setData(std::vector<uint8_t>(pixels, pixels + size_t(w) * size_t(h) * 4));
    fontTexture_->apply();
    // The atlas keeps a bare pointer, which endFrame casts back to a Texture; fontTexture_ has to
    // hold the texture for as long as the atlas refers to it.
    io.Fonts->SetTexID(fontTexture_.get());
}

void DebugGui::beginFrame(Vec2 screen, const Input& input, float dt) {
    ContextScope scope(context_);
    screen_ = glm::max(screen, Vec2(1, 1));
    // 15 pixels up to a height of 480, then growing with the screen: 1080 gives 15 × 2.25 = 33.75,
    // rounded to 34.
    ensureFont(std::round(15 * std::max(1.0f, screen_.y / 480)));
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {screen_.x, screen_.y};
    // Dear ImGui requires a positive frame time, so a frame of 0 seconds gets a tiny one.
    io.DeltaTime = std::max(dt, 1e-4f);
    Vec2 pointer = input.mousePosition();
    bool down = input.getMouseButton(0);
    for (const Touch& t : input.touches()) {
        // The first finger acts as the mouse.
        pointer = t.position;
        down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        break;
    }
    io.MousePos = {pointer.x, screen_.y - pointer.y};
    io.MouseDown[0] = down;
    ImGui::NewFrame();
    // The recorded calls point to windows and draw lists of the last frame. Matrix, tint and depth
    // start afresh too, so settings do not leak from one frame into the next.
    calls_.clear();
    matrix_ = glm::mat3(1.0f);
    color_ = {1, 1, 1, 1};
    depth_ = 0;
    inFrame_ = true;
}

// On true the caller must call endCall; on false no window was opened and it must not. The current
// context is left switched, so callers hold a ContextScope.
bool DebugGui::beginCall(const Rect& rect, bool takesInput) {
    // Written as negated comparisons so that a NaN size is rejected as well.
    if (!inFrame_ || !(rect.width >= 1) || !(rect.height >= 1)) return false;
    ImGui::SetCurrentContext(context_);
    // One small window per call: its hover area is exactly the call's rectangle, and windows
    // can be stacked by depth.
    std::string name = "##gui" + std::to_string(calls_.size());
    // The window name comes from the call's index, and Dear ImGui matches press and release by ID,
    // so a button must keep its place in the call sequence between frames.
    ImGui::SetNextWindowPos({rect.x, rect.y});
    ImGui::SetNextWindowSize({rect.width, rect.height});
    ImGui::Begin(name.c_str(), nullptr, kCallWindow | (takesInput ? 0 : ImGuiWindowFlags_NoInputs));
    // Matrix, tint and depth are copied here, so later changes affect only later calls.
    calls_.push_back({ImGui::GetCurrentWindow(), ImGui::GetWindowDrawList(), depth_, int(calls_.size()),
                      matrix_, color_});
    return true;
}

void DebugGui::endCall() { ImGui::End(); }

bool DebugGui::button(const Rect& rect, const std::string& label) {
    ContextScope scope(context_);
    if (!beginCall(rect, true)) return false;
    // The suffix gives a button with an empty label a valid ID and is not displayed. Hits are
    // tested against the rectangle as passed, since the matrix moves only vertices.
    bool clicked = ImGui::Button((label + "##b").c_str(), {rect.width, rect.height});
    endCall();
    return clicked;
}

void DebugGui::label(const Rect& rect, const std::string& text) {
    ContextScope scope(context_);
    if (!beginCall(rect, false)) return;
    // The wrap position counts from the window's left edge, which is the rectangle's edge as
    // padding is zero.
    ImGui::PushTextWrapPos(rect.width);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    endCall();
}

void DebugGui::fill(const Rect& rect, Color color, float rounding) {
    ContextScope scope(context_);
    if (!beginCall(rect, false)) return;
    // Adding 0.5 rounds to the nearest integer: 0.5 becomes 128.
    auto channel = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    ImGui::GetWindowDrawList()->AddRectFilled(
        {rect.x, rect.y}, {rect.x + rect.width, rect.y + rect.height},
        IM_COL32(channel(color.r), channel(color.g), channel(color.b), channel(color.a)), rounding);
    endCall();
}

void DebugGui::box(const Rect& rect, const std::string& title) {
    ContextScope scope(context_);
    if (!beginCall(rect, false)) return;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled({rect.x, rect.y}, {rect.x + rect.width, rect.y + rect.height}, IM_COL32(20, 20, 24, 200), 4);
    if (!title.empty()) {
        ImVec2 size = ImGui::CalcTextSize(title.c_str());
        // Centred horizontally: a title 80 wide in a box of 200 starts 60 from the left.
        dl->AddText({rect.x + (rect.width - size.x) / 2, rect.y + 2}, IM_COL32_WHITE, title.c_str());
    }
    endCall();
}

void DebugGui::texture(const Rect& rect, const Texture* tex) {
    ContextScope scope(context_);
    // The texture is tested first, so a null one does not open a window that would never be
    // closed.
    if (!tex || !beginCall(rect, false)) return;
    // Texture rows run bottom to top: v = 1 is the top of the picture.
    ImGui::Image(const_cast<Texture*>(tex), {rect.width, rect.height}, {0, 1}, {1, 0});
    endCall();
}

void DebugGui::rotateAroundPivot(float degrees, Vec2 pivot) {
    float a = degrees * 3.14159265358979f / 180, c = std::cos(a), s = std::sin(a);
    // In y-down coordinates this turns clockwise on screen for positive angles.
    glm::mat3 toOrigin(1.0f), rot(1.0f), back(1.0f);
    toOrigin[2] = Vec3(-pivot, 1);
    back[2] = Vec3(pivot, 1);
    rot[0] = Vec3(c, s, 0);
    rot[1] = Vec3(-s, c, 0);
    // Points go through the new rotation first and then the earlier matrix. Turning 90 degrees
    // around (100, 100) takes (110, 100) to (100, 110), which is below the pivot.
    matrix_ = matrix_ * back * rot * toOrigin;
}

void DebugGui::endFrame(OverlayContext* overlay) {
    if (!inFrame_) return;
    ContextScope scope(context_);
    inFrame_ = false;
    // Stack the call windows: higher depth behind, equal depth in call order.
    std::vector<Call> order = calls_;
    // Sorts a copy. Each window is then brought to the front in turn, so the last one ends on top;
    // this must precede Render, which gathers windows in display order.
    std::stable_sort(order.begin(), order.end(), [](const Call& a, const Call& b) { return a.depth > b.depth; });
    for (const Call& c : order) ImGui::BringWindowToDisplayFront(c.window);
    // Matrix and tint act on what each call drew.
    for (const Call& c : calls_) {
        bool transform = !isIdentity(c.matrix);
        bool tint = !(c.color == Color{1, 1, 1, 1});
        if (!transform && !tint) continue;
        for (ImDrawVert& v : c.drawList->VtxBuffer) {
            if (transform) {
                Vec3 p = c.matrix * Vec3(v.pos.x, v.pos.y, 1);
                v.pos = {p.x, p.y};
            }
            if (tint) v.col = tintColor(v.col, c.color);
        }
        if (transform)  // a turned picture may leave its window: clip to the screen instead
            for (ImDrawCmd& cmd : c.drawList->CmdBuffer) cmd.ClipRect = {0, 0, screen_.x, screen_.y};
    }
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    // Leaves only after Render, so the Dear ImGui frame is closed even when there is no overlay to
    // draw to.
    if (!overlay || !data) return;
    overlay->setTransform(glm::mat3(1.0f));
    std::vector<OverlayVertex> vertices;
    std::vector<uint32_t> indices;
    const float h = screen_.y;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        vertices.resize(size_t(list->VtxBuffer.Size));
        for (int i = 0; i < list->VtxBuffer.Size; ++i) {
            const ImDrawVert& v = list->VtxBuffer[i];
            vertices[size_t(i)] = {{v.pos.x, h - v.pos.y}, {v.uv.x, v.uv.y}, v.col};
        }
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            const ImVec4& c = cmd.ClipRect;
            // Dear ImGui gives left, top, right, bottom; the overlay takes x, y, width, height. At
            // height 480, (10, 20, 110, 70) becomes (10, 410, 100, 50).
            overlay->setClipRect({c.x, h - c.w, c.z - c.x, c.w - c.y});
            indices.resize(cmd.ElemCount);
            // Indices count from the command's vertex offset, while the whole vertex array is
            // passed: index 5 at offset 100 must become 105.
            for (unsigned i = 0; i < cmd.ElemCount; ++i)
                indices[i] = uint32_t(list->IdxBuffer[int(cmd.IdxOffset + i)]) + cmd.VtxOffset;
            overlay->drawTriangles(vertices.data(), vertices.size(), indices.data(), indices.size(),
                                   static_cast<const Texture*>(cmd.TextureId));
        }
    }
    // Otherwise the last command's clip would also cut whatever is drawn to the overlay next.
    overlay->clearClipRect();
}

}  // namespace sl
