/*
 * Finds the object under a pixel, asking the UI first and the world only when no UI element is
 * hit. For the world it casts a ray from the main camera against the bounds of enabled renderers
 * on active objects. The result is null without a main camera or a hit.
 */
#include "inspector/view_pick.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_module.h"

namespace nr {

namespace {

// Distance along the ray to where it enters the box, or a negative number when it misses.
float EnterDistance(const Ray& ray, const Box& box)
{
    // Narrows the stretch of the ray that lies inside the box, axis by axis. From z -10 along +z,
    // a box from z -1 to 1 gives 9 to 11, so 9 is returned. Starting at 0 makes an origin inside
    // the box return 0 and a box behind the ray miss.
    float nearest = 0, farthest = std::numeric_limits<float>::max();
    const Vec3 lo = box.Min(), hi = box.Max();
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis], d = ray.direction[axis];
        // A ray parallel to this axis would divide by almost zero; it misses unless its origin
        // lies between the two faces.
        if (std::abs(d) < 1e-9f) {
            if (o < lo[axis] || o > hi[axis]) return -1;
            continue;
        }
        float a = (lo[axis] - o) / d, b = (hi[axis] - o) / d;
        if (a > b) std::swap(a, b);
        nearest = std::max(nearest, a);
        farthest = std::min(farthest, b);
        if (nearest > farthest) return -1;
    }
    return nearest;
}

void Gather(GameObject& object, std::vector<GameObject*>& out)
{
    // Returning here leaves out the children as well.
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
    out.push_back(&object);
    for (const Transform* child : object.transform().Children())
        Gather(child->GetGameObject(), out);
}

}  // namespace

GameObject* PickInView(const Scene& scene, Vec2 pixel)
{
    UiModule& ui = UiModule::Get();
    ui.UpdateLayout();
    if (GameObject* hit = ui.Raycast(pixel)) return hit;
    const Camera* camera = Camera::Main();
    if (!camera) return nullptr;
    const Ray ray = camera->ScreenPointToRay(pixel);
    std::vector<GameObject*> objects, roots;
    scene.Roots(roots);
    for (GameObject* root : roots)
        Gather(*root, objects);
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max(), bestSize = bestDistance;
    for (GameObject* object : objects) {
        const Renderer* renderer = object->GetComponent<Renderer>();
        if (!renderer || !renderer->IsEnabled()) continue;
        const Box box = renderer->WorldBounds();
        const float distance = EnterDistance(ray, box);
        if (distance < 0) continue;
        // The nearest; of those as near (the flat sprites of a 2D level), the smallest.
        const float size = box.extents.x * box.extents.y;
        // Distances within 1e-4 count as equal: of two sprites at 10, with sizes 50 and 0.25, the
        // second wins. On equal size the one gathered first stays.
        if (distance < bestDistance - 1e-4f ||
            (distance < bestDistance + 1e-4f && size < bestSize)) {
            best = object;
            bestDistance = distance;
            bestSize = size;
        }
    }
    return best;
}

}  // namespace nr
