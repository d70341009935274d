#pragma once
// Chains objects along the spawner's right direction: each new one edge to edge behind the
// previous one plus a random gap, as soon as the previous one has fully passed the spawner.

#include "content/spawner.h"

namespace nr {

class DistanceSpawner : public Spawner
{
    NR_COMPONENT(DistanceSpawner, Spawner)
public:
    // What the vertical and depth parts of the gap are measured from.
    enum class GapOrigins
    {
        Spawner = 0,
        LastSpawnedObject = 1
    };

    GapOrigins GapOrigin = GapOrigins::Spawner;
    Vec3 MinimumGap{1, 1, 1};
    Vec3 MaximumGap{1, 1, 1};
    // Limits of the vertical and depth positions; 0 pins them to the spawner's.
    float MinimumYClamp = 0;
    float MaximumYClamp = 0;
    float MinimumZClamp = 0;
    float MaximumZClamp = 0;
    // Adds the spawner's rotation to each object's random rotation.
    bool SpawnRotatedToDirection = true;

    static void Describe(Fields<DistanceSpawner>& f);

    void Start() override;
    void Update() override;
    virtual void CheckSpawn();
    virtual void DistanceSpawn(const Vec3& spawnPosition);
    virtual Vec3 ClampedPosition(const Vec3& vectorToClamp) const;
    virtual Vec3 ClampedPositionRelative(const Vec3& vectorToClamp, const Vec3& clampOrigin) const;

    GameObject* LastSpawnedObject() const override;
    void ContinueAfter(GameObject& object) override;

protected:
    float WidthOf(const GameObject& object) const;

    Ref<GameObject> _lastSpawnedTransform;
    float _nextSpawnDistance = 0;  // half the width of the last object
    Vec3 _gap{0};
};

template <>
struct EnumTraits<DistanceSpawner::GapOrigins>
{
    static constexpr EnumEntry entries[] = {{"Spawner", 0}, {"LastSpawnedObject", 1}};
};

}  // namespace nr
