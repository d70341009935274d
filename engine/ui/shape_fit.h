#pragma once
// ShapeFit: grows a centred popup (a pause screen, a game-over screen) on a screen whose shape
// is far from its canvas's design shape. A canvas that expands to the window keeps its edge
// layout (the top bar, the corners) at any shape, but a panel made for 16:9 is then drawn at
// the expanded canvas's small scale: on a phone held upright a pause panel would take a third
// of the width. ShapeFit scales its object by what a width/height blend would have given, as
// far as the content's box (designSize, canvas units) still fits the canvas by `fit` of each
// side. On the design shape, or under a canvas that does not expand, it leaves the scale at 1.
//
//   {"type": "ShapeFit", "designSize": [960, 760]}

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace nr {

class ShapeFit : public Behaviour
{
    NR_COMPONENT(ShapeFit, Behaviour)
public:
    Vec2 designSize{0, 0};  // the box the content takes at scale 1
    float fit = 0.94f;      // at most this share of the canvas' width and height

    static void Describe(Fields<ShapeFit>& f)
    {
        f.Add("designSize", &ShapeFit::designSize);
        f.Add("fit", &ShapeFit::fit);
    }

    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }  // the window can change shape at any time

    // The scale for the present screen: 1 or more.
    float Gain() const;

private:
    void Apply();
};

}  // namespace nr
