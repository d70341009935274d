#pragma once
// What a behaviour hears about a collision. Filled by the 2D and 3D physics layers; this folder
// holds what both worlds share (contacts, collider sets, the layer matrix, ray hits).

#include "engine/core/math.h"

namespace nr {

class Component;
class GameObject;

struct Collision
{
    GameObject* other = nullptr;         // the object on the other side of the contact
    Component* otherCollider = nullptr;  // its collider component
    Vec3 point{0};                       // one contact point in world space (z 0 in 2D)
    Vec3 normal{0};                      // from the other object towards this one
    Vec3 relativeVelocity{0};
};

}  // namespace nr
