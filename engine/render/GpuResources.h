#pragma once
// GL objects shared by every pass (render module internal): the shader variants, a white
// texture for untextured draws and the streaming buffers of the overlay and effects.
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/render/Material.h"
#include "engine/render/ShaderProgram.h"

namespace sl {

struct SurfaceVariant {
    ShaderKind kind = ShaderKind::Lit;
    bool shadows = false;
    bool softShadows = false;
    bool vertexLit = false;  // the cheap path: lighting per vertex
    bool skinned = false;    // a render group's batch with moving members (matrix palette)
    auto key() const { return std::tuple(int(kind), shadows, softShadows, vertexLit, skinned); }
};

class GpuResources {
public:
    /// Programs are loaded from and saved to `cache` when one is given.
    explicit GpuResources(ProgramCache* cache = nullptr) : cache_(cache) {}
    ~GpuResources();
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;

    /// Compiles the fixed programs; false with the compiler's message.
    bool init(std::string& error);
    /// The surface program for a variant (compiled on first use; null if it fails).
    ShaderProgram* surface(const SurfaceVariant& v);
    ShaderProgram& shadow() { return shadow_; }
    /// The shadow program of skinned batches (compiled on first use; null if it fails).
    ShaderProgram* skinnedShadow();
    ShaderProgram& sky() { return sky_; }
    ShaderProgram& overlay() { return overlay_; }
    ShaderProgram& probe() { return probe_; }
    unsigned whiteTexture() const { return white_; }
    unsigned emptyVao() const { return emptyVao_; }
    // Streaming buffers for the overlay (OverlayVertex layout).
    unsigned overlayVao() const { return overlayVao_; }
    unsigned overlayVbo() const { return overlayVbo_; }
    unsigned overlayIbo() const { return overlayIbo_; }
    int drawCalls = 0;  // counted by every pass, reset per frame by the renderer

private:
    ProgramCache* cache_;
    std::map<std::tuple<int, bool, bool, bool, bool>, std::unique_ptr<ShaderProgram>> surfaces_;
    ShaderProgram shadow_, sky_, overlay_, probe_;
    std::unique_ptr<ShaderProgram> skinnedShadow_;
    unsigned white_ = 0, emptyVao_ = 0;
    unsigned overlayVao_ = 0, overlayVbo_ = 0, overlayIbo_ = 0;
};

}  // namespace sl
