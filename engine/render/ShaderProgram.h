#pragma once
// A linked GLSL program (render module internal). Sources are written once, without a #version
// line; the header of the live context's API is prepended to each stage, so desktop GL and
// OpenGL ES 3.0 compile the same text.
#include <string>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/platform/GraphicsApi.h"

namespace sl {

class ProgramCache;

class ShaderProgram {
public:
    /// "#version 330 core" on desktop GL; on ES "#version 300 es" and the stage's default
    /// precisions: highp in vertex shaders, mediump in fragment shaders (sources mark highp
    /// where depth and world positions need it).
    static const char* glslHeader(GraphicsApi api, bool fragment);

    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// Compiles and links; `defines` is inserted after the header ("#define LIT\n...").
    /// With a cache, a binary linked in an earlier run is loaded instead when it still fits.
    bool build(const std::string& vertex, const std::string& fragment, const std::string& defines,
               std::string& error, ProgramCache* cache = nullptr);
    unsigned id() const { return id_; }
    void use() const;

    int location(const char* name);
    void set(const char* name, int v);
    void set(const char* name, float v);
    void set(const char* name, const Vec2& v);
    void set(const char* name, const Vec3& v);
    void set(const char* name, const Vec4& v);
    void set(const char* name, const Mat4& v);
    void set(const char* name, const glm::mat3& v);
    /// An array of `count` matrices from `v[0]` on.
    void set(const char* name, const Mat4* v, int count);

private:
    void adopt(unsigned program);

    unsigned id_ = 0;
    uint64_t generation_ = 0;
    std::unordered_map<std::string, int> locations_;
};

}  // namespace sl
