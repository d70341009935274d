#include "characters/rocket.h"

#include "engine/core/engine.h"
#include "platform/body_adapter.h"

namespace nr {

void Rocket::Update()
{
    ComputeDistanceToTheGround();
    UpdateAnimator();
    ResetPosition();
    CheckDeathConditions();
    Fly();
}

// A force for the frame's time: a held second lifts the same at any frame rate.
void Rocket::Fly()
{
    if (!_boosting) return;
    if (BodyAdapter* body = Body()) body->AddForce({0, FlyForce, 0});
}

// The cap holds for the whole velocity, its horizontal part included.
void Rocket::FixedUpdate()
{
    BodyAdapter* body = Body();
    if (!body) return;
    const Vec3 v = body->Velocity();
    const float speed = glm::length(v);
    if (speed > MaximumVelocity) body->SetVelocity(v / speed * MaximumVelocity);
}

void Rocket::MainActionStart()
{
    _boosting = true;
}

void Rocket::MainActionEnd()
{
    _boosting = false;
}

}  // namespace nr
