#pragma once
// Flappy: the tap-to-flap flyer. It hangs still until "GameStart" (or, given StartHoverSeconds,
// until the first flap or that much play later), then falls under gravity;
// each main-action press while the game is in progress replaces its velocity by FlapForce
// (at most one flap per CooldownBetweenFlaps). Every five seconds it turns itself back upright
// over one second, whatever physics did to its rotation.
//
// Built to be derived from: a flyer with another life (a fire-breathing one that dies on the
// ground) replaces the creation, frame and enable hooks and keeps the flap, the event handler
// and the disable hook.

#include "characters/playable_character.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "platform/game_event.h"

namespace nr {

class AudioSource;

class Flappy : public PlayableCharacter
{
    NR_COMPONENT(Flappy, PlayableCharacter)
public:
    // ---- Fields set in the scene
    Vec3 FlapForce{0, 0, 0};         // the velocity one flap gives (it replaces the current one)
    float CooldownBetweenFlaps = 0;  // seconds
    // Seconds of play the flyer keeps hanging after the start unless the player flaps first:
    // a flyer with nothing to rest on (one that dies on the ground) would otherwise be lost
    // before a newcomer has pressed anything. 0: it falls from the start.
    float StartHoverSeconds = 0;

    static void Describe(Fields<Flappy>& f)
    {
        f.Add("FlapForce", &Flappy::FlapForce);
        f.Add("CooldownBetweenFlaps", &Flappy::CooldownBetweenFlaps);
        f.Add("StartHoverSeconds", &Flappy::StartHoverSeconds);
    }

    // True from a flap until the next frame routine has shown it.
    bool IsJumping() const { return _jumping; }
    bool HasFlapped() const { return _flapped; }
    double LastFlapTime() const { return _lastFlapTime; }

    // ---- Engine hooks
    void Awake() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    std::string_view BotBrain() const override { return "flapping"; }
    void UpdateAllSkelvoAnimators() override;
    void MainActionStart() override;
    void MainActionEnd() override {}

    // ---- Operations added by flappers, in the order derived flyers override them
    virtual void OnGameEvent(const GameEvent& event);
    virtual void GameStart();

    // Rights the character after every five-second wait, over one second.
    Routine ResetRotation();

    // Seconds between the end of one upright turn and the start of the next, and its length.
    static constexpr double kUprightWait = 5;
    static constexpr float kUprightTurn = 1;

protected:
    // Finds the flap sound on the object (on every enable) and plays it, if it has one.
    void FindFlapSound();
    void PlayFlapSound();

    // Whether the start still holds it in the air: no flap yet in this life and less than
    // StartHoverSeconds of play gone. Counts the play time of the frame it is asked in.
    bool HoldsOnAtStart();

    bool _jumping = false;
    bool _flapped = false;     // a flap happened in this life
    float _hovered = 0;        // seconds of play spent hanging at the start
    double _lastFlapTime = 0;  // game time of the last flap
    GameEventSubscription _events;

private:
    Ref<AudioSource> _flapSound;
};

}  // namespace nr
