/*
 * Converts between Euler angles and quaternions, and provides box tests and scalar helpers. Both
 * rotation functions depend on the same axis order, so a change to one needs a matching change to
 * the other. Box operations work on corners, and merging converts the result back to centre and
 * half-size.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace nr {

Color Lerp(const Color& a, const Color& b, float t)
{
    // t is not clamped, so values outside 0 to 1 extrapolate.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

bool Box::Intersects(const Box& o) const
{
    const Vec3 aMin = Min(), aMax = Max(), bMin = o.Min(), bMax = o.Max();
    return aMin.x <= bMax.x && bMin.x <= aMax.x && aMin.y <= bMax.y && bMin.y <= aMax.y &&
           aMin.z <= bMax.z && bMin.z <= aMax.z;
}

bool Box::Contains(const Vec3& p) const
{
    const Vec3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

void Box::Encapsulate(const Box& o)
{
    *this = FromMinMax(glm::min(Min(), o.Min()), glm::max(Max(), o.Max()));
}

Box Box::FromMinMax(const Vec3& min, const Vec3& max)
{
    return {(min + max) * 0.5f, (max - min) * 0.5f};
}

Quat EulerToQuat(const Vec3& d)
{
    const Vec3 r = glm::radians(d);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    // The rightmost factor acts first: z, then x, then y.
    return qy * qx * qz;
}

static float WrapDegrees(float deg)
{
    float w = std::fmod(deg, 360.0f);
    if (w < 0) w += 360.0f;
    // Adding 360 to -0.00001 rounds to 360 in float, which is outside the range, so it becomes 0.
    if (w >= 360.0f - 1e-4f) w = 0;
    return w;
}

Vec3 QuatToEuler(const Quat& q)
{
    // Inverse of qy * qx * qz: read the angles off the rotation matrix.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; for R = Ry Rx Rz, row 1 col 2 = -sin(x).
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    // Near x = ±90 degrees cos(x) approaches 0, and so do both arguments of each atan2 below.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)),
            WrapDegrees(glm::degrees(z))};
}

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

float SmoothStep(float from, float to, float t)
{
    t = Clamp01(t);
    // 3t² - 2t³: t = 0.25 becomes 0.15625, so going from 10 to 20 gives 11.5625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float MoveTowards(float current, float target, float maxDelta)
{
    // Returning the target itself prevents overshoot.
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float Remap(float value, float fromLow, float fromHigh, float toLow, float toHigh)
{
    // fromLow and fromHigh must differ, as their difference is the divisor.
    return toLow + (value - fromLow) * (toHigh - toLow) / (fromHigh - fromLow);
}

}  // namespace nr
