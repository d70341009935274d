/*
 * Resizes a backing's width to its label's preferred width plus padding, measuring only when the
 * text differs from the last fit.
 */
#include "engine/ui/fit_to_text.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace nr {

void FitToText::LateUpdate()
{
    Text* label = Label.Get();
    auto* rect = GetComponent<RectTransform>();
    if (!label || !rect) return;
    // Without fittedOnce_, a label that starts empty would equal the initial fitted_ and never
    // collapse its backing.
    if (fittedOnce_ && label->text == fitted_) return;
    fitted_ = label->text;
    fittedOnce_ = true;
    // An empty label leaves no chip behind.
    const float words = label->text.empty() ? 0 : label->PreferredSize().x;
    const float width = label->text.empty() ? 0 : std::max(MinimumWidth, words + 2 * Padding);
    rect->SetSizeWithCurrentAnchors(0, width);
}

}  // namespace nr
