#pragma once
// A cloud penguin: a pooled obstacle of the sky band. Each time a spawner has placed it, it
// anchors itself to the edge of the band on its side of the middle: hanging upside down from
// the top when placed above the middle, standing on the bottom otherwise, and reaching a random
// depth into the band, so that it and its neighbours leave gaps to fly through.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/io/fields.h"
#include "platform/pooled_object.h"

namespace nr {

class Renderer;

class FlappyCloudPenguin : public Behaviour
{
    NR_COMPONENT(FlappyCloudPenguin, Behaviour)
public:
    // ---- Fields set in the scene: the world heights of the band's edges
    float SkyBottomY = 0;
    float SkyTopY = 0;

    static void Describe(Fields<FlappyCloudPenguin>& f)
    {
        f.Add("SkyBottomY", &FlappyCloudPenguin::SkyBottomY);
        f.Add("SkyTopY", &FlappyCloudPenguin::SkyTopY);
    }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Anchors the penguin where the spawner put it (top or bottom half of the band).
    virtual void OnSpawnComplete();

    float MiddleY() const { return _middleY; }
    // How far into the band a penguin of height h reaches: uniform in [1, h - 2]. A penguin
    // under 3 units tall has no such range; it reaches 1 unit in, or its whole height if less,
    // so that it always stays anchored to its edge.
    static float ReachInto(float h, Random& random);

protected:
    float _middleY = 0;
    Ref<Renderer> _renderer;
    Vec3 _oddVector{1, -1, 1};  // local scale of the upside-down (top) placement

private:
    Ref<PooledObject> _pooled;
    PooledObject::SpawnSubscription _spawned = 0;
};

}  // namespace nr
