#pragma once
// AlbatrossNPC: a companion albatross that bobs up and down on a sine wave around the height
// it started at. Only its height is driven; whatever else moves it keeps x and z.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"

namespace nr {

class AlbatrossNPC : public Behaviour
{
    NR_COMPONENT(AlbatrossNPC, Behaviour)
public:
    float Amplitude = 2;  // half the height of the bob
    float Frequency = 2;  // radians per second

    static void Describe(Fields<AlbatrossNPC>& f)
    {
        f.Add("Amplitude", &AlbatrossNPC::Amplitude);
        f.Add("Frequency", &AlbatrossNPC::Frequency);
    }

    void Start() override;
    void Update() override;
    virtual void HandleAlbatrossMovement();

    Vec3 OriginalPosition() const { return _originalPosition; }
    float Phase() const { return _randomVariation; }

protected:
    Vec3 _newPosition{0};
    Vec3 _originalPosition{0};
    float _randomVariation = 0;  // seconds
};

}  // namespace nr
