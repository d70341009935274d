/*
 * Applies the large layout once, in Awake, overwriting the scaler's multiplier and then each
 * target's rectangle from lists matched by index. The old values are not kept, so nothing here can
 * return to the normal layout.
 */
#include "core/large_hud.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "platform/accessibility.h"

namespace nr {

void LargeHud::Awake()
{
    if (!AccessibilityOptions::Current().largeHud) return;
    CanvasScaler* scaler = gameObject().GetComponent<CanvasScaler>();
    if (!scaler) {
        log::Warning("LargeHud on '{}' needs a CanvasScaler beside it", gameObject().name);
        return;
    }
    const size_t n = Targets.size();
    // A mismatch is reported but does not stop the layout: with 3 targets and 2 sizes, the third
    // target keeps its own size.
    if (Anchors.size() != n || Pivots.size() != n || Positions.size() != n || Sizes.size() != n)
        log::Warning("LargeHud on '{}': {} targets, {} anchors, {} pivots, {} positions, {} sizes",
                     gameObject().name, n, Anchors.size(), Pivots.size(), Positions.size(),
                     Sizes.size());
    scaler->sizeMultiplier = Scale;
    for (size_t i = 0; i < Targets.size(); ++i) {
        RectTransform* rect = Targets[i].Get();
        // Skipping an empty target leaves the later ones paired with their own entries.
        if (!rect) continue;
        if (i < Anchors.size()) rect->anchorMin = rect->anchorMax = Anchors[i];
        if (i < Pivots.size()) rect->pivot = Pivots[i];
        if (i < Positions.size()) rect->anchoredPosition = Positions[i];
        if (i < Sizes.size()) rect->sizeDelta = Sizes[i];
    }
}

}  // namespace nr
