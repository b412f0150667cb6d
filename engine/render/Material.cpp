/*
 * Holds per-surface drawing values and builds them from JSON content. Texture, offset and scale
 * live together in a map of named slots; the main texture is simply the slot kMainTex, so the
 * setters share one storage path and the getters never add a slot. fromJson starts from a default
 * material and overwrites what it can read, so a bad value leaves its default in place and a
 * material comes back even when error is filled. Shader names are turned into kinds and back
 * through one table.
 */
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "engine/core/JsonText.h"
#include "engine/render/MeshPrimitives.h"

namespace sl {
namespace {

struct ShaderName {
    const char* name;
    ShaderKind kind;
};
// Serves both parseShader and shaderName, so a new ShaderKind needs a row here; without one it
// cannot be read from content and shaderName reports it as "lit".
constexpr ShaderName kShaders[] = {
    {"lit", ShaderKind::Lit},           {"unlit", ShaderKind::Unlit},
    {"vertexlit", ShaderKind::VertexLit}, {"transparent", ShaderKind::Transparent},
    {"additive", ShaderKind::Additive}, {"sprite", ShaderKind::Sprite},
};

// Writes out only after both numbers have been read, so a failed read leaves the caller's value as
// it was.
bool readVec2(const nlohmann::json& j, Vec2& out) {
    float x, y;
    if (!j.is_array() || j.size() != 2 || !jsonFloat(j[0], x) || !jsonFloat(j[1], y)) return false;
    out = Vec2(x, y);
    return true;
}

// Strings go to MeshPrimitives::parseColor, so "#d83a3a" and "0.8,0.2,0.2" both work here as well
// as arrays. Three components get alpha 1, and out is written only on success.
bool readColor(const nlohmann::json& j, Color& out) {
    Vec4 v;
    if (j.is_string()) {
        if (!MeshPrimitives::parseColor(j.get<std::string>(), v)) return false;
    } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        for (size_t i = 0; i < j.size(); ++i) {
            if (!jsonFloat(j[i], v[int(i)])) return false;
        }
        if (j.size() == 3) v.w = 1;
    } else {
        return false;
    }
    out = {v.x, v.y, v.z, v.w};
    return true;
}

}  // namespace

std::shared_ptr<Material> Material::clone() const {
    auto m = std::make_shared<Material>();
    m->name = name + " (Instance)";
    m->shader = shader;
    m->color = color;
    // Copies the map but shares the textures behind its pointers: scrolling the copy's offset
    // leaves the source material alone, while a change to a texture's own content shows in both.
    m->slots_ = slots_;
    return m;
}

std::shared_ptr<Texture> Material::texture(const std::string& slot) const {
    auto it = slots_.find(slot);
    return it == slots_.end() ? nullptr : it->second.texture;
}
void Material::setTexture(const std::string& slot, std::shared_ptr<Texture> t) {
    // The subscript creates a missing slot with offset (0, 0) and scale (1, 1). Setting only an
    // offset or scale therefore makes hasSlot() true while texture() still returns null.
    slots_[slot].texture = std::move(t);
}
Vec2 Material::textureOffset(const std::string& slot) const {
    auto it = slots_.find(slot);
    return it == slots_.end() ? Vec2(0) : it->second.offset;
}
void Material::setTextureOffset(const std::string& slot, Vec2 offset) { slots_[slot].offset = offset; }
Vec2 Material::textureScale(const std::string& slot) const {
    auto it = slots_.find(slot);
    // Must match the defaults in TextureSlot, so that an unset slot and a freshly created one give
    // the same scale.
    return it == slots_.end() ? Vec2(1) : it->second.scale;
}
void Material::setTextureScale(const std::string& slot, Vec2 scale) { slots_[slot].scale = scale; }

bool Material::transparent() const {
    return shader == ShaderKind::Transparent || shader == ShaderKind::Additive ||
           shader == ShaderKind::Sprite;
}

bool Material::parseShader(const std::string& name, ShaderKind& out) {
    for (const auto& s : kShaders)
        if (name == s.name) {
            out = s.kind;
            return true;
        }
    return false;
}

const char* Material::shaderName(ShaderKind kind) {
    for (const auto& s : kShaders)
        if (s.kind == kind) return s.name;
    return "lit";
}

std::shared_ptr<Material> Material::fromJson(const nlohmann::json& j, Resources* res,
                                             const std::string& file, std::string& error) {
    auto m = std::make_shared<Material>();
    auto report = [&](const std::string& what) {
        // Keeps the first problem only; text already in error when the call is made also blocks
        // later reports.
        if (error.empty()) error = file + ": " + what;
    };
    if (!j.is_object()) {
        report("a material must be a JSON object");
        return m;
    }
    auto loadTexture = [&](const nlohmann::json& v, const std::string& key) -> std::shared_ptr<Texture> {
        if (!v.is_string()) {
            report("'" + key + "' must be a texture path");
            return nullptr;
        }
        // Without a resource loader the path is accepted and the slot stays without a texture;
        // this is not reported as an error.
        if (!res) return nullptr;
        std::string e;
        auto t = res->loadAsset<Texture>(v.get<std::string>(), e);
        if (!t) report("'" + key + "': " + e);
        return t;
    };
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const auto& v = it.value();
        if (key == "shader") {
            if (!v.is_string() || !parseShader(v.get<std::string>(), m->shader))
                report("unknown shader " + v.dump() + " (lit, unlit, vertexlit, transparent, additive, sprite)");
        } else if (key == "color") {
            if (!readColor(v, m->color)) report("'color' must be \"#rrggbb\" or [r, g, b, a]");
        } else if (key == "comment") {
            // Notes for content authors.
        } else if (key == "name") {
            if (v.is_string()) m->name = v.get<std::string>();
        } else if (key == "mainTexture") {
            m->setMainTexture(loadTexture(v, key));
        } else if (key == "mainTextureOffset" || key == "mainTextureScale") {
            Vec2 o;
            if (!readVec2(v, o))
                report("'" + key + "' must be [x, y]");
            else if (key == "mainTextureOffset")
                m->setMainTextureOffset(o);
            else
                m->setMainTextureScale(o);
        } else if (key == "textures") {
            if (!v.is_object()) {
                report("'textures' must map slot names to {texture, offset, scale}");
                continue;
            }
            for (auto s = v.begin(); s != v.end(); ++s) {
                TextureSlot slot;
                const auto& sv = s.value();
                if (sv.is_string()) {
                    slot.texture = loadTexture(sv, s.key());
                } else if (sv.is_object()) {
                    if (sv.contains("texture")) slot.texture = loadTexture(sv["texture"], s.key());
                    if (sv.contains("offset") && !readVec2(sv["offset"], slot.offset))
                        report("'" + s.key() + ".offset' must be [x, y]");
                    if (sv.contains("scale") && !readVec2(sv["scale"], slot.scale))
                        report("'" + s.key() + ".scale' must be [x, y]");
                } else {
                    report("texture slot '" + s.key() + "' must be a path or an object");
                    continue;
                }
                // Replaces the whole slot, unlike the setters. JSON objects iterate in key order,
                // so "textures" comes after the "mainTexture" keys and a "_MainTex" entry in it
                // overrides all three. A slot with a bad offset or scale is still stored, with the
                // default for that part.
                m->slots_[s.key()] = slot;
            }
        } else {
            report("unknown key '" + key + "'");
        }
    }
    return m;
}

}  // namespace sl
