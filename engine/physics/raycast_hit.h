#pragma once
// What a ray cast finds, in either world, and the layers a cast looks at by default.

#include "engine/core/layers.h"
#include "engine/core/math.h"

namespace nr {

class Collider2D;
class Rigidbody2D;
class Collider;
class Rigidbody;
class GameObject;

// Every layer but "Ignore Raycast" (2).
inline constexpr LayerMask kDefaultRaycastLayers{~(1u << 2)};

struct RaycastHit2D
{
    float distance = 0;  // from the ray origin, world units
    float fraction = 0;  // distance / ray length
    Vec2 point{0};
    Vec2 normal{0};  // surface normal at the hit
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // null for a static collider
    GameObject* gameObject = nullptr;  // the collider's object
};

struct RaycastHit
{
    float distance = 0;  // from the ray origin, world units
    Vec3 point{0};
    Vec3 normal{0};  // surface normal at the hit
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;    // null for a static collider
    GameObject* gameObject = nullptr;  // the collider's object
};

}  // namespace nr
