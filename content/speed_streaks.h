#pragma once
// SpeedStreaks: lets a particle emitter show how fast the level runs. Its particles leave at
// the level speed (so they hang in the air the ground rushes past), and the faster the level,
// the more of them: none below SpeedForNone, FullRate per second from SpeedForFull on.
//
//   {"type": "SpeedStreaks", "SpeedForNone": 14, "SpeedForFull": 28, "FullRate": 70}

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"

namespace nr {

class ParticleSystem;

class SpeedStreaks : public Behaviour
{
    NR_COMPONENT(SpeedStreaks, Behaviour)
public:
    float SpeedForNone = 14;
    float SpeedForFull = 28;
    float FullRate = 60;          // particles per second at full speed
    float SpeedFactor = 1;        // particle speed as a share of the level speed
    float SpeedVariation = 0.1f;  // +- this share

    static void Describe(Fields<SpeedStreaks>& f);

    void Awake() override;
    void Update() override;

private:
    Ref<ParticleSystem> _particles;
};

}  // namespace nr
