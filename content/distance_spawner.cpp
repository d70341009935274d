#include "content/distance_spawner.h"

#include "content/limit.h"
#include "content/moving_object.h"
#include "engine/core/engine.h"
#include "platform/pooled_object.h"

namespace nr {

void DistanceSpawner::Describe(Fields<DistanceSpawner>& f)
{
    f.Add("GapOrigin", &DistanceSpawner::GapOrigin);
    f.Add("MinimumGap", &DistanceSpawner::MinimumGap);
    f.Add("MaximumGap", &DistanceSpawner::MaximumGap);
    f.Add("MinimumYClamp", &DistanceSpawner::MinimumYClamp);
    f.Add("MaximumYClamp", &DistanceSpawner::MaximumYClamp);
    f.Add("MinimumZClamp", &DistanceSpawner::MinimumZClamp);
    f.Add("MaximumZClamp", &DistanceSpawner::MaximumZClamp);
    f.Add("SpawnRotatedToDirection", &DistanceSpawner::SpawnRotatedToDirection);
}

void DistanceSpawner::Start()
{
    FindPool();
}

void DistanceSpawner::Update()
{
    CheckSpawn();
}

// The object's length along the direction the chain runs (the spawner's right): its width
// for an upright spawner, its height for one turned a quarter to chain upwards.
float DistanceSpawner::WidthOf(const GameObject& object) const
{
    const PooledObject* pooled = object.GetComponent<PooledObject>();
    if (!pooled) return 0.0f;
    const Vec3 along = glm::abs(transform().Rotation() * Vec3(1, 0, 0));
    return glm::dot(along, pooled->Size());
}

GameObject* DistanceSpawner::LastSpawnedObject() const
{
    return _lastSpawnedTransform.Get();
}

void DistanceSpawner::ContinueAfter(GameObject& object)
{
    _lastSpawnedTransform = &object;
    _nextSpawnDistance = WidthOf(object) * 0.5f;
}

void DistanceSpawner::CheckSpawn()
{
    // A lost life or the end of the game breaks the chain; a pause keeps it.
    if (OnlySpawnWhileGameInProgress && !GameInProgressOrPaused()) {
        _lastSpawnedTransform.Reset();
        return;
    }
    const Transform& self = transform();
    GameObject* last = _lastSpawnedTransform.Get();
    if (!last || !last->ActiveInHierarchy()) {
        DistanceSpawn(self.Position() + Rng().Range(MinimumGap, MaximumGap));
        return;
    }
    // The last object has fully passed the spawner once its centre is more than half its
    // width to the left.
    if (self.InverseTransformPoint(last->transform().Position()).x < -_nextSpawnDistance)
        DistanceSpawn(self.Position());
}

void DistanceSpawner::DistanceSpawn(const Vec3& spawnPosition)
{
    GameObject* spawned = Spawn(spawnPosition, false);
    if (!spawned) {
        _lastSpawnedTransform.Reset();
        return;
    }
    const Transform& self = transform();
    Transform& t = spawned->transform();
    const Quat R = self.Rotation();
    const Vec3 origin = self.Position();

    if (SpawnRotatedToDirection) t.SetRotation(t.Rotation() * R);
    MovingObject* moving = spawned->GetComponent<MovingObject>();
    if (moving) moving->SetDirection(R * Vec3(-1, 0, 0));

    GameObject* last = _lastSpawnedTransform.Get();
    t.SetPosition(origin);
    if (last) {
        const Vec3 lastPosition = last->transform().Position();
        const float lx = self.InverseTransformPoint(lastPosition).x;
        const float along = lx + WidthOf(*last) * 0.5f + WidthOf(*spawned) * 0.5f;
        t.SetPosition(origin + (R * Vec3(1, 0, 0)) * along);
        if (GapOrigin == GapOrigins::Spawner) {
            t.SetPosition(t.Position() + R * ClampedPosition(Rng().Range(MinimumGap, MaximumGap)));
        } else {
            Random& rng = Rng();
            _gap.x = rng.Range(MinimumGap.x, MaximumGap.x);
            _gap.y =
                t.InverseTransformPoint(lastPosition).y + rng.Range(MinimumGap.y, MaximumGap.y);
            _gap.z =
                t.InverseTransformPoint(lastPosition).z + rng.Range(MinimumGap.z, MaximumGap.z);
            t.Translate(_gap, Space::Self);
            // The band is measured across the spawner's own axes, so a rotated spawner keeps
            // its chain around itself rather than around the world origin.
            const Vec3 local = origin + glm::inverse(R) * (t.Position() - origin);
            t.SetPosition(origin + R * (ClampedPositionRelative(local, origin) - origin));
        }
    } else {
        t.SetPosition(origin + R * ClampedPosition(Rng().Range(MinimumGap, MaximumGap)));
    }

    // The new object already makes this frame's step, like the ones spawned before it.
    if (moving) moving->Move();
    CompleteSpawn(*spawned);
    _nextSpawnDistance = WidthOf(*spawned) * 0.5f;
    _lastSpawnedTransform = spawned;
}

Vec3 DistanceSpawner::ClampedPosition(const Vec3& v) const
{
    return {v.x, Limit(v.y, MinimumYClamp, MaximumYClamp),
            Limit(v.z, MinimumZClamp, MaximumZClamp)};
}

Vec3 DistanceSpawner::ClampedPositionRelative(const Vec3& v, const Vec3& o) const
{
    return {v.x, Limit(v.y, o.y + MinimumYClamp, o.y + MaximumYClamp),
            Limit(v.z, o.z + MinimumZClamp, o.z + MaximumZClamp)};
}

}  // namespace nr
