/*
 * Owns a square depth texture with its framebuffer and works out the matrix that fits a sphere
 * into the light's view. ensure() has to come first: fit() takes the texel size from size_, and
 * begin() binds the framebuffer and viewport set up there. GL names count only for the context
 * generation they were made under.
 */
#include "engine/render/ShadowMap.h"

#include <cmath>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/platform/GlContext.h"

namespace sl {

ShadowMap::~ShadowMap() {
    if (fbo_ && generation_ == GlContext::generation() && GlContext::alive()) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &depthTex_);
    }
}

void ShadowMap::ensure(int size) {
    // Names of an earlier context are forgotten, not deleted: in the new one the same numbers may
    // belong to other objects.
    if (generation_ != GlContext::generation()) fbo_ = depthTex_ = 0, size_ = 0;
    if (fbo_ && size_ == size) return;
    if (fbo_) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &depthTex_);
    }
    generation_ = GlContext::generation();
    size_ = size;
    glGenTextures(1, &depthTex_);
    glBindTexture(GL_TEXTURE_2D, depthTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Hardware depth comparison with bilinear filtering: four-tap PCF per lookup.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTex_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

void ShadowMap::fit(const Vec3& center, float radius, const Vec3& lightForward) {
    Vec3 f = glm::normalize(lightForward);
    // With the light close to vertical, the cross product with world Y would shrink towards zero,
    // so X takes over.
    Vec3 up = std::abs(f.y) > 0.99f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    Vec3 r = glm::normalize(glm::cross(up, f));
    Vec3 u = glm::cross(f, r);
    // Light space basis (left-handed, looking along f); snap the centre to whole texels.
    float texel = 2 * radius / float(std::max(1, size_));
    Vec3 c(glm::dot(center, r), glm::dot(center, u), glm::dot(center, f));
    // Radius 64 over 2048 texels gives a texel of 0.0625, so 10.1 becomes 161 texels, or 10.0625.
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    Mat4 view(1.0f);
    view[0] = Vec4(r.x, u.x, f.x, 0);
    view[1] = Vec4(r.y, u.y, f.y, 0);
    view[2] = Vec4(r.z, u.z, f.z, 0);
    // c is already measured along the light's axes, so it is negated without a further rotation.
    view[3] = Vec4(-c.x, -c.y, -c.z, 1);
    // Depth reaches well behind the sphere so tall casters outside it still throw shadows in.
    Mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, -radius - 150.0f, radius + 50.0f);
    // The sphere's centre lies at depth 0, hence a negative near plane: radius 50 spans −200 to
    // 100.
    viewProj_ = proj * view;
}

void ShadowMap::begin() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace sl
