#pragma once
// Components live on scene objects. Behaviours add the engine's per-frame and physics hooks
// and own routines.

#include <functional>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace nr {

class GameObject;
class Transform;
struct Collision;  // engine/physics/contact.h

// Declares the type name under which a component is registered and written in scene files.
#define NR_COMPONENT(Type)                               \
public:                                                  \
    static constexpr std::string_view kTypeName = #Type; \
    std::string_view TypeName() const override           \
    {                                                    \
        return kTypeName;                                \
    }                                                    \
                                                         \
private:

class Component : public Object
{
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    virtual std::string_view TypeName() const = 0;

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const { return live_; }

    template <class T>
    T* GetComponent() const;

    // Lifecycle hooks, for every kind of component.
    virtual void Awake() {}      // once, when the component first becomes live
    virtual void OnEnable() {}   // each time it becomes live
    virtual void OnDisable() {}  // each time it stops being live (also before destruction)
    virtual void OnDestroy() {}  // once, before the component is freed (if it was ever awake)

protected:
    Component() = default;

    GameObject* Owner() const { return owner_; }

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awake_ = false;
    bool live_ = false;  // enable hook ran and no disable hook since
};

class Behaviour : public Component
{
public:
    ~Behaviour() override;

    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}  // the immediate-mode interface pass
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    virtual void OnCollisionEnter2D(const Collision&) {}
    virtual void OnCollisionExit2D(const Collision&) {}
    virtual void OnTriggerEnter2D(Component& /*otherCollider*/) {}
    virtual void OnTriggerExit2D(Component& /*otherCollider*/) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Component& /*otherCollider*/) {}
    virtual void OnTriggerExit(Component& /*otherCollider*/) {}

    bool HasStarted() const { return started_; }

    // ---- Routines and delayed calls (end when this object is deactivated or destroyed)
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;
    RoutineHandle Invoke(std::function<void()> fn, float delay);
    RoutineHandle InvokeRepeating(std::function<void()> fn, float delay, float repeatRate);

private:
    friend class Scene;
    bool started_ = false;
};

}  // namespace nr
