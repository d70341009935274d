#pragma once
// Hands a pooled object back to its pool once it has left the level's recycle bounds.

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace nr {

class PooledObject;

class OutOfBoundsRecycle : public Behaviour
{
    NR_COMPONENT(OutOfBoundsRecycle, Behaviour)
public:
    // Margin added on every side of the recycle bounds.
    float DestroyDistanceBehindBounds = 5;

    static void Describe(Fields<OutOfBoundsRecycle>& f)
    {
        f.Add("DestroyDistanceBehindBounds", &OutOfBoundsRecycle::DestroyDistanceBehindBounds);
    }

    void Awake() override;
    void Update() override;

private:
    PooledObject* Pooled();

    Ref<PooledObject> _pooled;
    bool _warned = false;
};

}  // namespace nr
