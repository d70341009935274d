/*
 * Connects components to the running engine. Enable changes go to the owner's scene, while routine
 * calls go to the current engine's runner with the behaviour itself as the key. Delayed calls also
 * pass through StartRoutine, so its activity checks cover them.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace nr {

void TypeId::TooDeep() {}

Transform& Component::transform() const
{
    return owner_->transform();
}

void Component::SetEnabled(bool enabled)
{
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is set before this call so that RefreshLive sees the new value.
    if (owner_) owner_->GetScene().RefreshLive(*this);
}

Behaviour::~Behaviour()
{
    // Current() asserts when no engine exists, so a behaviour that outlives the engine has to ask
    // this way.
    if (Engine* e = Engine::CurrentOrNull()) e->Routines().StopAll(this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine)
{
    GameObject* owner = Owner();
    // A refused start logs a warning and hands back a default handle.
    if (!owner || !owner->ActiveInHierarchy() || IsDestroyed()) {
        log::Warning("routine not started: '{}' is inactive", owner ? owner->name : "?");
        return {};
    }
    return Engine::Current().Routines().Start(std::move(routine), this);
}

void Behaviour::StopRoutine(RoutineHandle handle)
{
    Engine::Current().Routines().Stop(handle);
}

void Behaviour::StopAllRoutines()
{
    Engine::Current().Routines().StopAll(this);
}

bool Behaviour::IsRoutineRunning(RoutineHandle handle) const
{
    return Engine::Current().Routines().IsRunning(handle);
}

RoutineHandle Behaviour::Invoke(std::function<void()> fn, float delay)
{
    return StartRoutine(DelayedCall(std::move(fn), delay, 0));
}

RoutineHandle Behaviour::InvokeRepeating(std::function<void()> fn, float delay, float repeatRate)
{
    return StartRoutine(DelayedCall(std::move(fn), delay, repeatRate));
}

}  // namespace nr
