#pragma once
// PooledObject: the part of a spawnable object that knows its pool. It reports its bounds and
// the size they had when it was last enabled, goes back to its pool when destroyed (it is only
// deactivated, never freed), may go back by itself after a lifetime in scaled time, and tells
// its subscribers when a spawner has finished placing it. One that belongs to no pool is
// destroyed for good when its lifetime ends.
//
//   void OnEnable() override { _spawned = pooled->SubscribeSpawnComplete([this] {
//   OnSpawnComplete(); }); } void OnDisable() override {
//   pooled->UnsubscribeSpawnComplete(_spawned); }

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/object_bounds.h"

namespace nr {

class ObjectPool;

class PooledObject : public ObjectBounds
{
    NR_COMPONENT(PooledObject, ObjectBounds)
public:
    using SpawnListener = std::function<void()>;
    using SpawnSubscription = uint32_t;

    // Seconds of scaled time after each enable before it returns itself (or, without a pool,
    // is destroyed); 0 or less: never.
    float LifeTime = 0;
    // On an effect template: how many copies its pool makes before play, as many as a level
    // shows at once (a row of coins picked in quick succession). Past them the pool still
    // grows, but building a copy in the middle of a run costs a frame its budget.
    int EffectPoolSize = 1;

    static void Describe(Fields<PooledObject>& f)
    {
        f.Add("LifeTime", &PooledObject::LifeTime);
        f.Add("EffectPoolSize", &PooledObject::EffectPoolSize);
    }

    // The size of its bounds as they were when it was last enabled (with all of its parts).
    Vec3 Size() const;
    // Back to its pool: deactivated, under the pool's container again, ready to be taken.
    void Destroy();
    ObjectPool* Pool() const;

    // ---- Spawn-complete notification (raised by spawners once the object is placed)
    SpawnSubscription SubscribeSpawnComplete(SpawnListener listener);
    void UnsubscribeSpawnComplete(SpawnSubscription id);
    void TriggerOnSpawnComplete();

    void OnEnable() override;
    void Update() override;

private:
    friend class ObjectPool;
    struct Listener
    {
        SpawnSubscription id;
        SpawnListener fn;
    };

    Ref<ObjectPool> pool_;
    mutable Vec3 size_{0};
    mutable bool sizeMeasured_ = false;
    double expiresAt_ = 0;
    std::vector<Listener> listeners_;
    SpawnSubscription nextListenerId_ = 1;
    int delivering_ = 0;
    bool removedDuringDelivery_ = false;
};

}  // namespace nr
