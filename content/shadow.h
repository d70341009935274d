#pragma once
// Shadow: a drop shadow under an object that jumps or flies. A copy of ShadowPrefab, made a
// child of the object, lies on the ground straight below it, slides sideways and shrinks as
// the object rises, and disappears when there is no ground within reach.
//
//   {"type": "Shadow", "ShadowPrefab": "hills/RiderShadow", "GroundMask": ["Ground"]}

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"
#include "engine/io/template_ref.h"

namespace nr {

class Collider2D;
class Renderer;

class Shadow : public Behaviour
{
    NR_COMPONENT(Shadow, Behaviour)
public:
    TemplateRef ShadowPrefab;
    LayerMask GroundMask{0};  // what counts as ground; empty: nothing, the shadow never shows
    Vec3 ShadowOffset{0};     // added to the ground point
    // The height at which the shadow has slid ShadowMaxHorizontalDistance sideways.
    float MaximumVerticalDistance = 10;
    float ShadowMaxHorizontalDistance = -3;  // negative: to the left

    static void Describe(Fields<Shadow>& f);

    GameObject* ShadowObject() const { return _shadow.Get(); }

    void Start() override;
    virtual void Initialize();
    void Update() override;

protected:
    // Height of the object's bottom above the shadow, negated (0 when resting on the ground).
    float HeightBelow(float shadowY) const;
    void ShowShadow(bool shown);

    float _rayLength = 10;
    Ref<GameObject> _shadow;
    Ref<Renderer> _shadowRenderer;
    Ref<Collider2D> _boxCollider;
    Vec3 _initialScale{1};
    Vec3 _shadowOffsetBasedOnHeight{0};
};

}  // namespace nr
