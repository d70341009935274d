#include "platform/pooled_object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "platform/object_pool.h"

namespace nr {

ObjectPool* PooledObject::Pool() const
{
    return pool_.Get();
}

Vec3 PooledObject::Size() const
{
    if (!sizeMeasured_ && gameObject().ActiveInHierarchy()) {
        size_ = GetBounds().Size();
        sizeMeasured_ = true;
    }
    return size_;
}

void PooledObject::OnEnable()
{
    // Spawners scale an object before they activate it, so this is the size it is placed with.
    // Measured at the first ask: the object's children are enabled after the object itself,
    // and a part that only counts once enabled (a 3D collider) would be missed now.
    sizeMeasured_ = false;
    expiresAt_ = LifeTime > 0 ? Time().time + static_cast<double>(LifeTime) : 0;
}

void PooledObject::Update()
{
    if (LifeTime <= 0 || Time().time < expiresAt_) return;
    // Nobody would ever take an object without a pool again: it goes for good rather than
    // piling up inactive in the scene.
    if (!pool_) {
        GameObject& o = gameObject();
        o.GetScene().Destroy(o);
        return;
    }
    Destroy();
}

void PooledObject::Destroy()
{
    GameObject& o = gameObject();
    o.SetActive(false);
    if (ObjectPool* pool = pool_.Get()) pool->TakeBack(o);
}

PooledObject::SpawnSubscription PooledObject::SubscribeSpawnComplete(SpawnListener listener)
{
    listeners_.push_back({nextListenerId_, std::move(listener)});
    return nextListenerId_++;
}

void PooledObject::UnsubscribeSpawnComplete(SpawnSubscription id)
{
    if (id == 0) return;
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [id](const Listener& l) { return l.id == id; });
    if (it == listeners_.end()) return;
    if (delivering_ > 0) {
        // Keep the places of the others while they are being called.
        it->id = 0;
        it->fn = nullptr;
        removedDuringDelivery_ = true;
        return;
    }
    listeners_.erase(it);
}

void PooledObject::TriggerOnSpawnComplete()
{
    const size_t count = listeners_.size();  // newcomers hear the next spawn
    ++delivering_;
    for (size_t i = 0; i < count; ++i) {
        if (listeners_[i].id == 0) continue;
        // A copy: the listener may subscribe others, which can move the list's storage.
        SpawnListener fn = listeners_[i].fn;
        fn();
    }
    if (--delivering_ == 0 && removedDuringDelivery_) {
        removedDuringDelivery_ = false;
        std::erase_if(listeners_, [](const Listener& l) { return l.id == 0; });
    }
}

}  // namespace nr
