#pragma once
// Draws the scene for one camera (render module internal): culling, the light's shadow map,
// sky, opaque geometry, then transparent geometry and effects back to front, then flares.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/GpuResources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShadowMap.h"

namespace sl {

class Camera;
class Frustum;
class LensFlare;
class Light;
struct RenderLists;
struct RenderStats;
struct StaticBatch;

struct FrameEnv {
    SceneLook look;
    const Light* sun = nullptr;
    int quality = 1;
    bool staticBatching = true;
    const std::vector<StaticBatch>* batches = nullptr;
    float dt = 0;  // real seconds since the last frame (flare fades)
    // Depth reads (flare occlusion) cannot come from a multisampled buffer: such reads copy
    // the pixel from `msaaFbo` into `resolveFbo` first.
    unsigned msaaFbo = 0, resolveFbo = 0;
};

class CameraPass {
public:
    explicit CameraPass(GpuResources& gpu);
    ~CameraPass();

    /// Renders `cam` into framebuffer `fbo` of size tw × th.
    void render(Camera& cam, const RenderLists& lists, const FrameEnv& env, unsigned fbo, int tw,
                int th, RenderStats& stats);

private:
    struct DrawItem {
        const Mesh* mesh;
        SubMesh sub;
        const Material* material;
        Mat4 model;
        float distance;
        int order;
        const Mat4* bones = nullptr;  // a render group's palette: a skinned draw
        int boneCount = 0;
    };
    struct View {
        Mat4 viewProj;
        Vec3 position, forward, right, up;
        bool shadows = false;
        bool softShadows = false;
        bool vertexLit = false;
        bool fog = true;
    };

    void collect(const Camera& cam, const View& view, const Frustum& frustum,
                 const RenderLists& lists, const FrameEnv& env);
    void collectEffects(const Camera& cam, const View& view, const Frustum& frustum,
                        const RenderLists& lists, const FrameEnv& env);
    static bool staticCasters(const FrameEnv& env);
    bool anyCaster(const RenderLists& lists, const FrameEnv& env) const;
    void renderShadows(const Camera& cam, View& view, const RenderLists& lists, const FrameEnv& env);
    void clear(const Camera& cam, const View& view, const FrameEnv& env);
    void drawSky(const Camera& cam, const FrameEnv& env);
    void drawList(std::vector<DrawItem>& items, const View& view, const FrameEnv& env);
    void drawItem(const DrawItem& item, const View& view, const FrameEnv& env);
    void setFrameUniforms(ShaderProgram& p, const View& view, const FrameEnv& env);
    void drawFlares(const Camera& cam, const View& view, const RenderLists& lists,
                    const FrameEnv& env, int tw, int th);
    // One occlusion query per camera and flare, read a frame after it was issued.
    struct FlareProbe {
        unsigned query = 0;
        bool pending = false;
        bool visible = false;
        uint64_t epoch = 0;
    };
    bool probeVisible(FlareProbe& probe, Vec3 ndc, int tw, int th);
    Mesh* scratchMesh();
    Material* scratchMaterial(ShaderKind kind);

    GpuResources& gpu_;
    ShadowMap shadow_;
    std::vector<DrawItem> opaque_, transparent_;
    std::vector<std::unique_ptr<Mesh>> scratch_;
    size_t scratchUsed_ = 0;
    std::shared_ptr<Mesh> quad_;
    std::shared_ptr<Texture> dot_;
    Material defaultMaterial_{ShaderKind::Lit};
    Material stripMaterial_{ShaderKind::Sprite};
    Material trailMaterial_{ShaderKind::Additive};
    std::vector<std::unique_ptr<Material>> scratchMaterials_;
    size_t scratchMaterialsUsed_ = 0;
    std::vector<ShaderProgram*> configured_;
    std::map<std::pair<const Camera*, const LensFlare*>, FlareProbe> probes_;
    uint64_t probeEpoch_ = 0;
    RenderStats* stats_ = nullptr;
};

}  // namespace sl
