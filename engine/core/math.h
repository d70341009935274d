#pragma once
// Vectors, quaternions, colours and boxes as the game uses them.
// Rotations are quaternions; Euler angles are in degrees and apply z first, then x, then y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace nr {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color
{
    float r = 1, g = 1, b = 1, a = 1;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

Color Lerp(const Color& a, const Color& b, float t);

// Axis-aligned box stored as centre and half-size. Touching boxes count as intersecting.
struct Box
{
    Vec3 center{0};
    Vec3 extents{0};

    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    Vec3 Size() const { return extents * 2.0f; }
    bool Intersects(const Box& other) const;
    bool Contains(const Vec3& point) const;
    void Encapsulate(const Box& other);
    static Box FromMinMax(const Vec3& min, const Vec3& max);
    friend bool operator==(const Box&, const Box&) = default;
};

Quat EulerToQuat(const Vec3& degrees);
Vec3 QuatToEuler(const Quat& q);  // degrees, each in [0, 360)

inline constexpr Quat kIdentityRotation{1, 0, 0, 0};

float SmoothStep(float from, float to, float t);
float Clamp01(float v);
float MoveTowards(float current, float target, float maxDelta);
// Maps value from [fromLow, fromHigh] to [toLow, toHigh], without clamping.
float Remap(float value, float fromLow, float fromHigh, float toLow, float toHigh);

}  // namespace nr
