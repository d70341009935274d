#pragma once
// Components live on scene objects. Behaviours add the engine's per-frame and physics hooks
// and own routines.

#include <functional>
#include <string_view>
#include <type_traits>

#include "engine/core/bounds.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace nr {

class ComponentRegistry;
class GameObject;
class Transform;
struct Collision;  // engine/physics/contact.h

// ---- Component type ids
// Every component class, abstract bases included, names itself and its nearest component base:
//
//   class Jumper : public PlayableCharacter
//   {
//       NR_COMPONENT(Jumper, PlayableCharacter)
//       ...
//
// That gives the class a TypeId made at compile time: its name (the one scene files use), its
// base, its depth below Component and the line of its ancestors indexed by depth. The id of a
// type is the address of its TypeId. "Is this component a T or derived from T" is one look at the
// ancestor at T's depth, so look-ups need no RTTI. A base class template between two components
// (SceneSingleton<T>) needs no id: name the component above it as the base.
//
// A class that derives from a component without declaring its own id would be taken for its
// base; adding, finding or registering such a class fails to compile (see IsComponentType).
struct TypeId
{
    static constexpr int kMaxDepth = 8;

    std::string_view name;
    const TypeId* base = nullptr;  // null for Component only
    int depth = 0;
    const TypeId* line[kMaxDepth] = {};  // line[d]: the ancestor at depth d, line[depth] is this

    // The root, Component.
    constexpr explicit TypeId(std::string_view n) : name(n), line{this} {}
    constexpr TypeId(std::string_view n, const TypeId& b) : name(n), base(&b), depth(b.depth + 1)
    {
        if (depth >= kMaxDepth) TooDeep();
        for (int d = 0; d < depth; ++d)
            line[d] = b.line[d];
        line[depth] = this;
    }
    TypeId(const TypeId&) = delete;
    TypeId& operator=(const TypeId&) = delete;

    // This type is t or derives from it.
    constexpr bool IsA(const TypeId& t) const { return t.depth <= depth && line[t.depth] == &t; }

private:
    static void TooDeep();  // not constexpr: a chain deeper than kMaxDepth fails to compile
};

// The per-frame hooks a behaviour type overrides: the frame calls only those, so a behaviour
// with nothing to do in a pass (most have no LateUpdate or OnGUI) costs that pass nothing.
enum FrameHook : uint8_t
{
    kHookUpdate = 1,
    kHookFixedUpdate = 2,
    kHookLateUpdate = 4,
    kHookOnGUI = 8,
};

namespace detail {
// The bounds source a component type is, found at compile time in NR_COMPONENT.
template <class T>
constexpr const BoundsSource* BoundsSourceOf(const T* t)
{
    if constexpr (std::is_base_of_v<BoundsSource, T>)
        return t;
    else
        return nullptr;
}
// The FrameHook bits of a component type (none for a component that is no behaviour),
// defined below Behaviour.
template <class T>
constexpr uint8_t FrameHooksOf();
}  // namespace detail

// Declares a component type with its base; the scene-file name is the class name, or the name
// given to NR_COMPONENT_NAMED.
#define NR_COMPONENT(Type, Base) NR_COMPONENT_NAMED(Type, Base, #Type)
#define NR_COMPONENT_NAMED(Type, Base, Name)                               \
public:                                                                    \
    using ComponentSelf = Type;                                            \
    using ComponentBase = Base;                                            \
    static constexpr std::string_view kTypeName = Name;                    \
    static constexpr ::nr::TypeId kTypeId{kTypeName, Base::kTypeId};       \
    friend class ::nr::ComponentRegistry; /* reads a protected Describe */ \
    const ::nr::TypeId& GetTypeId() const override                         \
    {                                                                      \
        return kTypeId;                                                    \
    }                                                                      \
    const ::nr::BoundsSource* AsBoundsSource() const override              \
    {                                                                      \
        return ::nr::detail::BoundsSourceOf(this);                         \
    }                                                                      \
    uint8_t FrameHooks() const override                                    \
    {                                                                      \
        return ::nr::detail::FrameHooksOf<Type>();                         \
    }                                                                      \
    template <class>                                                       \
    friend constexpr uint8_t(::nr::detail::FrameHooksOf)();                \
                                                                           \
private:

class Component : public Object
{
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    // ---- Type
    static constexpr TypeId kTypeId{"Component"};
    using ComponentSelf = Component;
    virtual const TypeId& GetTypeId() const = 0;
    std::string_view TypeName() const { return GetTypeId().name; }
    template <class T>
    bool Is() const
    {
        return GetTypeId().IsA(T::kTypeId);
    }
    // This component as a T, or null when it is not one.
    template <class T>
    T* As()
    {
        return Is<T>() ? static_cast<T*>(this) : nullptr;
    }
    template <class T>
    const T* As() const
    {
        return Is<T>() ? static_cast<const T*>(this) : nullptr;
    }
    // Colliders and renderers report their bounds: the component as that source, or null.
    virtual const BoundsSource* AsBoundsSource() const { return nullptr; }
    virtual uint8_t FrameHooks() const { return 0; }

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
    // Once, when the object is made ahead of its use and left asleep (an object pool's copy):
    // make now what the component would otherwise make when it first wakes during play.
    virtual void Prepare() {}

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

// A component type: it or one of its bases is a Component, and it declares its own id.
template <class T>
concept IsComponentType =
    std::is_base_of_v<Component, T> && std::is_same_v<typename T::ComponentSelf, T>;

class Behaviour : public Component
{
    NR_COMPONENT(Behaviour, Component)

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
    uint8_t frameHooks_ = 0;  // its type's FrameHooks(), kept when it joins a scene
};

namespace detail {
// A hook a type inherits unchanged from Behaviour has Behaviour's member type; one it or a
// base between overrides has that class's.
template <class T>
constexpr uint8_t FrameHooksOf()
{
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return 0;
    } else {
        using Plain = void (Behaviour::*)();
        uint8_t hooks = 0;
        if (!std::is_same_v<decltype(&T::Update), Plain>) hooks |= kHookUpdate;
        if (!std::is_same_v<decltype(&T::FixedUpdate), Plain>) hooks |= kHookFixedUpdate;
        if (!std::is_same_v<decltype(&T::LateUpdate), Plain>) hooks |= kHookLateUpdate;
        if (!std::is_same_v<decltype(&T::OnGUI), Plain>) hooks |= kHookOnGUI;
        return hooks;
    }
}
}  // namespace detail

}  // namespace nr
