#include "characters/hill_ground.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render/debug_draw.h"

namespace nr {

namespace {
constexpr Color kRayColor{0.5f, 0.5f, 0.5f, 1};
constexpr Color kHitColor{1, 0, 0, 1};
constexpr Color kNormalColor{1, 0, 1, 1};
constexpr float kFarNudge = 0.05f;
constexpr float kNearNudge = 1e-4f;

LayerMask GroundOnly()
{
    const int layer = Engine::Current().Layers().NameToLayer("Ground");
    return LayerMask{layer < 0 ? 0u : 1u << layer};
}
}  // namespace

std::optional<HillHit> HillBelow(float x, float length)
{
    const LayerMask mask = GroundOnly();
    const Vec2 origin(x, kHillRayTop);
    debug::DrawRay(Vec3(origin, 0), Vec3(0, -length, 0), kRayColor);
    auto hit = Physics2D::Raycast(origin, Vec2(0, -1), length, mask);
    // Half a million units up a float holds a height to a few hundredths only, and a ray that
    // far off can slip through the corner between two segments of a line; a little to the side
    // it meets one of them.
    if (!hit) hit = Physics2D::Raycast({x + kFarNudge, kHillRayTop}, Vec2(0, -1), length, mask);
    if (!hit) return std::nullopt;
    // A second, short ray from just above the hit gives the surface at x to the precision of
    // the level's own numbers.
    auto close = Physics2D::Raycast(Vec2(x, hit->point.y + 1), Vec2(0, -1), 2, mask);
    if (!close)
        close = Physics2D::Raycast({x + kNearNudge, hit->point.y + 1}, Vec2(0, -1), 2, mask);
    if (close) hit = close;
    const Vec3 at(hit->point, 0);
    debug::DrawLine(at + Vec3(-0.5f, -0.5f, 0), at + Vec3(0.5f, 0.5f, 0), kHitColor);
    debug::DrawLine(at + Vec3(-0.5f, 0.5f, 0), at + Vec3(0.5f, -0.5f, 0), kHitColor);
    debug::DrawRay(at, Vec3(hit->normal, 0), kNormalColor);
    return HillHit{hit->point, hit->normal, hit->gameObject};
}

float SignedSlopeAngle(Vec2 up, Vec2 normal)
{
    const float lengths = glm::length(up) * glm::length(normal);
    if (lengths <= 0) return 0;
    const float cosine = std::clamp(glm::dot(up, normal) / lengths, -1.0f, 1.0f);
    const float angle = glm::degrees(std::acos(cosine));
    const float crossZ = up.x * normal.y - up.y * normal.x;
    return crossZ < 0 ? -angle : angle;
}

}  // namespace nr
