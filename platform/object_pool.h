#pragma once
// Object pools: a spawner's supply of reusable objects, made once and handed out again and
// again so that spawning neither builds nor frees anything.
//
// A pool makes its copies when it is created, as inactive objects under a container object of
// its own at the root of the scene (not under the spawner, so that switching a spawner off or
// moving it leaves the objects already out in the level alone). GetPooledGameObject() hands
// out an inactive one for the caller to place and activate; an object goes back by being
// deactivated (PooledObject::Destroy). When every copy is out, a pool that may grow makes one
// more, otherwise it answers null: an exhausted pool is not an error.
//
// The copies are built inactive, so their components wake (Awake, OnEnable) on their first
// activation by a spawner, not when the pool is filled.
//
//   {"type": "SimpleObjectPool", "Template": "content/Coin", "PoolSize": 12, "PoolCanExpand":
//   false}
//   {"type": "MultipleObjectPool", "Selection": "Random", "Pool": [
//       {"Template": "content/VerticalPlatformRed", "PoolSize": 6, "Enabled": false},
//       {"Template": "content/VerticalPlatformBlue", "PoolSize": 6}]}

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/io/fields.h"
#include "engine/io/template_ref.h"

namespace nr {

// One template of a pool and how many copies of it to keep.
struct PoolEntry
{
    TemplateRef Template;
    int PoolSize = 10;
    bool PoolCanExpand = true;
    // Whether a multiple pool may hand out this template; switched at run time by scenarios.
    bool Enabled = true;
    // The name it is switched by; empty: the template's file name ("VerticalPlatformRed").
    std::string Name;
};

// What every pool offers; spawners look for this on their object.
class ObjectPool : public Behaviour
{
    NR_COMPONENT(ObjectPool, Behaviour)

public:
    // An inactive object to place and activate, or null when the pool is exhausted.
    virtual GameObject* GetPooledGameObject() = 0;

    // Makes the copies now if they are not there (they are made on creation anyway).
    void FillObjectPool();
    // Makes copies until every template has at least this many, so that later takes find
    // them ready instead of building them during play.
    void Reserve(size_t copies);
    // The object the copies live under; null before the pool is filled.
    GameObject* Container() const { return container_.Get(); }
    size_t PooledCount() const;    // copies that exist
    size_t InactiveCount() const;  // copies ready to be handed out
    // True when the object is one of this pool's copies.
    bool Owns(const GameObject& object) const;

    // Puts a returned object back under the container (it is already inactive).
    void TakeBack(GameObject& object);

    void Awake() override { FillObjectPool(); }
    void OnDestroy() override;

protected:
    struct Slot
    {
        PoolEntry entry;
        std::vector<Ref<GameObject>> objects;
        bool broken = false;  // the template could not be copied; not tried again
    };

    // The templates this pool keeps, read from its fields when it fills.
    virtual void DescribeSlots(std::vector<PoolEntry>& out) const = 0;

    bool EnsureFilled();
    // An inactive copy of the slot, one made for it when allowed, or null.
    GameObject* TakeFrom(Slot& slot);
    // Would TakeFrom give an object? Makes nothing.
    bool CanGive(const Slot& slot) const;

    std::vector<Slot> slots_;

private:
    GameObject* FindInactive(Slot& slot, size_t* deadIndex) const;
    GameObject* MakeCopy(Slot& slot, size_t index);
    static void Prepare(GameObject& copy);

    Ref<GameObject> container_;
    Ref<GameObject> staging_;  // inactive: copies are built under it so that nothing wakes
};

// A pool of copies of one template.
class SimpleObjectPool : public ObjectPool
{
    NR_COMPONENT(SimpleObjectPool, ObjectPool)
public:
    TemplateRef Template;
    int PoolSize = 10;
    bool PoolCanExpand = true;

    static void Describe(Fields<SimpleObjectPool>& f)
    {
        f.Add("Template", &SimpleObjectPool::Template);
        f.Add("PoolSize", &SimpleObjectPool::PoolSize);
        f.Add("PoolCanExpand", &SimpleObjectPool::PoolCanExpand);
    }

    GameObject* GetPooledGameObject() override;

protected:
    void DescribeSlots(std::vector<PoolEntry>& out) const override;
};

// How a multiple pool picks among its enabled templates.
enum class PoolSelection
{
    Random,      // uniformly among the enabled templates that can give an object
    Sequential,  // each enabled template in turn, in list order
};

template <>
struct EnumTraits<PoolSelection>
{
    static constexpr EnumEntry entries[] = {{"Random", 0}, {"Sequential", 1}};
};

// A pool of several templates, each of which can be switched on or off for selection. It
// answers null only when every enabled template is exhausted.
class MultipleObjectPool : public ObjectPool
{
    NR_COMPONENT(MultipleObjectPool, ObjectPool)
public:
    std::vector<PoolEntry> Pool;
    PoolSelection Selection = PoolSelection::Random;

    static void Describe(Fields<MultipleObjectPool>& f);

    GameObject* GetPooledGameObject() override;

    // Switches the template with this name on or off for selection; false when there is none.
    // Copies of it already out in the level are not affected.
    bool EnableTemplate(std::string_view name, bool enabled);
    bool IsTemplateEnabled(std::string_view name) const;

protected:
    void DescribeSlots(std::vector<PoolEntry>& out) const override;

private:
    size_t nextSlot_ = 0;
};

// The name a pool entry is switched by.
std::string_view PoolEntryName(const PoolEntry& entry);

// Fills every pool of a scene as it loads, those on inactive objects too: a spawner that its
// scenario switches on later would otherwise fill its pool on its first activation, in the
// middle of play. (A pool never woken does not take its copies with it when its object is
// destroyed; they stay inactive until the scene ends.)
class ScenePoolFiller : public EngineModule
{
public:
    void SceneLoaded(Engine& engine) override;

private:
    std::vector<ObjectPool*> pools_;  // reused from load to load
};

ScenePoolFiller& InstallScenePoolFiller(Engine& engine);

}  // namespace nr
