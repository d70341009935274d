#pragma once
// ControlHint: the visible face of an on-screen control whose touch area is invisible. It sits
// faint over its touch zone and lights up while the control is held, by a finger on the zone
// or by the key or pad button of the same virtual button, so the player sees what steers.

#include <string>

#include "characters/touch_zone.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"
#include "engine/ui/graphic.h"

namespace nr {

class ControlHint : public Behaviour
{
    NR_COMPONENT(ControlHint, Behaviour)
public:
    Ref<TouchZone> Zone;
    std::string Button;  // the virtual button of the same control ("Left", "Right" ...)
    float IdleAlpha = 0.3f;
    float HeldAlpha = 0.8f;

    static void Describe(Fields<ControlHint>& f)
    {
        f.Add("Zone", &ControlHint::Zone);
        f.Add("Button", &ControlHint::Button);
        f.Add("IdleAlpha", &ControlHint::IdleAlpha);
        f.Add("HeldAlpha", &ControlHint::HeldAlpha);
    }

    void Awake() override;
    void Update() override;

    bool Lit() const { return _lit; }

private:
    void Show(bool lit);

    Ref<Graphic> _graphic;
    bool _lit = true;  // shown idle at the first frame
};

}  // namespace nr
