/*
 * Shows effects by reusing copies: Spawn() finds the template's entry, gets its pool from
 * PoolFor(), then restores, places and activates a copy. The first request builds a host object
 * with a pool and inspects one copy; a template that turns out not to be an effect is marked plain
 * and goes to Instantiate() from then on. Entries are keyed by path and outlive the pools, so the
 * captured pose and the plain mark still serve after a pool has gone with its scene.
 */
#include "platform/effect_pools.h"

#include <algorithm>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/io/assets.h"
#include "platform/object_pool.h"
#include "platform/pooled_object.h"

namespace nr {

namespace {

bool IsEffect(const GameObject* copy)
{
    const PooledObject* pooled = copy ? copy->GetComponent<PooledObject>() : nullptr;
    return pooled && pooled->LifeTime > 0;
}

}  // namespace

// Parent first, then each child's subtree. RestorePose() must walk in the same order, since the
// position in the list is all that links a pose to its object.
void EffectPools::CapturePose(const Transform& t, std::vector<LocalPose>& out)
{
    out.push_back({t.LocalPosition(), t.LocalRotation(), t.LocalScale()});
    for (const Transform* child : t.Children())
        CapturePose(*child, out);
}

// Walks the copy in the order the pose was captured in; a copy that gained objects since
// keeps those as they are.
size_t EffectPools::RestorePose(Transform& t, const std::vector<LocalPose>& pose, size_t index)
{
    if (index >= pose.size()) return index;
    const LocalPose& p = pose[index++];
    t.SetLocalPosition(p.position);
    t.SetLocalRotation(p.rotation);
    t.SetLocalScale(p.scale);
    // The returned index is the next unread pose and carries over to the next sibling: if the root
    // takes 0 and its first child's subtree takes 1 and 2, the second child starts at 3.
    for (Transform* child : t.Children())
        index = RestorePose(*child, pose, index);
    return index;
}

EffectPools::Entry& EffectPools::EntryOf(const TemplateRef& effect)
{
    if (auto it = entries_.find(std::string_view(effect.path)); it != entries_.end())
        return it->second;
    // A std::map does not move its elements, so the returned reference stays valid when other
    // effects are added.
    return entries_.emplace(effect.path, Entry{}).first->second;
}

SimpleObjectPool* EffectPools::PoolFor(const TemplateRef& effect, Entry& entry)
{
    if (entry.plain) return nullptr;
    // A pool whose host is destroyed counts as absent, and a new one is made in the current scene.
    if (SimpleObjectPool* live = entry.pool.Get(); live && !live->gameObject().IsDestroyed())
        return live;
    Scene& scene = CurrentScene();
    GameObject& host = scene.CreateObject("[Effect] " + effect.path);
    auto made = std::make_unique<SimpleObjectPool>();
    made->Template = effect;
    made->PoolSize = 1;
    made->PoolCanExpand = true;
    auto& pool = static_cast<SimpleObjectPool&>(host.AddComponent(std::move(made)));
    // A fresh copy, not yet woken, shows what the template is; it stays in the pool.
    GameObject* fresh = pool.GetPooledGameObject();
    if (!IsEffect(fresh)) {
        entry.plain = true;
        scene.Destroy(host);
        return nullptr;
    }
    if (entry.pose.empty()) CapturePose(fresh->transform(), entry.pose);
    // At least one copy is reserved: an EffectPoolSize of 0 or -2 becomes 1, and a negative number
    // never reaches the unsigned cast.
    pool.Reserve(
        static_cast<size_t>(std::max(fresh->GetComponent<PooledObject>()->EffectPoolSize, 1)));
    entry.pool = &pool;
    return &pool;
}

GameObject* EffectPools::Spawn(const TemplateRef& effect, const Vec3& position,
                               const Quat& rotation)
{
    if (effect.IsEmpty()) return Instantiate(effect, position, rotation);  // says why not
    Entry& entry = EntryOf(effect);
    SimpleObjectPool* pool = PoolFor(effect, entry);
    if (!pool) return Instantiate(effect, position, rotation);
    GameObject* copy = pool->GetPooledGameObject();
    if (!copy) return nullptr;
    // The order matters: the pose includes the root, so restoring it after placement would undo
    // the position and rotation. Activation comes last, so the copy starts playing where it
    // belongs.
    RestorePose(copy->transform(), entry.pose, 0);
    copy->transform().SetPosition(position);
    copy->transform().SetRotation(rotation);
    copy->SetActive(true);
    return copy;
}

void EffectPools::Warm(const TemplateRef& effect)
{
    if (effect.IsEmpty()) return;
    PoolFor(effect, EntryOf(effect));
}

ObjectPool* EffectPools::PoolOf(std::string_view path) const
{
    auto it = entries_.find(path);
    if (it == entries_.end()) return nullptr;
    SimpleObjectPool* pool = it->second.pool.Get();
    return pool && !pool->gameObject().IsDestroyed() ? pool : nullptr;
}

EffectPools& InstallEffectPools(Engine& engine)
{
    return engine.AddModule(std::make_unique<EffectPools>());
}

GameObject* SpawnEffect(const TemplateRef& effect, const Vec3& position, const Quat& rotation)
{
    EffectPools* pools = Engine::Current().GetModule<EffectPools>();
    return pools ? pools->Spawn(effect, position, rotation)
                 : Instantiate(effect, position, rotation);
}

void WarmEffect(const TemplateRef& effect)
{
    if (EffectPools* pools = Engine::Current().GetModule<EffectPools>()) pools->Warm(effect);
}

}  // namespace nr
