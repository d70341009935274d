/*
 * Caches whether each object is active in the scene. Activation and reparenting both lead to
 * RefreshActiveInHierarchy, which recomputes the state from this object's flags and its parent's
 * cached state, refreshes the components through the scene, then descends to the children.
 */
#include "engine/core/game_object.h"

#include "engine/core/scene.h"

namespace nr {

GameObject::GameObject(Scene& scene, std::string n)
    : name(std::move(n)), scene_(scene), transform_(*this)
{}

// The scene detaches the hierarchy before it frees objects; nothing to undo here.
GameObject::~GameObject() = default;

void GameObject::SetActive(bool active)
{
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

bool GameObject::SurvivesLoads() const
{
    // The root's flag decides for the whole tree; a flag set on a child has no effect.
    const Transform* t = &transform_;
    while (t->Parent())
        t = t->Parent();
    return t->GetGameObject().surviveLoads_;
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component)
{
    Component& c = *component;
    // Set the owner before the scene hears of the component: Component::GetComponent goes through
    // owner_.
    c.owner_ = this;
    components_.push_back(std::move(component));
    scene_.OnComponentAdded(c);
    return c;
}

GameObject* GameObject::Find(std::string_view path) const
{
    Transform* t = transform_.Find(path);
    return t ? &t->GetGameObject() : nullptr;
}

std::string GameObject::Path() const
{
    std::string path = name;
    for (const Transform* t = transform_.Parent(); t; t = t->Parent())
        path = t->GetGameObject().name + "/" + path;
    return path;
}

void GameObject::OnParentChanged()
{
    scene_.TouchHierarchy();
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy()
{
    const Transform* parent = transform_.Parent();
    const bool now = inScene_ && !dying_ && activeSelf_ &&
                     (!parent || parent->GetGameObject().activeInHierarchy_);
    // Stopping here is enough because children read only this cached result. Under an inactive
    // parent, SetActive changes activeSelf_ and goes no further.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Hooks may add components or children: walk by index.
    for (size_t i = 0; i < components_.size(); ++i)
        scene_.RefreshLive(*components_[i]);
    for (size_t i = 0; i < transform_.ChildCount(); ++i)
        transform_.Child(i)->GetGameObject().RefreshActiveInHierarchy();
}

}  // namespace nr
