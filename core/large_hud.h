#pragma once
// LargeHud: the HUD drawn larger for players who asked for it. On the HUD's canvas it scales
// the whole canvas by Scale and moves the parts of the top bar that would run into each other
// on the narrower canvas to the places given: the i-th target takes the i-th anchor (its
// anchorMin and anchorMax), pivot, position and size. Without the option it changes nothing.
//
//   {"type": "LargeHud", "Scale": 1.25, "Targets": [{"ref": "Canvas/Multiplier",
//    "component": "RectTransform"}], "Anchors": [[0, 1]], "Pivots": [[0, 1]],
//    "Positions": [[40, -96]], "Sizes": [[140, 60]]}

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"
#include "engine/ui/rect_transform.h"

namespace nr {

class LargeHud : public Behaviour
{
    NR_COMPONENT(LargeHud, Behaviour)
public:
    float Scale = 1.25f;
    std::vector<Ref<RectTransform>> Targets;
    std::vector<Vec2> Anchors;
    std::vector<Vec2> Pivots;
    std::vector<Vec2> Positions;  // anchored positions in the large layout
    std::vector<Vec2> Sizes;      // size deltas in the large layout

    static void Describe(Fields<LargeHud>& f)
    {
        f.Add("Scale", &LargeHud::Scale);
        f.Add("Targets", &LargeHud::Targets);
        f.Add("Anchors", &LargeHud::Anchors);
        f.Add("Pivots", &LargeHud::Pivots);
        f.Add("Positions", &LargeHud::Positions);
        f.Add("Sizes", &LargeHud::Sizes);
    }

    // Before anything in the scene lays itself out or starts.
    void Awake() override;
};

}  // namespace nr
