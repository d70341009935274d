#pragma once
// LevelCamera: what characters need from the level's camera behaviour, which lives in a folder
// above them. The camera behaviour implements it; a character finds it on the main camera.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace nr {

class GameObject;

class LevelCamera : public Behaviour
{
    NR_COMPONENT(LevelCamera, Behaviour)

public:
    // (intensity, duration, decay per second); replaces a running shake.
    virtual void Shake(const Vec3& shakeParameters) = 0;
    // The camera follows this object from now on (null: the first live character again).
    virtual void SetTargetOverride(GameObject* target) = 0;
};

}  // namespace nr
