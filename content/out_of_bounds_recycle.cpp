#include "content/out_of_bounds_recycle.h"

#include "core/level_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "platform/pooled_object.h"

namespace nr {

void OutOfBoundsRecycle::Awake()
{
    _pooled = GetComponent<PooledObject>();
}

// The one found at Awake; looked for again if it is gone (or came after this component).
PooledObject* OutOfBoundsRecycle::Pooled()
{
    PooledObject* pooled = _pooled.Get();
    if (pooled && !pooled->IsDestroyed()) return pooled;
    pooled = GetComponent<PooledObject>();
    _pooled = pooled;
    return pooled;
}

void OutOfBoundsRecycle::Update()
{
    PooledObject* pooled = Pooled();
    LevelManager* level = LevelManager::TryInstance();
    // Without a pool or a level there is nothing to measure against: the object stays, and
    // the content mistake is reported once.
    if (!pooled || !level) {
        if (!_warned)
            log::Warning("{}: OutOfBoundsRecycle needs a {} (it stays in the level)",
                         gameObject().Path(),
                         pooled ? "LevelManager in the scene" : "PooledObject");
        _warned = true;
        return;
    }
    if (level->CheckRecycleCondition(*pooled, DestroyDistanceBehindBounds)) pooled->Destroy();
}

}  // namespace nr
