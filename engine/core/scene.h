#pragma once
// The scene: every live object, the order in which behaviours run, deferred destruction and
// the build batches in which scene files and templates are put together before they go live.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"

namespace nr {

class Scene
{
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // A new active object. Inside a build batch it joins the scene when the batch commits.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);

    // Deferred to the end of the frame; the object and its children stop running at once.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Runs the disable and destroy hooks of everything marked, then frees it.
    void FlushDestroyed();
    // Destroys every object that does not survive scene loads (or every object), at once.
    void Unload(bool includeSurvivors = false);
    // Keeps the object's whole tree across scene loads.
    void DontDestroyOnLoad(GameObject& object);

    // ---- Build batches (scene files, template copies)
    // Objects created inside a batch are invisible and run no hooks until the outermost batch
    // commits; then creation and enable hooks run tree by tree, in creation order.
    void BeginBuild();
    void EndBuild(bool commit);
    bool IsBuilding() const { return !buildMarks_.empty(); }

    // ---- Look-ups
    // "A/B/C" walks from a root object; a plain name finds any object with it.
    GameObject* Find(std::string_view nameOrPath, bool includeInactive = false) const;
    GameObject* FindWithTag(std::string_view tag) const;
    void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const
    {
        for (const auto& o : objects_)
            if (o && !o->IsDestroyed() && (includeInactive || o->ActiveInHierarchy()))
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const
    {
        for (const auto& o : objects_)
            if (o && !o->IsDestroyed() && (includeInactive || o->ActiveInHierarchy()))
                o->GetComponents(out);
    }
    void Roots(std::vector<GameObject*>& out) const;
    size_t ObjectCount() const { return objects_.size(); }
    // Grows whenever a component can have appeared in the look-ups (added, or a batch
    // committed), so a cached "there is none" knows when to look again.
    uint64_t LookupVersion() const { return lookupVersion_; }
    // Grows whenever a component goes live or stops being live (objects made, destroyed,
    // switched on or off) and whenever an object changes parent, so a cached layout of the
    // hierarchy knows when to look again.
    uint64_t LiveVersion() const { return liveVersion_; }
    void TouchHierarchy() { ++liveVersion_; }

    // ---- Hook dispatch, used by the engine's frame
    void RunStarts();
    template <class Fn>
    void ForEachRunningBehaviour(Fn&& fn)
    {
        ForEachRunningBehaviour(0, fn);
    }
    // Only behaviours whose type overrides one of the FrameHook bits in hooks (0: all).
    template <class Fn>
    void ForEachRunningBehaviour(uint8_t hooks, Fn&& fn)
    {
        const size_t count = behaviours_.size();  // newcomers wait for the next pass
        for (size_t i = 0; i < count; ++i) {
            Behaviour* b = behaviours_[i];
            if (b && (hooks == 0 || (b->frameHooks_ & hooks)) && b->live_ && b->started_ &&
                !b->IsDestroyed() && !b->owner_->IsDestroyed())
                fn(*b);
        }
    }

    // ---- Called by objects and components
    void OnComponentAdded(Component& component);
    void RefreshLive(Component& component);

private:
    void MarkDestroyed(GameObject& object);
    void DestroyNow(GameObject& object);
    void CommitStaged();

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    std::vector<std::unique_ptr<GameObject>> staged_;   // built, not yet in the scene
    std::vector<size_t> buildMarks_;
    std::vector<Behaviour*> behaviours_;  // creation order; null where one was freed
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    // Storage kept between flushes, so the end of a frame allocates nothing.
    std::vector<GameObject*> flushObjects_;
    std::vector<Component*> flushComponents_;
    std::vector<GameObject*> dyingTree_;
    bool flushing_ = false;
    bool startsPending_ = false;  // a behaviour went live that has not started yet
    uint64_t lookupVersion_;
    uint64_t liveVersion_ = 0;
};

}  // namespace nr
