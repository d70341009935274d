#include "content/start_platform.h"

#include <vector>

#include "content/moving_object.h"
#include "content/reactivate_on_spawn.h"
#include "content/spawner.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "platform/object_pool.h"
#include "platform/pooled_object.h"

namespace nr {

void StartPlatform::OnEnable()
{
    _events.Listen([this](const GameEvent& e) {
        if (e.EventName == "PlayableCharactersInstantiated") Lay();
    });
}

void StartPlatform::OnDisable()
{
    _events.Stop();
}

GameObject* StartPlatform::Lay()
{
    ObjectPool* pool = GetComponent<ObjectPool>();
    if (!pool) {
        log::Warning("{}: StartPlatform needs an object pool on its object", gameObject().Path());
        return nullptr;
    }
    GameObject* platform = pool->GetPooledGameObject();
    if (!platform) return nullptr;
    platform->transform().SetPosition(transform().Position());
    platform->transform().SetRotation(transform().Rotation());
    platform->SetActive(true);
    if (auto* pooled = platform->GetComponent<PooledObject>()) pooled->TriggerOnSpawnComplete();
    ReactivateChildren(*platform);  // coins picked from it in an earlier life

    ClearStretch(*platform);
    ContinueSpawnersAfter(*platform);
    return platform;
}

namespace {
// The stretch a box covers along a direction, as offsets from an origin.
struct Span
{
    float min, max;
};
Span SpanAlong(const Box& box, const Vec3& origin, const Vec3& direction)
{
    const float centre = glm::dot(box.center - origin, direction);
    const Vec3 d = glm::abs(direction);
    const float half = d.x * box.extents.x + d.y * box.extents.y + d.z * box.extents.z;
    return {centre - half, centre + half};
}
}  // namespace

// Everything that travels with the level and lies across the platform's stretch goes back to
// its pool: what was there would otherwise overlap the platform or block the new character.
// The stretch runs along the platform's own right direction (a level scrolling down lays it
// turned), and it is cleared across the whole level, since a raised block or spikes above the
// platform are as unfair as a gap below it.
void StartPlatform::ClearStretch(const GameObject& platform)
{
    const PooledObject* laid = platform.GetComponent<PooledObject>();
    if (!laid) return;
    const Vec3 origin = platform.transform().Position();
    const Vec3 along = platform.transform().Rotation() * Vec3(1, 0, 0);
    const Span stretch = SpanAlong(laid->GetBounds(), origin, along);
    std::vector<PooledObject*> content;
    CurrentScene().FindObjectsOfType(content);
    for (PooledObject* pooled : content) {
        const GameObject& object = pooled->gameObject();
        if (&object == &platform || !object.GetComponent<MovingObject>()) continue;
        const Span span = SpanAlong(pooled->GetBounds(), origin, along);
        if (span.max >= stretch.min && (ClearAhead || span.min <= stretch.max)) pooled->Destroy();
    }
}

void StartPlatform::ContinueSpawnersAfter(GameObject& platform)
{
    std::vector<Spawner*> spawners;
    CurrentScene().FindObjectsOfType(spawners);
    for (Spawner* spawner : spawners) {
        const GameObject* last = spawner->LastSpawnedObject();
        if (!last || !last->ActiveInHierarchy()) spawner->ContinueAfter(platform);
    }
}

}  // namespace nr
