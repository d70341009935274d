#pragma once
// The hill surface below a point, as the hill follower and the hill rider look for it: a ray
// straight down from far above every level's geometry, against the "Ground" layer only.

#include <optional>

#include "engine/core/math.h"

namespace nr {

class GameObject;

struct HillHit
{
    Vec2 point{0};
    Vec2 normal{0, 1};
    GameObject* object = nullptr;  // the object that owns the hit collider
};

// Where the ray starts: far above any level.
inline constexpr float kHillRayTop = 500000;

// The surface straight below x, within length of the ray's start.
std::optional<HillHit> HillBelow(float x, float length);

// The angle in degrees that turns up onto normal: positive where the ground rises to the right
// (the normal leans left), negative where it falls away.
float SignedSlopeAngle(Vec2 up, Vec2 normal);

}  // namespace nr
