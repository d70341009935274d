#pragma once
// A click in the view picks the object under it: the topmost canvas graphic that takes
// pointer hits, else the nearest renderer the main camera's ray through the point meets.

#include "engine/core/math.h"

namespace nr {

class GameObject;
class Scene;

// pixel: window pixels, origin top left. Null when nothing is there.
GameObject* PickInView(const Scene& scene, Vec2 pixel);

}  // namespace nr
