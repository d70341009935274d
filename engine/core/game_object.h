#pragma once
// A scene object: name, tag, layer, active flag, transform and the components it owns.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace nr {

class Scene;

class GameObject : public Object
{
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& GetScene() const { return scene_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool SurvivesLoads() const;

    // ---- Components
    template <class T, class... Args>
    T& AddComponent(Args&&... args)
    {
        static_assert(IsComponentType<T>, "declare the type with NR_COMPONENT(Type, Base)");
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        AddComponent(std::move(c));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // The first component that is a T or derives from it; destroyed ones are skipped. T is a
    // component type (found by type id) or an interface some components implement.
    template <class T>
    T* GetComponent() const
    {
        for (const auto& c : components_)
            if (T* t = Match<T>(*c)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const
    {
        for (const auto& c : components_)
            if (T* t = Match<T>(*c)) out.push_back(t);
    }
    // Depth first, this object included; inactive objects only when asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.Children())
            if (T* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const
    {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (Transform* child : transform_.Children())
            child->GetGameObject().GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const
    {
        for (const Transform* t = &transform_; t; t = t->Parent())
            if (T* c = t->GetGameObject().GetComponent<T>()) return c;
        return nullptr;
    }

    // A descendant by path ("Canvas/LeftRight"), or null.
    GameObject* Find(std::string_view path) const;
    // Path from the root, for messages ("HUD/Canvas/Points").
    std::string Path() const;

    // Called by Transform when the parent changes: enable or disable what that changed.
    void OnParentChanged();

private:
    friend class Scene;
    void RefreshActiveInHierarchy();

    template <class T>
    static T* Match(Component& c)
    {
        if (c.IsDestroyed()) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>) {
            static_assert(IsComponentType<T>, "declare the type with NR_COMPONENT(Type, Base)");
            return c.As<T>();
        } else {
            // An interface (a bounds source, a pointer handler): a cross-cast, for the few
            // callers off the per-frame paths; those on them ask AsBoundsSource.
            return dynamic_cast<T*>(&c);
        }
    }

    Scene& scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when the object joins the scene
    bool inScene_ = false;            // false while its scene file or template is being built
    bool surviveLoads_ = false;
    bool dying_ = false;  // its destroy hooks are running or ran
};

template <class T>
T* Component::GetComponent() const
{
    return owner_->GetComponent<T>();
}

}  // namespace nr
