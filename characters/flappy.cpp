#include "characters/flappy.h"

#include "core/game_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/animator.h"
#include "platform/body_adapter.h"

namespace nr {

namespace {

bool GameInProgress()
{
    const GameManager* game = GameManager::TryInstance();
    return game && game->Status == GameManager::GameStatus::GameInProgress;
}

}  // namespace

// ============================================================================
// Life cycle and frame
// ============================================================================

// Hangs where the level placed it until the game starts.
void Flappy::Awake()
{
    PlayableCharacter::Awake();
    if (BodyAdapter* body = Body()) body->SetKinematic(true);
}

void Flappy::OnEnable()
{
    FindFlapSound();
    _events.Listen([this](const GameEvent& event) { OnGameEvent(event); });
    StartRoutine(ResetRotation());
}

void Flappy::OnDisable()
{
    _events.Stop();
}

// The animator sees the flap made since the last frame routine, for exactly one routine.
void Flappy::Update()
{
    if (StartHoverSeconds > 0 && GameInProgress() && !HoldsOnAtStart())
        if (BodyAdapter* body = Body(); body && body->IsKinematic()) body->SetKinematic(false);
    UpdateAnimator();
    if (_jumping) {
        PlayFlapSound();
        _jumping = false;
    }
    ResetPosition();
    CheckDeathConditions();
    ComputeDistanceToTheGround();
}

void Flappy::UpdateAllSkelvoAnimators()
{
    PlayableCharacter::UpdateAllSkelvoAnimators();
    SetBoolIfExists(GetAnimator(), "Jumping", _jumping);
}

void Flappy::FindFlapSound()
{
    _flapSound = GetComponent<AudioSource>();
}

void Flappy::PlayFlapSound()
{
    if (AudioSource* sound = _flapSound.Get()) sound->Play();
}

// ============================================================================
// Flapping and the start
// ============================================================================

void Flappy::MainActionStart()
{
    if (!GameInProgress()) return;
    const double now = Time().time;
    // Game time sums frame times, so presses exactly one cooldown apart may differ from it by
    // a rounding error; that much early still counts as on time.
    constexpr double kRounding = 1e-6;
    if (now - _lastFlapTime + kRounding < CooldownBetweenFlaps) return;
    _lastFlapTime = now;
    _jumping = true;
    _flapped = true;
    if (BodyAdapter* body = Body()) {
        if (body->IsKinematic()) body->SetKinematic(false);  // the flap that ends the hover
        body->SetVelocity(FlapForce);
    }
}

bool Flappy::HoldsOnAtStart()
{
    if (StartHoverSeconds <= 0 || _flapped) return false;
    if (GameInProgress()) _hovered += Time().deltaTime;
    return _hovered < StartHoverSeconds;
}

void Flappy::OnGameEvent(const GameEvent& event)
{
    if (event.EventName == "GameStart") GameStart();
}

void Flappy::GameStart()
{
    if (StartHoverSeconds > 0 && !_flapped) return;  // the frame routine lets it go
    if (BodyAdapter* body = Body()) body->SetKinematic(false);
}

// ============================================================================
// Upright turn
// ============================================================================

Routine Flappy::ResetRotation()
{
    for (;;) {
        co_await Seconds(kUprightWait);
        Transform& t = transform();
        const Quat start = t.Rotation();
        float turned = 0;
        while (turned < kUprightTurn) {
            t.SetRotation(glm::slerp(start, kIdentityRotation, turned / kUprightTurn));
            co_await NextFrame();
            turned += Time().deltaTime;
        }
        t.SetRotation(kIdentityRotation);
    }
}

}  // namespace nr
