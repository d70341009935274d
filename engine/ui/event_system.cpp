/*
 * Gives menus access to selection and pointer state that the UiModule holds; the component itself
 * keeps only settings, and without the module queries return null or false.
 */
#include "engine/ui/event_system.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_module.h"

namespace nr {

EventSystem* EventSystem::current()
{
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetScene().FindObjectOfType<EventSystem>() : nullptr;
}

GameObject* EventSystem::currentSelectedGameObject() const
{
    UiModule* ui = UiModule::GetOrNull();
    return ui ? ui->Selected() : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object)
{
    if (UiModule* ui = UiModule::GetOrNull()) ui->SetSelected(object);
}

bool EventSystem::IsPointerOverGameObject(int64_t pointerId) const
{
    UiModule* ui = UiModule::GetOrNull();
    return ui && ui->IsPointerOverUi(pointerId);
}

void EventSystem::OnEnable()
{
    UiModule* ui = UiModule::GetOrNull();
    if (!ui) return;
    // Copied only on enable, so a later change to pixelDragThreshold has no effect until the
    // component is enabled again.
    ui->dragThreshold = pixelDragThreshold;
    // Its objects may not all be live yet while the scene is being built.
    if (GameObject* first = firstSelectedGameObject.Get()) ui->SelectNextFrame(first);
}

bool SendSubmit(GameObject& object)
{
    if (object.IsDestroyed() || !object.ActiveInHierarchy()) return false;
    // Looks at this object's own components only; a handler on a parent is not tried.
    ISubmitHandler* h = FindHandler<ISubmitHandler>(object);
    if (!h) return false;
    h->OnSubmit();
    return true;
}

}  // namespace nr
