#pragma once
// Effect pools: every short-lived effect (a pick sparkle, a life-lost burst) is shown by a copy
// taken from a pool of reusable copies of its template, so showing one during play builds and
// frees nothing. A template is an effect when its root carries a PooledObject with a lifetime;
// its copy goes back to the pool by itself when that runs out.
//
// There is one pool per template, an ordinary SimpleObjectPool that may grow, made the first
// time the template is asked for, or warmed ahead of play by components that know their effect
// from a field. It starts with as many copies as the template's PooledObject asks for
// (EffectPoolSize), grows when every copy is out (pick after pick faster than a sparkle lasts)
// and keeps what it made, so showing an effect during play builds nothing. Pools are scene objects
// and end with their scene; the next scene makes its own.
//
// A copy handed out again starts as a fresh one would: its transforms are put back to the
// template's before it is placed, and activating it restarts what it plays (particle systems
// and play-on-enable sounds start again from their beginning, animators from their first state).
//
// A template that is not an effect gets a plain new copy, as Instantiate gives.
//
//   SpawnEffect(PickEffect, t.Position(), t.Rotation());

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/io/template_ref.h"

namespace nr {

class GameObject;
class ObjectPool;
class Transform;
class SimpleObjectPool;

class EffectPools : public EngineModule
{
public:
    // A copy of the template, placed and active, or null (with the reason logged).
    GameObject* Spawn(const TemplateRef& effect, const Vec3& position, const Quat& rotation);
    // Makes the template's pool, with one copy, if it has none yet.
    void Warm(const TemplateRef& effect);
    // The pool of an effect template in this scene, or null (none yet, or not an effect).
    ObjectPool* PoolOf(std::string_view path) const;

private:
    struct LocalPose
    {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    struct Entry
    {
        Ref<SimpleObjectPool> pool;
        // Every object of a fresh copy, depth first; copies are put back to it when reused.
        std::vector<LocalPose> pose;
        bool plain = false;  // not an effect: copied with Instantiate
    };

    static void CapturePose(const Transform& t, std::vector<LocalPose>& out);
    static size_t RestorePose(Transform& t, const std::vector<LocalPose>& pose, size_t index);
    Entry& EntryOf(const TemplateRef& effect);
    // The entry's pool in this scene, made now if there is none; null when not an effect.
    SimpleObjectPool* PoolFor(const TemplateRef& effect, Entry& entry);

    std::map<std::string, Entry, std::less<>> entries_;
};

EffectPools& InstallEffectPools(Engine& engine);

// A copy of an effect template from its pool (a plain copy for other templates). Without the
// module, a plain copy.
GameObject* SpawnEffect(const TemplateRef& effect, const Vec3& position, const Quat& rotation);
// Makes the pool of an effect template now, so that its first use in play builds nothing.
void WarmEffect(const TemplateRef& effect);

}  // namespace nr
