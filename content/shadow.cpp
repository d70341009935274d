/*
 * Keeps one instantiated copy on the ground under its owner by casting a ray straight down each
 * frame. Start calls Initialize, which makes the copy and caches its renderer, its scale and the
 * owner's collider; Update works from those references. The order within Update matters, because
 * the height is read from the position just set and then drives both shift and scale.
 */
#include "content/shadow.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/io/assets.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render/renderer.h"

namespace nr {

void Shadow::Describe(Fields<Shadow>& f)
{
    f.Add("ShadowPrefab", &Shadow::ShadowPrefab);
    f.Add("GroundMask", &Shadow::GroundMask);
    f.Add("ShadowOffset", &Shadow::ShadowOffset);
    f.Add("MaximumVerticalDistance", &Shadow::MaximumVerticalDistance);
    f.Add("ShadowMaxHorizontalDistance", &Shadow::ShadowMaxHorizontalDistance);
}

void Shadow::Start()
{
    Initialize();
}

void Shadow::Initialize()
{
    const Vec3 position = transform().Position();
    const auto hit = Physics2D::Raycast(Vec2(position), Vec2(0, -1), _rayLength, GroundMask);
    // Without ground in reach the copy starts at the world origin; the next Update hides it or
    // moves it to the ground.
    const Vec2 at = hit ? hit->point : Vec2(0);
    GameObject* copy = Instantiate(ShadowPrefab, Vec3(at, 0), kIdentityRotation);
    if (!copy) return;  // the reason is logged by the instantiation
    copy->transform().SetParent(&transform());
    _shadow = copy;
    _shadowRenderer = copy->GetComponentInChildren<Renderer>();
    // Read after SetParent, so it is relative to this object, like the local scale Update writes.
    _initialScale = copy->transform().LocalScale();
    _boxCollider = GetComponent<Collider2D>();
}

void Shadow::ShowShadow(bool shown)
{
    if (Renderer* renderer = _shadowRenderer.Get(); renderer && renderer->IsEnabled() != shown)
        renderer->SetEnabled(shown);
}

// Measured from the bottom of the object's collider, wherever its offset puts it.
float Shadow::HeightBelow(float shadowY) const
{
    if (const Collider2D* collider = _boxCollider.Get(); collider && collider->IsActiveAndEnabled())
        return shadowY - collider->WorldBounds().Min().y;
    return shadowY - transform().Position().y;
}

void Shadow::Update()
{
    GameObject* shadow = _shadow.Get();
    if (!shadow) return;
    const Vec3 position = transform().Position();
    const auto hit = Physics2D::Raycast(Vec2(position), Vec2(0, -1), _rayLength, GroundMask);
    if (!hit) {
        ShowShadow(false);
        return;
    }
    ShowShadow(true);
    Transform& t = shadow->transform();
    t.SetPosition(Vec3(hit->point, 0) + ShadowOffset);
    // Taken after ShadowOffset but before the sideways shift. A bottom 5 above the shadow gives
    // -5, and with the default distances a shift of -3 * 0.5 = -1.5.
    const float l = HeightBelow(t.Position().y);
    // Proportional to the height: as far as ShadowMaxHorizontalDistance at
    // MaximumVerticalDistance.
    const float shift = MaximumVerticalDistance != 0
                            ? ShadowMaxHorizontalDistance * std::abs(l / MaximumVerticalDistance)
                            : 0.0f;
    _shadowOffsetBasedOnHeight = {shift, 0, 0};
    t.SetPosition(t.Position() + _shadowOffsetBasedOnHeight);
    // As a child the copy turns with the object; this undoes that each frame.
    t.SetRotation(kIdentityRotation);
    // With an initial scale of 1, l = 0 gives 1 and l = -2 gives 1 / (1 + 1) = 0.5.
    t.SetLocalScale(_initialScale / (std::abs(l * 0.5f) + _initialScale.x));
}

}  // namespace nr
