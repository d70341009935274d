#pragma once
// LaneRunner: the runner that changes lanes. The level has a fixed number of parallel lanes one
// LaneWidth apart along z (lane 1 is the leftmost, at the largest z); a left or right press
// slides the character smoothly into the neighbouring lane, unless it is already in the outer
// lane or still sliding. It neither jumps nor measures the ground, and leaves an explosion
// where it dies.

#include <cstdint>
#include <string_view>

#include "characters/playable_character.h"
#include "engine/core/object.h"
#include "engine/io/template_ref.h"

namespace nr {

class AudioSource;

class LaneRunner : public PlayableCharacter
{
    NR_COMPONENT(LaneRunner, PlayableCharacter)
public:
    float LaneWidth = 3;
    int32_t NumberOfLanes = 3;
    float ChangingLaneSpeed = 1;  // seconds one lane change takes
    TemplateRef Explosion;        // made at the character's centre when it dies

    static void Describe(Fields<LaneRunner>& f);

    int32_t CurrentLane() const { return _currentLane; }
    bool IsChangingLane() const { return _isMoving; }
    std::string_view BotBrain() const override { return "lane changing"; }

    // ---- Engine hooks
    void OnEnable() override;
    void Update() override;

    void Initialize() override;
    void Die() override;
    void LeftStart() override;
    void RightStart() override;

    // Slides the object to the destination in the given seconds of game time.
    Routine MoveTo(Vec3 destination, float movementDuration);

protected:
    // Starts a change towards z + direction × LaneWidth into the given lane.
    void ChangeLane(float direction, int32_t lane);
    void PlayLaneSound();

    int32_t _currentLane = 1;
    bool _isMoving = false;

private:
    Ref<AudioSource> audioSource;
};

// The lane a character starts in: the middle one of an odd count, the left of the two middle
// ones of an even count.
int32_t StartingLane(int32_t numberOfLanes);

}  // namespace nr
