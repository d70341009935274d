#pragma once
// LinkedSpawner: lays objects end to end through connection points. Each object it spawns
// declares, in a LinkedSpawnedObject, where it is entered (In) and left (Out), as offsets from
// its position; the In of every new object goes on the Out of the previous one, plus a random
// spacing. It looks every physics step, and adds the next object as soon as the last one's
// position has reached the spawner's x, so a chain of hill pieces never shows its end.
//
//   {"type": "LinkedSpawner", "OnlySpawnWhileGameInProgress": false}
//   on each piece: {"type": "LinkedSpawnedObject", "In": [0, 0, 0], "Out": [16, 0, 0]}

#include "content/spawner.h"

namespace nr {

// The connection points of an object laid by a linked spawner. Offsets are added to world
// positions as they are, without the object's rotation or scale.
class LinkedSpawnedObject : public Component
{
    NR_COMPONENT(LinkedSpawnedObject, Component)
public:
    Vec3 In{0};
    Vec3 Out{0};

    static void Describe(Fields<LinkedSpawnedObject>& f)
    {
        f.Add("In", &LinkedSpawnedObject::In);
        f.Add("Out", &LinkedSpawnedObject::Out);
    }

    // Marks that the points have been set up; nothing in the game reads it.
    bool InOutSetup() const { return _inOutSetup; }
    void SetInOutSetup(bool setup) { _inOutSetup = setup; }

private:
    bool _inOutSetup = false;
};

class LinkedSpawner : public Spawner
{
    NR_COMPONENT(LinkedSpawner, Spawner)
public:
    Vec3 MinimumSpacing{0};  // bounds of a random extra offset between two linked objects
    Vec3 MaximumSpacing{0};

    static void Describe(Fields<LinkedSpawner>& f);

    void Start() override;
    void FixedUpdate() override;
    virtual void FirstSpawn();
    virtual void LinkedSpawn(const Vec3& spawnPosition);

    GameObject* LastSpawnedObject() const override;
    void ContinueAfter(GameObject& object) override;

protected:
    Ref<LinkedSpawnedObject> _lastLinkedSpawnedObject;
    // The last object, or the spawner itself after a failed first spawn.
    Ref<GameObject> _lastSpawnedTransform;
    float _nextSpawnDistance = 0;
};

}  // namespace nr
