/*
 * Compares the held state with the shown one every frame and recolours only on a change, writing
 * the alpha of its own graphic and of those on its direct children.
 */
#include "characters/control_hint.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"

namespace nr {

void ControlHint::Awake()
{
    _graphic = GetComponent<Graphic>();
    Show(false);
}

void ControlHint::Update()
{
    const TouchZone* zone = Zone.Get();
    const Input* input = Input::GetOrNull();
    // Either source is enough; an empty button name leaves the decision to the zone.
    const bool held =
        (zone && zone->IsPressed()) || (input && !Button.empty() && input->GetButton(Button));
    if (held != _lit) Show(held);
}

void ControlHint::Show(bool lit)
{
    _lit = lit;
    Graphic* graphic = _graphic.Get();
    if (!graphic) return;
    graphic->color.a = lit ? HeldAlpha : IdleAlpha;
    // The arrow inside stays readable on the faint face and brightens with it.
    for (Transform* child : transform().Children())
        if (auto* g = child->GetGameObject().GetComponent<Graphic>()) g->color.a = lit ? 1 : 0.6f;
}

}  // namespace nr
