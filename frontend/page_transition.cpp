#include "frontend/page_transition.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace nr {

void PageTransition::Awake()
{
    restPosition_ = transform().LocalPosition();
}

void PageTransition::OnEnable()
{
    if (Duration <= 0) return;
    playing_ = true;
    StartRoutine(Play());
}

void PageTransition::OnDisable()
{
    // Hidden halfway: the next showing starts from the page's real place.
    if (playing_) Apply(1);
    playing_ = false;
}

void PageTransition::Apply(float t)
{
    // Ease out: fast at first, settling gently.
    const float eased = 1 - (1 - t) * (1 - t) * (1 - t);
    transform().SetLocalPosition(restPosition_ + Vec3(0, -Rise * (1 - eased), 0));
    if (CanvasGroup* group = GetComponent<CanvasGroup>()) group->alpha = eased;
}

Routine PageTransition::Play()
{
    float t = 0;
    Apply(0);
    while (t < 1) {
        co_await NextFrame();
        t = std::min(1.0f, t + Time().unscaledDeltaTime / Duration);
        Apply(t);
    }
    playing_ = false;
}

}  // namespace nr
