/*
 * Turns a vertex and a fragment source into one linked GL program, taking a stored binary from the
 * cache when one fits and compiling otherwise. Both routes end in adopt(), which replaces the
 * program held so far and forgets its uniform locations. The setters look locations up by name and
 * write to whichever program is bound, so use() has to come before set().
 */
#include "engine/render/ShaderProgram.h"

#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/platform/GlContext.h"
#include "engine/render/ProgramCache.h"

namespace sl {
namespace {

// Returns 0 on failure, which GL never gives to a valid shader, and writes `error` only then.
unsigned compile(GLenum type, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The extra byte keeps the buffer non-empty and terminated even when the driver reports a
        // log length of 0.
        std::vector<char> log(size_t(len) + 1);
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

const char* ShaderProgram::glslHeader(GraphicsApi api, bool fragment) {
    if (api == GraphicsApi::DesktopGl) return "#version 330 core\n";
    // A fragment stage has no default float precision on ES; shadow samplers none at all.
    return fragment ? "#version 300 es\nprecision mediump float;\nprecision mediump int;\n"
                      "precision highp sampler2DShadow;\n"
                    : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

ShaderProgram::~ShaderProgram() {
    // An id has meaning only in the context generation it was adopted in; in a later one the same
    // number could name another program.
    if (id_ && generation_ == GlContext::generation() && GlContext::alive()) glDeleteProgram(id_);
}

bool ShaderProgram::build(const std::string& vertex, const std::string& fragment,
                          const std::string& defines, std::string& error, ProgramCache* cache) {
    const GraphicsApi api = GlContext::api();
    // Restarts line numbering, so compile errors count from the caller's text and not from the
    // header. Non-empty `defines` must end in a newline, or this directive would join the last
    // one.
    const std::string tail = defines + "#line 1\n";
    const std::string vertexText = glslHeader(api, false) + tail + vertex;
    const std::string fragmentText = glslHeader(api, true) + tail + fragment;
    // The key covers header, defines and source, so each variant gets its own entry.
    const uint64_t key = cache ? ProgramCache::key(vertexText, fragmentText) : 0;
    if (cache) {
        GLuint p = glCreateProgram();
        if (cache->load(p, key)) {
            adopt(p);
            return true;
        }
        glDeleteProgram(p);
    }
    // A failure from here on returns before adopt(), so the previous program stays in use.
    GLuint vs = compile(GL_VERTEX_SHADER, vertexText, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentText, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    // The hint and the attribute bindings below take effect at link time, so both must precede
    // glLinkProgram.
    if (cache) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glBindAttribLocation(p, 0, "a_position");
    glBindAttribLocation(p, 1, "a_normal");
    glBindAttribLocation(p, 2, "a_uv");
    glBindAttribLocation(p, 3, "a_color");
    glBindAttribLocation(p, 4, "a_bone");
    glLinkProgram(p);
    // Attached shaders are only marked here and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(p);
        return false;
    }
    if (cache) cache->store(p, key);
    adopt(p);
    return true;
}

void ShaderProgram::adopt(unsigned program) {
    if (id_ && generation_ == GlContext::generation() && GlContext::alive()) glDeleteProgram(id_);
    id_ = program;
    generation_ = GlContext::generation();
    locations_.clear();
}

void ShaderProgram::use() const { glUseProgram(id_); }

int ShaderProgram::location(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    int loc = glGetUniformLocation(id_, name);
    // A missing uniform is cached as -1 too; GL ignores writes to that location, so setting a
    // uniform that a variant dropped does nothing.
    locations_.emplace(name, loc);
    return loc;
}

void ShaderProgram::set(const char* n, int v) { glUniform1i(location(n), v); }
void ShaderProgram::set(const char* n, float v) { glUniform1f(location(n), v); }
void ShaderProgram::set(const char* n, const Vec2& v) { glUniform2fv(location(n), 1, glm::value_ptr(v)); }
void ShaderProgram::set(const char* n, const Vec3& v) { glUniform3fv(location(n), 1, glm::value_ptr(v)); }
void ShaderProgram::set(const char* n, const Vec4& v) { glUniform4fv(location(n), 1, glm::value_ptr(v)); }
void ShaderProgram::set(const char* n, const Mat4& v) {
    // glm stores columns first, as GL expects, hence no transpose.
    glUniformMatrix4fv(location(n), 1, GL_FALSE, glm::value_ptr(v));
}
void ShaderProgram::set(const char* n, const Mat4* v, int count) {
    glUniformMatrix4fv(location(n), count, GL_FALSE, glm::value_ptr(*v));
}
void ShaderProgram::set(const char* n, const glm::mat3& v) {
    glUniformMatrix3fv(location(n), 1, GL_FALSE, glm::value_ptr(v));
}

}  // namespace sl
