#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace nr {

namespace {
// Shared by every scene, so that a version never repeats, not even in a later scene that
// happens to live at the same address.
uint64_t NextLookupVersion()
{
    static uint64_t last = 0;
    return ++last;
}

void CollectTree(GameObject& root, std::vector<GameObject*>& out)
{
    out.push_back(&root);
    for (Transform* child : root.transform().Children())
        CollectTree(child->GetGameObject(), out);
}

bool IsDying(const Behaviour* b)
{
    return b->IsDestroyed() || b->gameObject().IsDestroyed();
}
}  // namespace

Scene::Scene() : lookupVersion_(NextLookupVersion())
{
    // Room for what a frame usually destroys, so the first losses in play do not grow them.
    constexpr size_t kUsualDestroys = 64;
    destroyQueue_.reserve(kUsualDestroys);
    componentDestroyQueue_.reserve(kUsualDestroys);
    flushObjects_.reserve(kUsualDestroys);
    flushComponents_.reserve(kUsualDestroys);
    dyingTree_.reserve(kUsualDestroys);
}

Scene::~Scene()
{
    // Teardown without hooks: the engine ran them already if it wanted them.
    for (auto& o : objects_)
        o->transform().ForgetHierarchy();
    for (auto& o : staged_)
        o->transform().ForgetHierarchy();
    objects_.clear();
    staged_.clear();
}

// ============================================================================
// Creation
// ============================================================================

GameObject& Scene::CreateObject(std::string name, Transform* parent)
{
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& o = *object;
    const bool building = IsBuilding();
    (building ? staged_ : objects_).push_back(std::move(object));
    o.inScene_ = !building;
    if (parent) {
        o.transform().SetParent(parent, false);  // refreshes activity
    } else {
        o.RefreshActiveInHierarchy();
    }
    return o;
}

void Scene::OnComponentAdded(Component& c)
{
    lookupVersion_ = NextLookupVersion();
    if (!c.owner_->inScene_) return;  // registered when the batch commits
    if (auto* b = c.As<Behaviour>()) {
        b->frameHooks_ = b->FrameHooks();
        behaviours_.push_back(b);
    }
    RefreshLive(c);
}

void Scene::RefreshLive(Component& c)
{
    GameObject& o = *c.owner_;
    if (!o.inScene_ || c.IsDestroyed()) return;
    if (o.activeInHierarchy_ && !c.awake_) {
        c.awake_ = true;
        c.Awake();
    }
    const bool live = o.activeInHierarchy_ && c.enabled_ && !o.dying_;
    if (live == c.live_) return;
    c.live_ = live;
    ++liveVersion_;
    if (live) {
        if (const auto* b = c.As<Behaviour>(); b && !b->started_) startsPending_ = true;
        c.OnEnable();
        return;
    }
    c.OnDisable();
    if (!o.activeInHierarchy_)
        if (auto* b = c.As<Behaviour>()) Engine::Current().Routines().StopAll(b);
}

// ============================================================================
// Build batches
// ============================================================================

void Scene::BeginBuild()
{
    buildMarks_.push_back(staged_.size());
}

void Scene::EndBuild(bool commit)
{
    if (buildMarks_.empty()) return;
    const size_t mark = buildMarks_.back();
    buildMarks_.pop_back();
    if (!commit) {
        // Never live, so no hooks: just unhook the trees and free them.
        for (size_t i = mark; i < staged_.size(); ++i) {
            Transform& t = staged_[i]->transform();
            if (t.Parent() && !t.Parent()->GetGameObject().inScene_) continue;
            t.SetParent(nullptr, false);
        }
        staged_.resize(mark);
        return;
    }
    if (buildMarks_.empty()) CommitStaged();
}

void Scene::CommitStaged()
{
    lookupVersion_ = NextLookupVersion();
    std::vector<std::unique_ptr<GameObject>> batch = std::move(staged_);
    staged_.clear();
    std::vector<GameObject*> roots;
    for (auto& o : batch) {
        o->inScene_ = true;
        for (auto& c : o->components_)
            if (auto* b = c->As<Behaviour>()) {
                b->frameHooks_ = b->FrameHooks();
                behaviours_.push_back(b);
            }
        GameObject* raw = o.get();
        objects_.push_back(std::move(o));
        roots.push_back(raw);
    }
    // Parents come before their children, so walking in creation order wakes whole trees
    // depth first; objects already woken by their parent's walk are left as they are.
    for (GameObject* o : roots)
        o->RefreshActiveInHierarchy();
}

// ============================================================================
// Destruction
// ============================================================================

void Scene::Destroy(GameObject& object)
{
    if (object.IsDestroyed()) return;
    MarkDestroyed(object);
    destroyQueue_.push_back(&object);
}

void Scene::MarkDestroyed(GameObject& object)
{
    object.destroyed_ = true;
    for (Transform* child : object.transform().Children())
        MarkDestroyed(child->GetGameObject());
}

void Scene::Destroy(Component& component)
{
    if (component.IsDestroyed()) return;
    component.destroyed_ = true;
    componentDestroyQueue_.push_back(&component);
}

void Scene::DestroyNow(GameObject& root)
{
    std::vector<GameObject*>& tree = dyingTree_;
    tree.clear();
    CollectTree(root, tree);
    for (GameObject* o : tree) {
        o->dying_ = true;
        o->destroyed_ = true;
    }
    for (GameObject* o : tree) {
        o->activeInHierarchy_ = false;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.live_) {
                c.live_ = false;
                c.OnDisable();
            }
            if (auto* b = c.As<Behaviour>()) Engine::Current().Routines().StopAll(b);
        }
    }
    for (GameObject* o : tree)
        for (size_t i = 0; i < o->components_.size(); ++i)
            if (o->components_[i]->awake_) o->components_[i]->OnDestroy();
    root.transform().SetParent(nullptr, false);
}

void Scene::FlushDestroyed()
{
    // A hook that flushes again leaves its work to the pass already running, which loops until
    // both queues stay empty; the batches below are then never overwritten while in use.
    if (flushing_) return;
    flushing_ = true;
    struct EndFlush
    {
        Scene& scene;
        ~EndFlush()
        {
            scene.flushComponents_.clear();
            scene.flushObjects_.clear();
            scene.flushing_ = false;
        }
    } endFlush{*this};
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // The batch and the queue trade storage, so neither is allocated once both have grown.
        std::vector<Component*>& components = flushComponents_;
        components.clear();
        components.swap(componentDestroyQueue_);
        std::vector<GameObject*>& objects = flushObjects_;
        objects.clear();
        objects.swap(destroyQueue_);

        for (Component* c : components) {
            if (c->owner_->dying_) continue;  // goes with its object
            if (c->live_) {
                c->live_ = false;
                c->OnDisable();
            }
            if (auto* b = c->As<Behaviour>()) Engine::Current().Routines().StopAll(b);
            if (c->awake_) c->OnDestroy();
        }
        for (GameObject* o : objects)
            if (!o->dying_) DestroyNow(*o);

        // Drop the behaviours from the dispatch list while their memory is still valid.
        std::erase_if(behaviours_, [](Behaviour* b) { return b && IsDying(b); });
        for (Component* c : components) {
            if (c->owner_->dying_) continue;
            auto& list = c->owner_->components_;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        if (!objects.empty()) {
            // Children first is not needed: destroyed trees were detached from the survivors.
            for (auto& o : objects_)
                if (o->dying_) o->transform().ForgetHierarchy();
            std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->dying_; });
        }
    }
}

void Scene::Unload(bool includeSurvivors)
{
    std::vector<GameObject*> roots;
    Roots(roots);
    for (GameObject* r : roots)
        if (includeSurvivors || !r->surviveLoads_) Destroy(*r);
    FlushDestroyed();
}

void Scene::DontDestroyOnLoad(GameObject& object)
{
    object.transform().Root()->GetGameObject().surviveLoads_ = true;
}

// ============================================================================
// Look-ups
// ============================================================================

GameObject* Scene::Find(std::string_view nameOrPath, bool includeInactive) const
{
    const size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (const auto& o : objects_)
            if (!o->IsDestroyed() && o->name == nameOrPath &&
                (includeInactive || o->ActiveInHierarchy()))
                return o.get();
        return nullptr;
    }
    const std::string_view rootName = nameOrPath.substr(0, slash);
    for (const auto& o : objects_) {
        if (o->transform().Parent() || o->IsDestroyed() || o->name != rootName) continue;
        GameObject* found = o->Find(nameOrPath.substr(slash + 1));
        if (found && (includeInactive || found->ActiveInHierarchy())) return found;
    }
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const
{
    for (const auto& o : objects_)
        if (!o->IsDestroyed() && o->ActiveInHierarchy() && o->tag == tag) return o.get();
    return nullptr;
}

void Scene::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const
{
    for (const auto& o : objects_)
        if (!o->IsDestroyed() && o->ActiveInHierarchy() && o->tag == tag) out.push_back(o.get());
}

void Scene::Roots(std::vector<GameObject*>& out) const
{
    for (const auto& o : objects_)
        if (!o->transform().Parent() && !o->IsDestroyed()) out.push_back(o.get());
}

// ============================================================================
// Start hooks
// ============================================================================

void Scene::RunStarts()
{
    // Most passes find nothing new: only one after a behaviour went live unstarted looks.
    if (!startsPending_) return;
    startsPending_ = false;
    // Behaviours made by a start hook start in this same pass.
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || b->started_ || !b->live_ || IsDying(b)) continue;
        b->started_ = true;
        b->Start();
    }
}

}  // namespace nr
