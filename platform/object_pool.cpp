#include "platform/object_pool.h"

#include <algorithm>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"
#include "platform/pooled_object.h"

namespace nr {

// ============================================================================
// ObjectPool
// ============================================================================

std::string_view PoolEntryName(const PoolEntry& entry)
{
    // The name from the content wins; otherwise the last part of the template path serves, so
    // "props/Coin" is called "Coin" and a path without a slash is used whole.
    if (!entry.Name.empty()) return entry.Name;
    const std::string_view path = entry.Template.path;
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void ObjectPool::FillObjectPool()
{
    EnsureFilled();
}

// container_ is the sign that the pool is filled, so repeated calls cost one test. Without a
// current engine it returns false and builds nothing, and a later call tries again.
bool ObjectPool::EnsureFilled()
{
    if (container_) return true;
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return false;
    // Gone with a scene load while this pool survived it: start again with fresh copies.
    slots_.clear();

    Scene& scene = engine->GetScene();
    GameObject& container = scene.CreateObject("[ObjectPool] " + gameObject().name);
    GameObject& staging = scene.CreateObject("(new copies)", &container.transform());
    // Copies are created under this inactive parent, so none is active in the scene before
    // MakeCopy has switched it off.
    staging.SetActive(false);
    container_ = &container;
    staging_ = &staging;

    std::vector<PoolEntry> entries;
    // The slots get entries of their own. Later changes to the pool's fields do not reach them,
    // which is why EnableTemplate writes to both.
    DescribeSlots(entries);
    slots_.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        Slot& slot = slots_[i];
        slot.entry = std::move(entries[i]);
        // A negative size counts as zero; cast directly to size_t it would become enormous.
        const size_t size = static_cast<size_t>(std::max(slot.entry.PoolSize, 0));
        slot.objects.reserve(size);
        for (size_t n = 0; n < size && !slot.broken; ++n)
            MakeCopy(slot, slot.objects.size());
    }
    return true;
}

// The number is a total for each slot, not an addition: with 8 asked for, a slot of 5 gains 3 and
// a slot of 10 stays as it is. PoolCanExpand is not consulted here.
void ObjectPool::Reserve(size_t copies)
{
    if (!EnsureFilled()) return;
    for (Slot& slot : slots_)
        while (slot.objects.size() < copies && !slot.broken)
            MakeCopy(slot, slot.objects.size());
}

// Copies sleep until a spawner first takes them: what they need for play is made now, with the
// pool, instead of in the frame they first show.
void ObjectPool::Prepare(GameObject& copy)
{
    for (const auto& c : copy.Components())
        c->Prepare();
    for (Transform* child : copy.transform().Children())
        Prepare(child->GetGameObject());
}

// index is either the place of a destroyed copy, which is then refilled, or the current size,
// which appends.
GameObject* ObjectPool::MakeCopy(Slot& slot, size_t index)
{
    if (slot.broken) return nullptr;
    GameObject* copy = slot.entry.Template.IsEmpty()
                           ? nullptr
                           : Instantiate(slot.entry.Template, &staging_->transform());
    if (!copy) {
        // Marks the slot for good, so a bad template logs one error instead of one per copy or per
        // request. Only a refill of the pool clears it.
        slot.broken = true;
        log::Error("{}: the pool cannot make copies of '{}'", gameObject().Path(),
                   slot.entry.Template.path);
        return nullptr;
    }
    // The copy is switched off before it leaves the inactive staging parent; in the opposite order
    // it could become active under the container.
    copy->SetActive(false);
    copy->transform().SetParent(&container_->transform(), false);
    if (auto* pooled = copy->GetComponent<PooledObject>()) pooled->pool_ = this;
    Prepare(*copy);
    if (index < slot.objects.size())
        slot.objects[index] = copy;
    else
        slot.objects.push_back(copy);
    return copy;
}

// Returns the first free copy. On the way it notes the first destroyed one in deadIndex, which the
// caller must set to SIZE_MAX beforehand.
GameObject* ObjectPool::FindInactive(Slot& slot, size_t* deadIndex) const
{
    for (size_t i = 0; i < slot.objects.size(); ++i) {
        GameObject* o = slot.objects[i].Get();
        if (!o || o->IsDestroyed()) {
            if (deadIndex && *deadIndex == SIZE_MAX) *deadIndex = i;
            continue;
        }
        if (!o->ActiveSelf()) return o;
    }
    return nullptr;
}

// Answers without making or moving anything, so that MultipleObjectPool can choose a slot first.
// It has to accept the same cases as TakeFrom; for an expandable slot, true means a new copy will
// be attempted.
bool ObjectPool::CanGive(const Slot& slot) const
{
    if (slot.broken) return false;
    if (slot.entry.PoolCanExpand) return true;
    for (const Ref<GameObject>& ref : slot.objects) {
        const GameObject* o = ref.Get();
        // A copy destroyed by someone else is replaced, so the pool keeps its size.
        if (!o || o->IsDestroyed() || !o->ActiveSelf()) return true;
    }
    return false;
}

// Prefers a free copy, then refilling a destroyed one's place, then growth. With three copies all
// active, a fixed slot gives null and an expandable one makes a fourth; if one of the three was
// destroyed, its place is refilled and the size stays three.
GameObject* ObjectPool::TakeFrom(Slot& slot)
{
    size_t dead = SIZE_MAX;
    if (GameObject* o = FindInactive(slot, &dead)) {
        // Something may have moved it elsewhere while it was out.
        if (o->transform().Parent() != &container_->transform())
            o->transform().SetParent(&container_->transform(), false);
        return o;
    }
    if (dead != SIZE_MAX) return MakeCopy(slot, dead);
    if (!slot.entry.PoolCanExpand) return nullptr;
    return MakeCopy(slot, slot.objects.size());
}

// Only restores the parent. The object becomes free through its inactive state, which is not
// changed here. Once the container is gone there is nothing to return to, and the call does
// nothing.
void ObjectPool::TakeBack(GameObject& object)
{
    GameObject* container = container_.Get();
    if (!container || object.IsDestroyed()) return;
    if (object.transform().Parent() != &container->transform())
        object.transform().SetParent(&container->transform(), false);
}

// Destroyed copies keep their place in a slot until TakeFrom refills it, so the list sizes alone
// would count too many.
size_t ObjectPool::PooledCount() const
{
    size_t n = 0;
    for (const Slot& s : slots_)
        for (const Ref<GameObject>& r : s.objects)
            if (const GameObject* o = r.Get(); o && !o->IsDestroyed()) ++n;
    return n;
}

size_t ObjectPool::InactiveCount() const
{
    size_t n = 0;
    for (const Slot& s : slots_)
        for (const Ref<GameObject>& r : s.objects)
            if (const GameObject* o = r.Get(); o && !o->IsDestroyed() && !o->ActiveSelf()) ++n;
    return n;
}

// Compares identity with the copies themselves; a child object inside a copy is not owned by this
// test.
bool ObjectPool::Owns(const GameObject& object) const
{
    for (const Slot& s : slots_)
        for (const Ref<GameObject>& r : s.objects)
            if (r.Get() == &object) return true;
    return false;
}

void ObjectPool::OnDestroy()
{
    // The copies belong to the pool; objects still out in the level go with it.
    if (GameObject* c = container_.Get()) c->GetScene().Destroy(*c);
    // Staging is a child of the container and needs no destruction of its own. With both
    // references empty, the pool counts as unfilled.
    container_.Reset();
    staging_.Reset();
}

// ============================================================================
// SimpleObjectPool
// ============================================================================

void SimpleObjectPool::DescribeSlots(std::vector<PoolEntry>& out) const
{
    // One slot from the component's own fields. Enabled is left at its default and
    // GetPooledGameObject does not look at it.
    PoolEntry e;
    e.Template = Template;
    e.PoolSize = PoolSize;
    e.PoolCanExpand = PoolCanExpand;
    out.push_back(std::move(e));
}

GameObject* SimpleObjectPool::GetPooledGameObject()
{
    if (!EnsureFilled() || slots_.empty()) return nullptr;
    return TakeFrom(slots_[0]);
}

// ============================================================================
// MultipleObjectPool
// ============================================================================

// What the reading of "Pool" takes.
static Json PoolEntriesSchema()
{
    Json entry = {{"type", "object"},
                  {"required", {"Template"}},
                  {"additionalProperties", false},
                  {"properties",
                   {{"Template", FieldSchema<TemplateRef>::Of()},
                    {"PoolSize", FieldSchema<int>::Of()},
                    {"PoolCanExpand", FieldSchema<bool>::Of()},
                    {"Enabled", FieldSchema<bool>::Of()},
                    {"Name", FieldSchema<std::string>::Of()}}}};
    return {{"type", "array"}, {"items", std::move(entry)}};
}

void MultipleObjectPool::Describe(Fields<MultipleObjectPool>& f)
{
    f.Custom(
        "Pool",
        [](MultipleObjectPool& pool, const Json& j, LoadContext& ctx) {
            if (!j.is_array())
                ctx.Fail("a list of {\"Template\": ..., \"PoolSize\": ...} entries", j);
            pool.Pool.clear();
            pool.Pool.resize(j.size());
            for (size_t i = 0; i < j.size(); ++i) {
                LoadContext::Scope at(ctx, i);
                const Json& item = j[i];
                if (!item.is_object()) ctx.Fail("an object with a Template", item);
                PoolEntry& e = pool.Pool[i];
                for (const auto& [key, value] : item.items()) {
                    LoadContext::Scope field(ctx, key);
                    if (key == "Template")
                        FieldCodec<TemplateRef>::Read(value, e.Template, ctx);
                    else if (key == "PoolSize")
                        FieldCodec<int>::Read(value, e.PoolSize, ctx);
                    else if (key == "PoolCanExpand")
                        FieldCodec<bool>::Read(value, e.PoolCanExpand, ctx);
                    else if (key == "Enabled")
                        FieldCodec<bool>::Read(value, e.Enabled, ctx);
                    else if (key == "Name")
                        FieldCodec<std::string>::Read(value, e.Name, ctx);
                    else
                        ctx.Fail("one of Template, PoolSize, PoolCanExpand, Enabled, Name",
                                 Json(key));
                }
                if (e.Template.IsEmpty()) ctx.Fail("a Template in every pool entry");
            }
        },
        [](const MultipleObjectPool& pool) {
            Json out = Json::array();
            for (const PoolEntry& e : pool.Pool)
                out.push_back({{"Template", e.Template.path},
                               {"PoolSize", e.PoolSize},
                               {"PoolCanExpand", e.PoolCanExpand},
                               {"Enabled", e.Enabled},
                               {"Name", e.Name}});
            return out;
        });
    f.Schema(&PoolEntriesSchema);
    f.Add("Selection", &MultipleObjectPool::Selection);
}

void MultipleObjectPool::DescribeSlots(std::vector<PoolEntry>& out) const
{
    // Disabled entries get slots and copies too, so enabling one later needs no building during
    // play.
    out = Pool;
}

GameObject* MultipleObjectPool::GetPooledGameObject()
{
    if (!EnsureFilled() || slots_.empty()) return nullptr;
    const size_t count = slots_.size();
    // Starts at nextSlot_ and goes round once. With three slots, nextSlot_ at 2 and slot 2
    // exhausted, the second step reaches slot 0, serves from it and leaves nextSlot_ at 1.
    if (Selection == PoolSelection::Sequential) {
        for (size_t step = 0; step < count; ++step) {
            const size_t i = (nextSlot_ + step) % count;
            Slot& s = slots_[i];
            if (!s.entry.Enabled || !CanGive(s)) continue;
            nextSlot_ = (i + 1) % count;
            return TakeFrom(s);
        }
        return nullptr;
    }
    // Random: among the enabled templates that can give one, so an exhausted template never
    // makes the pool answer null while another could still serve.
    int candidates = 0;
    for (const Slot& s : slots_)
        if (s.entry.Enabled && CanGive(s)) ++candidates;
    if (candidates == 0) return nullptr;
    int pick = Rng().Range(0, candidates);
    // Walks the same candidates in the same order as the count above, with pick counting them
    // down: a pick of 1 passes the first candidate and takes from the second.
    for (Slot& s : slots_) {
        if (!s.entry.Enabled || !CanGive(s)) continue;
        if (pick-- == 0) return TakeFrom(s);
    }
    return nullptr;
}

// Pool is changed so that a later refill keeps the choice, and the slots so that it works at once.
// Every entry with the name is switched. Copies already out in the level are left alone.
bool MultipleObjectPool::EnableTemplate(std::string_view name, bool enabled)
{
    bool found = false;
    for (PoolEntry& e : Pool)
        if (PoolEntryName(e) == name) {
            e.Enabled = enabled;
            found = true;
        }
    for (Slot& s : slots_)
        if (PoolEntryName(s.entry) == name) {
            s.entry.Enabled = enabled;
            found = true;
        }
    if (!found) log::Warning("{}: the pool has no template named '{}'", gameObject().Path(), name);
    return found;
}

// The slots come first because they decide what is given; Pool answers before the pool is filled.
// An unknown name reads as disabled.
bool MultipleObjectPool::IsTemplateEnabled(std::string_view name) const
{
    for (const Slot& s : slots_)
        if (PoolEntryName(s.entry) == name) return s.entry.Enabled;
    for (const PoolEntry& e : Pool)
        if (PoolEntryName(e) == name) return e.Enabled;
    return false;
}

// ============================================================================
// ScenePoolFiller
// ============================================================================

void ScenePoolFiller::SceneLoaded(Engine& engine)
{
    pools_.clear();
    engine.GetScene().FindObjectsOfType(pools_, true);
    // The pools are collected before the filling starts, because filling adds objects to the
    // scene. A pool that is already filled returns at once.
    for (ObjectPool* pool : pools_)
        pool->FillObjectPool();
    // Cleared so that no pointers to this scene's pools are held until the next load.
    pools_.clear();
}

ScenePoolFiller& InstallScenePoolFiller(Engine& engine)
{
    return engine.AddModule(std::make_unique<ScenePoolFiller>());
}

}  // namespace nr
