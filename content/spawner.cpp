/*
 * Turns one pooled object into a placed one, or returns null as soon as a condition fails. Awake
 * finds the pool and notes the time the delay counts from; Spawn then tests the gates, draws scale
 * and rotation, and activates the object. The status functions read the game manager afresh on
 * each call.
 */
#include "content/spawner.h"

#include "content/reactivate_on_spawn.h"
#include "core/game_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "platform/object_pool.h"
#include "platform/pooled_object.h"

namespace nr {

namespace {

GameManager::GameStatus CurrentStatus()
{
    const GameManager* game = GameManager::TryInstance();
    // With no game manager the game counts as not started, so both gates below stay closed.
    return game ? game->Status : GameManager::GameStatus::BeforeGameStart;
}

}  // namespace

bool GameInProgress()
{
    return CurrentStatus() == GameManager::GameStatus::GameInProgress;
}

bool GameInProgressOrPaused()
{
    const GameManager::GameStatus status = CurrentStatus();
    return status == GameManager::GameStatus::GameInProgress ||
           status == GameManager::GameStatus::Paused;
}

void Spawner::Awake()
{
    FindPool();
    _startTime = Time().Time();
}

void Spawner::FindPool()
{
    _objectPooler = GetComponent<ObjectPool>();
}

GameObject* Spawner::Spawn(const Vec3& spawnPosition, bool triggerObjectActivation)
{
    // The gates come before the pool is asked, so a refused call takes no object and draws no
    // random numbers.
    if (OnlySpawnWhileGameInProgress && !GameInProgress()) return nullptr;
    if (Time().Time() - _startTime < InitialDelay) return nullptr;
    if (!Spawning) return nullptr;
    ObjectPool* pool = _objectPooler.Get();
    if (!pool) return nullptr;
    GameObject* object = pool->GetPooledGameObject();
    if (!object) return nullptr;

    Random& rng = Rng();
    Vec3 scale;
    if (PreserveRatio)
        scale = Vec3(rng.Range(MinimumSize.x, MaximumSize.x));
    else
        scale = rng.Range(MinimumSize, MaximumSize);
    Transform& t = object->transform();
    t.SetLocalScale(scale);

    if (!object->GetComponent<PooledObject>()) {
        log::Error("{} is trying to spawn objects that don't have a PoolableObject component.",
                   gameObject().name);
        return nullptr;
    }
    // Placed and turned before SetActive, so code that runs on enabling already sees the final
    // place.
    t.SetPosition(spawnPosition);
    t.SetEulerAngles(rng.Range(MinimumRotation, MaximumRotation));
    // Enabling lets the object reset its speed and measure its size at the new scale.
    object->SetActive(true);
    // With false, CompleteSpawn is left to the caller; until it runs, subscribers are not told and
    // the children are not switched on again.
    if (triggerObjectActivation) CompleteSpawn(*object);
    return object;
}

void Spawner::CompleteSpawn(GameObject& object)
{
    if (auto* pooled = object.GetComponent<PooledObject>()) pooled->TriggerOnSpawnComplete();
    ReactivateChildren(object);
}

}  // namespace nr
