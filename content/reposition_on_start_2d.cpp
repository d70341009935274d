/*
 * On enable, casts a ray straight up against the Ground layer alone and places the object relative
 * to the hit object's own position, not the point the ray met.
 */
#include "content/reposition_on_start_2d.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics2d/physics2d.h"

namespace nr {

void RepositionOnStart2D::OnEnable()
{
    const int layer = Engine::Current().Layers().NameToLayer("Ground");
    // A negative layer must not reach the shift that builds the mask below.
    if (layer < 0) return;
    const auto hit = Physics2D::Raycast(Vec2(transform().Position()), Vec2(0, 1), RaycastLength,
                                        LayerMask{1u << layer});
    if (hit && hit->gameObject) Reposition(hit->gameObject->transform().Position());
}

void RepositionOnStart2D::Reposition(const Vec3& repositionOrigin)
{
    transform().SetPosition(repositionOrigin + PositionOffset);
}

}  // namespace nr
