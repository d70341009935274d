/*
 * Two game events drive the ship. When the characters are instantiated, it picks the first one as
 * its racer after a short random wait, and flies home if it had left; when the game starts, it
 * leaves after a delay. Both flights share one routine handle, so a new one replaces the old,
 * while Update adds the hover as long as a racer is held.
 */
#include "characters/cave_racer_squaddie.h"

#include "characters/cave_racer.h"
#include "core/level_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace nr {

void CaveRacerSquaddie::OnEnable()
{
    _events.Listen([this](const GameEvent& e) { OnGameEvent(e); });
}

void CaveRacerSquaddie::OnDisable()
{
    _events.Stop();
}

void CaveRacerSquaddie::OnGameEvent(const GameEvent& e)
{
    if (e.EventName == "PlayableCharactersInstantiated")
        Initialize();
    else if (e.EventName == "GameStart")
        GameStart();
}

void CaveRacerSquaddie::Start()
{
    _initialPosition = transform().Position();
}

void CaveRacerSquaddie::Initialize()
{
    StartRoutine(SetupSquaddies());
    // A new life: the squad that left comes back to its places around the new racer.
    if (_hasLeft) {
        // Ends a flight still under way, or two routines would pull the ship toward different
        // places.
        StopRoutine(_travel);
        _travel = StartRoutine(SquadCome(0));
    }
}

Routine CaveRacerSquaddie::SetupSquaddies()
{
    followSpeedDifference = Rng().Range(0.1f, 1.0f);
    co_await Seconds(followSpeedDifference);
    // Drops the racer of the previous life, so the hover pauses if no new one is found.
    _target.Reset();
    if (const LevelManager* level = LevelManager::TryInstance())
        if (!level->CurrentPlayableCharacters.empty())
            if (LevelCharacter* first = level->CurrentPlayableCharacters.front().Get())
                _target = first->GetComponent<CaveRacer>();
    // Depth serves as the frequency, so ships at different depths wobble out of step; at z = 0 the
    // sine stays 0 and there is no vertical wobble.
    initialDifference = transform().Position().z;
}

void CaveRacerSquaddie::GameStart()
{
    StopRoutine(_travel);
    _travel = StartRoutine(SquadEvac(kEvacDelay));
}

void CaveRacerSquaddie::Update()
{
    if (!_target.Get()) return;
    Patrol();
}

void CaveRacerSquaddie::Patrol()
{
    if (!_patrolling) return;
    const Vec3 p = transform().Position();
    const float t = static_cast<float>(Time().time);
    _newPosition = p + Vec3(0, 1, 0) * std::sin(t * initialDifference) +
                   Vec3(1, 0, 0) * std::sin(t) * FollowSpeed / 10.0f;
    transform().SetPosition(glm::mix(p, _newPosition, Time().deltaTime * FollowSpeed));
}

Routine CaveRacerSquaddie::SquadEvac(float delay)
{
    co_await Seconds(delay);
    // Set on departure, not on arrival, so a new life that begins mid-flight still calls the ship
    // back.
    _hasLeft = true;
    co_await TravelTo(HidingPlace);
}

Routine CaveRacerSquaddie::SquadCome(float delay)
{
    co_await Seconds(delay);
    co_await TravelTo(_initialPosition);
    _hasLeft = false;
}

Routine CaveRacerSquaddie::TravelTo(Vec3 destination)
{
    // Each step covers a share of what is left, so the ship slows as it nears and needs the 0.1
    // margin to finish. From 10 units away that takes about 23 seconds, leaving the hover aside.
    while (glm::distance(transform().Position(), destination) > kArrived) {
        const Vec3 p = transform().Position();
        transform().SetPosition(glm::mix(p, destination, Time().deltaTime * kTravelRate));
        co_await NextFrame();
    }
}

}  // namespace nr
