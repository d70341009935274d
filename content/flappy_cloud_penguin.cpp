/*
 * Listens to its pooled object while enabled and, at each finished spawn, picks a side from where
 * its bounds lie, sets its scale and moves to that edge. Position and scale are rewritten each
 * time, so a reused object keeps no flip from its last use.
 */
#include "content/flappy_cloud_penguin.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/renderer.h"

namespace nr {

void FlappyCloudPenguin::Start()
{
    _middleY = (SkyBottomY + SkyTopY) * 0.5f;
}

void FlappyCloudPenguin::OnEnable()
{
    _pooled = GetComponent<PooledObject>();
    if (PooledObject* pooled = _pooled.Get())
        _spawned = pooled->SubscribeSpawnComplete([this] { OnSpawnComplete(); });
}

void FlappyCloudPenguin::OnDisable()
{
    if (PooledObject* pooled = _pooled.Get()) pooled->UnsubscribeSpawnComplete(_spawned);
    _spawned = 0;
}

float FlappyCloudPenguin::ReachInto(float h, Random& random)
{
    if (h - 2 < 1) return std::min(1.0f, h);
    return random.Range(1.0f, h - 2);
}

void FlappyCloudPenguin::OnSpawnComplete()
{
    if (Renderer* own = GetComponent<Renderer>()) _renderer = own;
    const Renderer* renderer = _renderer.Get();
    if (!renderer) return;
    // The first spawn can come before the start hook.
    _middleY = (SkyBottomY + SkyTopY) * 0.5f;

    const Box placed = renderer->WorldBounds();
    const float r = ReachInto(placed.Size().y, Rng());
    Transform& t = transform();
    const bool top = placed.center.y > _middleY;
    t.SetLocalScale(top ? _oddVector : Vec3(1));
    // Measured again because the scale has just been set and may have changed the height.
    const float h = renderer->WorldBounds().Size().y;
    const float x = t.Position().x;
    // With the top at 5, a height of 6 and a reach of 2, the centre goes to 6 and the lower end to
    // 3.
    if (top)
        t.SetPosition({x, SkyTopY + h * 0.5f - r, 0});
    else
        t.SetPosition({x, SkyBottomY - h * 0.5f + r, 0});
}

}  // namespace nr
