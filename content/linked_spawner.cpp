/*
 * Grows a chain of spawned objects from its last link. While spawning is allowed, a physics step
 * compares that link's x with the spawner's and, once it is due, LinkedSpawn spawns an object and
 * moves it so the connection points meet. The last object and its connection points are stored
 * together, because the next join needs both.
 */
#include "content/linked_spawner.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace nr {

void LinkedSpawner::Describe(Fields<LinkedSpawner>& f)
{
    f.Add("MinimumSpacing", &LinkedSpawner::MinimumSpacing);
    f.Add("MaximumSpacing", &LinkedSpawner::MaximumSpacing);
}

void LinkedSpawner::Start()
{
    FindPool();
}

GameObject* LinkedSpawner::LastSpawnedObject() const
{
    return _lastSpawnedTransform.Get();
}

void LinkedSpawner::ContinueAfter(GameObject& object)
{
    _lastSpawnedTransform = &object;
    _lastLinkedSpawnedObject = object.GetComponent<LinkedSpawnedObject>();
    _nextSpawnDistance = 0;
}

void LinkedSpawner::FixedUpdate()
{
    if (OnlySpawnWhileGameInProgress && !GameInProgress()) {
        _lastSpawnedTransform.Reset();
        _lastLinkedSpawnedObject.Reset();
        return;
    }
    GameObject* last = _lastSpawnedTransform.Get();
    if (!last || !last->ActiveInHierarchy()) {
        FirstSpawn();
        last = _lastSpawnedTransform.Get();
    }
    if (!last) return;
    const Vec3 lastPosition = last->transform().Position();
    // With the spawner at x 20, a last object at x 18 leaves 2, not below 0, so the next is due;
    // one at x 34 gives -14 and waits.
    if (transform().Position().x - lastPosition.x < _nextSpawnDistance) return;
    Vec3 at = lastPosition;
    if (last != &gameObject())
        if (const LinkedSpawnedObject* link = last->GetComponent<LinkedSpawnedObject>())
            at += link->Out;
    LinkedSpawn(at);
}

void LinkedSpawner::FirstSpawn()
{
    const Vec3 p = transform().Position();
    LinkedSpawn({p.x + _nextSpawnDistance, 2 * p.y, 0});
}

void LinkedSpawner::LinkedSpawn(const Vec3& spawnPosition)
{
    GameObject* spawned = Spawn(spawnPosition, true);
    if (!spawned) {
        // A failed first spawn makes the spawner its own last object, so later steps retry from
        // its position; a later failure keeps the existing chain end.
        if (!_lastSpawnedTransform.Get()) _lastSpawnedTransform = &gameObject();
        _nextSpawnDistance = 0;
        return;
    }
    LinkedSpawnedObject* link = spawned->GetComponent<LinkedSpawnedObject>();
    const LinkedSpawnedObject* lastLink = _lastLinkedSpawnedObject.Get();
    const GameObject* last = _lastSpawnedTransform.Get();
    if (lastLink && last) {
        const Vec3 in = link ? link->In : Vec3(0);
        // Out 16 on an object at x 18 and In 2 give x 32, which puts the new entry at x 34.
        const Vec3 joined = last->transform().Position() + lastLink->Out - in;
        spawned->transform().SetPosition(joined + Rng().Range(MinimumSpacing, MaximumSpacing));
    }
    _lastLinkedSpawnedObject = link;
    _lastSpawnedTransform = spawned;
    _nextSpawnDistance = 0;
}

}  // namespace nr
