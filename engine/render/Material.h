#pragma once
// How a surface is drawn: shader kind, colour, the main texture with offset and scale, and
// further named texture slots ("_DistortTex", "_RefractionLayer") with their own offsets.
// Materials are shared assets; a renderer's material() makes its own copy on first write.
//
// Content form (content/materials/<name>.json):
//   {"shader": "lit", "color": "#d83a3a", "mainTexture": "textures/grid",
//    "mainTextureOffset": [0, 0], "mainTextureScale": [4, 4],
//    "textures": {"_DistortTex": {"texture": "textures/noise", "offset": [0, 0], "scale": [1, 1]}}}
// Shaders: "lit", "unlit", "vertexlit", "transparent", "additive", "sprite".
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace sl {

class Resources;

enum class ShaderKind { Lit, Unlit, VertexLit, Transparent, Additive, Sprite };

struct TextureSlot {
    std::shared_ptr<Texture> texture;
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
};

class Material {
public:
    static constexpr const char* kMainTex = "_MainTex";

    Material() = default;
    explicit Material(ShaderKind shader, Color color = {}) : shader(shader), color(color) {}
    /// An independent copy (same textures, own values).
    std::shared_ptr<Material> clone() const;

    std::string name;
    ShaderKind shader = ShaderKind::Lit;
    Color color;

    std::shared_ptr<Texture> mainTexture() const { return texture(kMainTex); }
    void setMainTexture(std::shared_ptr<Texture> t) { setTexture(kMainTex, std::move(t)); }
    Vec2 mainTextureOffset() const { return textureOffset(kMainTex); }
    void setMainTextureOffset(Vec2 o) { setTextureOffset(kMainTex, o); }
    Vec2 mainTextureScale() const { return textureScale(kMainTex); }
    void setMainTextureScale(Vec2 s) { setTextureScale(kMainTex, s); }

    /// Texture of a named slot (null when unset).
    std::shared_ptr<Texture> texture(const std::string& slot) const;
    void setTexture(const std::string& slot, std::shared_ptr<Texture> t);
    /// Offset of a named slot; (0, 0) for slots never set.
    Vec2 textureOffset(const std::string& slot) const;
    void setTextureOffset(const std::string& slot, Vec2 offset);
    Vec2 textureScale(const std::string& slot) const;
    void setTextureScale(const std::string& slot, Vec2 scale);
    bool hasSlot(const std::string& slot) const { return slots_.count(slot) != 0; }
    const std::map<std::string, TextureSlot>& slots() const { return slots_; }

    /// Drawn after opaque geometry, sorted back to front, without depth writes.
    bool transparent() const;

    /// Reads the content form above; unknown shader names and bad values are reported in
    /// `error` (prefixed with `file`) and fall back to defaults. Textures load through `res`.
    static std::shared_ptr<Material> fromJson(const nlohmann::json& j, Resources* res,
                                              const std::string& file, std::string& error);
    static bool parseShader(const std::string& name, ShaderKind& out);
    static const char* shaderName(ShaderKind kind);

private:
    std::map<std::string, TextureSlot> slots_;
};

}  // namespace sl
