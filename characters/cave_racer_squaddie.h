#pragma once
// A companion ship of the cave racer: once the racer exists it hovers and wobbles in slow sine
// waves around its place, five seconds after the run starts it flies off to its hiding place,
// and it comes back to escort the racer of each new life.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/io/fields.h"
#include "platform/game_event.h"

namespace nr {

class CaveRacer;

class CaveRacerSquaddie : public Behaviour
{
    NR_COMPONENT(CaveRacerSquaddie, Behaviour)
public:
    float FollowSpeed = 2;  // rate of the wobble
    Vec3 HidingPlace{0};    // where the ship goes after the start

    static void Describe(Fields<CaveRacerSquaddie>& f)
    {
        f.Add("FollowSpeed", &CaveRacerSquaddie::FollowSpeed);
        f.Add("HidingPlace", &CaveRacerSquaddie::HidingPlace);
    }

    // Seconds after the start of a run before the squad leaves.
    static constexpr float kEvacDelay = 5;
    // Fraction per second of the way left that a leaving or returning ship covers.
    static constexpr float kTravelRate = 0.2f;
    // Close enough to a destination to stop heading for it.
    static constexpr float kArrived = 0.1f;

    CaveRacer* Target() const { return _target.Get(); }

    virtual void OnGameEvent(const GameEvent& e);
    void Start() override;
    void Update() override;
    virtual void Patrol();
    virtual Routine SquadEvac(float delay);
    virtual Routine SquadCome(float delay);
    virtual void Initialize();
    virtual Routine SetupSquaddies();
    virtual void GameStart();
    void OnEnable() override;
    void OnDisable() override;

protected:
    Ref<CaveRacer> _target;
    Vec3 _newPosition{0};
    Vec3 _initialPosition{0};
    float initialDifference = 0;      // angular frequency of the vertical wobble (its own z)
    float followSpeedDifference = 0;  // random delay before it takes up its racer
    bool _patrolling = true;

private:
    // Heads for a place each frame until it is there.
    Routine TravelTo(Vec3 destination);

    GameEventSubscription _events;
    RoutineHandle _travel;
    bool _hasLeft = false;
};

}  // namespace nr
