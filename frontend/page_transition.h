#pragma once
// Eases a menu page in each time it is shown: its canvas group fades from transparent and the
// page settles from slightly lower, over Duration seconds of real time (menus also
// show while a run is paused).

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace nr {

class PageTransition : public Behaviour
{
    NR_COMPONENT(PageTransition, Behaviour)
public:
    float Duration = 0.28f;
    float Rise = 36;  // canvas units the page rises while it settles

    static void Describe(Fields<PageTransition>& f)
    {
        f.Add("Duration", &PageTransition::Duration);
        f.Add("Rise", &PageTransition::Rise);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool IsPlaying() const { return playing_; }

private:
    Routine Play();
    void Apply(float t);
    Vec3 restPosition_{0};
    bool playing_ = false;
};

}  // namespace nr
