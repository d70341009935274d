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
    if (Positions.size() != Targets.size() || Sizes.size() != Targets.size())
        log::Warning("LargeHud on '{}': {} targets, {} positions, {} sizes", gameObject().name,
                     Targets.size(), Positions.size(), Sizes.size());
    scaler->sizeMultiplier = Scale;
    for (size_t i = 0; i < Targets.size(); ++i) {
        RectTransform* rect = Targets[i].Get();
        if (!rect) continue;
        if (i < Positions.size()) rect->anchoredPosition = Positions[i];
        if (i < Sizes.size()) rect->sizeDelta = Sizes[i];
    }
}

}  // namespace nr
