#include "frontend/game_back_button.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/selectable.h"

namespace nr {

namespace {
// True when the object is on screen; it is then clicked as a tap would click it.
bool ClickIfShowing(const Ref<GameObject>& object)
{
    GameObject* o = object.Get();
    if (!o || !o->ActiveInHierarchy()) return false;
    if (Button* button = o->GetComponent<Button>()) button->onClick.Invoke();
    return true;
}
}  // namespace

void GameBackButton::Update()
{
    const Input* input = Input::GetOrNull();
    if (!input || !input->BackKeyDown()) return;
    if (ClickIfShowing(closeSound)) return;
    if (ClickIfShowing(decline)) return;
    if (ClickIfShowing(pause)) return;
    ClickIfShowing(resume);
}

}  // namespace nr
