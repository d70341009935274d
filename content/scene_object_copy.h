#pragma once
// A copy of a scene object that came from the current scene's file: the object is rebuilt,
// children and components included, from the JSON that made it.

#include "engine/core/math.h"

namespace nr {

class GameObject;

// The copy at a world position and rotation, under the same parent as the original. Null, with
// the reason logged, when the object was not built from the scene file (made at run time).
GameObject* CopySceneObject(const GameObject& original, const Vec3& position, const Quat& rotation);

}  // namespace nr
