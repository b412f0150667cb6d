#pragma once
// Vector maths on GLM with the game's conventions: left-handed, +X right, +Y up, +Z forward,
// Euler angles in degrees applied Z, then X, then Y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sl {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    // Spelled out so that Color(r, g, b, a) also builds with compilers before C++20's
    // parenthesised aggregate initialisation (clang 14, used for the fuzzing build).
    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1)
        : r(red), g(green), b(blue), a(alpha) {}
    bool operator==(const Color&) const = default;
};

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

/// Rotation from Euler angles in degrees (Z first, then X, then Y).
Quat quatFromEuler(const Vec3& degrees);
/// Euler angles in degrees, each in [0, 360), of a rotation (inverse of quatFromEuler).
Vec3 eulerFromQuat(const Quat& q);
/// Rotation of `degrees` about `axis` (need not be normalised).
Quat angleAxis(float degrees, const Vec3& axis);
/// Rotation that looks along `forward` with `up` as the up hint.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
/// Linear interpolation of colours.
Color lerp(const Color& a, const Color& b, float t);
/// Angle in degrees between two directions.
float angleBetween(const Vec3& a, const Vec3& b);
/// Whether two floats are equal but for rounding: within a millionth of the larger, and never
/// closer than 1e-5 apart is required (so a value that should be zero compares as zero).
/// NaN is approximately nothing.
bool approximately(float a, float b);

}  // namespace sl
