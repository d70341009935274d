#pragma once
// The common spawn step of every spawner: takes an inactive object from the pool on the
// spawner's own object, gives it a random scale and rotation, places and activates it.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"

namespace nr {

class GameObject;
class ObjectPool;

class Spawner : public Behaviour
{
    NR_COMPONENT(Spawner, Behaviour)
public:
    Vec3 MinimumSize{1, 1, 1};
    Vec3 MaximumSize{1, 1, 1};
    // One factor, drawn from the x bounds, scales all three axes.
    bool PreserveRatio = false;
    Vec3 MinimumRotation{0, 0, 0};  // Euler degrees
    Vec3 MaximumRotation{0, 0, 0};
    bool Spawning = true;
    bool OnlySpawnWhileGameInProgress = true;
    float InitialDelay = 0;  // seconds after creation before the first spawn

    void Awake() override;
    // The placed and activated object, or null when nothing was spawned (gates closed, pool
    // exhausted, content error).
    virtual GameObject* Spawn(const Vec3& spawnPosition, bool triggerObjectActivation = true);

    // ---- Chains (spawners that place each object after the previous one)
    // The last object of the chain, or null for a spawner that keeps none.
    virtual GameObject* LastSpawnedObject() const { return nullptr; }
    // Makes the chain go on behind an object placed by someone else (a start platform), as if
    // this spawner had spawned it; a spawner without a chain ignores it.
    virtual void ContinueAfter(GameObject& /*object*/) {}

protected:
    static void Describe(Fields<Spawner>& f)
    {
        f.Add("MinimumSize", &Spawner::MinimumSize);
        f.Add("MaximumSize", &Spawner::MaximumSize);
        f.Add("PreserveRatio", &Spawner::PreserveRatio);
        f.Add("MinimumRotation", &Spawner::MinimumRotation);
        f.Add("MaximumRotation", &Spawner::MaximumRotation);
        f.Add("Spawning", &Spawner::Spawning);
        f.Add("OnlySpawnWhileGameInProgress", &Spawner::OnlySpawnWhileGameInProgress);
        f.Add("InitialDelay", &Spawner::InitialDelay);
    }

    void FindPool();
    // The spawned object's notification to its subscribers, then its children switched on again.
    static void CompleteSpawn(GameObject& object);

    Ref<ObjectPool> _objectPooler;
    float _startTime = 0;
};

// Status gates shared by the spawners.
bool GameInProgress();
bool GameInProgressOrPaused();

}  // namespace nr
