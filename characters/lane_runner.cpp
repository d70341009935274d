#include "characters/lane_runner.h"

#include <cfloat>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "platform/effect_pools.h"

namespace nr {

void LaneRunner::Describe(Fields<LaneRunner>& f)
{
    f.Add("LaneWidth", &LaneRunner::LaneWidth);
    f.Add("NumberOfLanes", &LaneRunner::NumberOfLanes);
    f.Add("ChangingLaneSpeed", &LaneRunner::ChangingLaneSpeed);
    f.Add("Explosion", &LaneRunner::Explosion);
}

int32_t StartingLane(int32_t numberOfLanes)
{
    return numberOfLanes / 2 + (numberOfLanes % 2 != 0 ? 1 : 0);
}

// ============================================================================
// Life cycle and frame
// ============================================================================

void LaneRunner::Initialize()
{
    PlayableCharacter::Initialize();
    _currentLane = StartingLane(NumberOfLanes);
    // The explosion's copies are made with the character rather than at its death.
    WarmEffect(Explosion);
}

void LaneRunner::OnEnable()
{
    audioSource = GetComponent<AudioSource>();
}

// No ground to measure and no drift home: the runner stays on its road, in its lane.
void LaneRunner::Update()
{
    UpdateAnimator();
    CheckDeathConditions();
}

void LaneRunner::Die()
{
    LeaveEffectAtCentre(Explosion);
    PlayableCharacter::Die();
}

// ============================================================================
// Lane changes
// ============================================================================

void LaneRunner::PlayLaneSound()
{
    if (AudioSource* sound = audioSource.Get()) sound->Play();
}

// The sound answers every press, a refused one too.
void LaneRunner::LeftStart()
{
    PlayLaneSound();
    if (_currentLane < 2 || _isMoving) return;
    ChangeLane(1, _currentLane - 1);
}

void LaneRunner::RightStart()
{
    PlayLaneSound();
    if (_currentLane == NumberOfLanes || _isMoving) return;
    ChangeLane(-1, _currentLane + 1);
}

void LaneRunner::ChangeLane(float direction, int32_t lane)
{
    const Vec3 destination = transform().Position() + Vec3(0, 0, direction * LaneWidth);
    StartRoutine(MoveTo(destination, ChangingLaneSpeed));
    _currentLane = lane;
}

// Its first step runs inside StartRoutine, so a second press in the same frame is refused.
Routine LaneRunner::MoveTo(Vec3 destination, float movementDuration)
{
    float elapsed = 0;
    const Vec3 start = transform().Position();
    _isMoving = true;
    const auto remainingTo = [&] {
        const Vec3 d = transform().Position() - destination;
        return glm::dot(d, d);
    };
    float remaining = remainingTo();
    while (remaining > FLT_TRUE_MIN) {
        elapsed += Time().deltaTime;
        // A zero duration arrives at once instead of dividing by zero.
        const float fraction = movementDuration > 0 ? elapsed / movementDuration : 1.0f;
        transform().SetPosition(glm::mix(start, destination, glm::clamp(fraction, 0.0f, 1.0f)));
        remaining = remainingTo();
        co_await NextFrame();
    }
    _isMoving = false;
}

}  // namespace nr
