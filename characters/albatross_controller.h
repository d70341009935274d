#pragma once
// AlbatrossController: the free mover the player steers in the cliffs. On top of the left and
// right movement it bobs up and down on a sine wave around its starting height and tilts its
// body towards the direction of travel, following the smoothed input.

#include "characters/free_left_to_right_movement.h"
#include "engine/core/object.h"

namespace nr {

class AlbatrossController : public FreeLeftToRightMovement
{
    NR_COMPONENT(AlbatrossController, FreeLeftToRightMovement)
public:
    Ref<GameObject> AlbatrossBody;        // the body that tilts; none: no tilt
    float MaximumAlbatrossRotation = 45;  // degrees at full input

    static void Describe(Fields<AlbatrossController>& f)
    {
        f.Add("AlbatrossBody", &AlbatrossController::AlbatrossBody);
        f.Add("MaximumAlbatrossRotation", &AlbatrossController::MaximumAlbatrossRotation);
    }

    void Start() override;
    void Update() override;

    virtual void HandleAlbatrossMovement();

    Vec3 OriginalPosition() const { return _originalPosition; }
    float Phase() const { return _randomVariation; }

protected:
    float Frequency = 2;  // radians per second
    Vec3 _originalPosition{0};
    float _randomVariation = 0;  // seconds, keeps several albatrosses out of step
};

}  // namespace nr
