#pragma once
// Single-instance access for behaviours.
//
//   class LevelManager : public SceneSingleton<LevelManager> { ... };
//   LevelManager::Instance().AddSpeed(2);          // finds one in the scene, or makes one
//   if (auto* hud = GUIManager::TryInstance()) ... // finds one, never makes one
//
// A SceneSingleton ends with its scene. A PersistentSingleton survives scene loads; a second
// one arriving with a later scene destroys itself so the first stays the only one.
// Classes that override Awake must call the base Awake first.

#include <cstdint>
#include <string>

#include "engine/core/engine.h"

namespace nr {

template <class T, class Base = Behaviour>
class SceneSingleton : public Base
{
public:
    // The live instance, found in the scene if not known yet; null when there is none.
    static T* TryInstance()
    {
        if (T* cached = instance_.Get(); cached && !cached->IsDestroyed()) return cached;
        Engine* engine = Engine::CurrentOrNull();
        if (!engine) return nullptr;
        // A scene without one (a level with no HUD) is not searched again on every call, only
        // once something new may have arrived.
        const Scene& scene = engine->GetScene();
        if (missingIn_ == &scene && missingAt_ == scene.LookupVersion()) return nullptr;
        T* found = scene.template FindObjectOfType<T>(true);
        instance_ = found;
        missingIn_ = found ? nullptr : &scene;
        missingAt_ = scene.LookupVersion();
        return found;
    }
    static bool HasInstance() { return TryInstance() != nullptr; }
    // The live instance; a new object carrying one is made when the scene has none.
    static T& Instance()
    {
        if (T* t = TryInstance()) return *t;
        GameObject& o = Engine::Current().GetScene().CreateObject(std::string(T::kTypeName));
        T& made = o.template AddComponent<T>();
        instance_ = &made;
        return made;
    }

    void Awake() override
    {
        instance_ = static_cast<T*>(this);
        Base::Awake();
    }

protected:
    static inline Ref<T> instance_;

private:
    static inline const Scene* missingIn_ = nullptr;
    static inline uint64_t missingAt_ = 0;
};

template <class T, class Base = Behaviour>
class PersistentSingleton : public SceneSingleton<T, Base>
{
public:
    void Awake() override
    {
        T* existing = SceneSingleton<T, Base>::instance_.Get();
        if (existing && existing != this && !existing->IsDestroyed()) {
            this->gameObject().GetScene().Destroy(this->gameObject());
            return;
        }
        SceneSingleton<T, Base>::Awake();
        this->gameObject().GetScene().DontDestroyOnLoad(this->gameObject());
    }
};

}  // namespace nr
