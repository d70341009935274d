/*
 * Layers grace, steering visuals, barrel roll and death effects over Rocket's own movement. A tap
 * sets _boosting and, when it starts the run, also records the height and deadline that the
 * physics step later checks to hold the racer in its band. Each frame the body's vertical speed
 * becomes a pitch on the container and a bank on the model, while _boosting sizes the flames. The
 * trigger routine and the bank share just the _barrelRolling flag. Start, Update, FixedUpdate and
 * Die all pass on to Rocket, so its part must stay in each override.
 */
#include "characters/cave_racer.h"

#include <algorithm>
#include <cmath>

#include "core/game_manager.h"
#include "core/level_camera.h"
#include "core/level_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/particle_system.h"
#include "platform/body_adapter.h"
#include "platform/effect_pools.h"
#include "platform/vibration.h"

namespace nr {

namespace {
using GameStatus = GameManager::GameStatus;

constexpr Color kAimColor{1, 0.8f, 0.2f, 1};

// With no GameManager the run counts as not yet started, so the grace stays off and a tap takes
// the starting branch.
GameStatus CurrentStatus()
{
    const GameManager* game = GameManager::TryInstance();
    return game ? game->Status : GameStatus::BeforeGameStart;
}

float PlaySeconds()
{
    const GameManager* game = GameManager::TryInstance();
    return game ? game->timer : 0.0f;
}
}  // namespace

// ============================================================================
// Life cycle and frame
// ============================================================================

void CaveRacer::Start()
{
    Rocket::Start();
    _thrustSound = GetComponent<AudioSource>();
    // The explosion is made with the racer, not in the frame it dies.
    if (!Explosion.IsEmpty()) WarmEffect(Explosion);
    GameObject* model = ActualRocket.Get();
    if (!model) return;
    // Easing begins at the model's authored angles. Just x changes afterwards, so the authored y
    // and z survive each write back to the model.
    _newAngle = model->transform().LocalEulerAngles();
    _animator = model->GetComponent<Animator>();
}

void CaveRacer::Update()
{
    Rocket::Update();
    HandleOrientation();
    HandleReactors();
}

void CaveRacer::FixedUpdate()
{
    // The base step goes first, so the clamp corrects the position and velocity it leaves behind.
    Rocket::FixedUpdate();
    KeepInGrace();
}

// ============================================================================
// Grace
// ============================================================================

bool CaveRacer::InGrace() const
{
    // A negative deadline means no tap has set one yet.
    return _graceUntil >= 0 && CurrentStatus() == GameStatus::GameInProgress &&
           PlaySeconds() < _graceUntil;
}

// The racer skims along the edge of the band instead of leaving it: held there, its speed out
// of the band taken away.
void CaveRacer::KeepInGrace()
{
    if (!InGrace()) return;
    BodyAdapter* body = Body();
    if (!body) return;
    Transform& t = transform();
    Vec3 p = t.Position();
    const float offset = p.y - _hangingHeight;
    if (std::abs(offset) <= GraceHeight) return;
    p.y = _hangingHeight + std::clamp(offset, -GraceHeight, GraceHeight);
    t.SetPosition(p);
    Vec3 v = body->Velocity();
    // Equal signs mean the racer is moving away from the hanging height. At offset 3, a speed of 4
    // is zeroed, while -4 is kept so it can come back.
    if (v.y * offset > 0) v.y = 0;
    body->SetVelocity(v);
}

// ============================================================================
// Controls
// ============================================================================

void CaveRacer::MainActionStart()
{
    // Read once, before LevelStart can change it, so the starting tap runs one branch.
    const GameStatus status = CurrentStatus();
    if (status == GameStatus::BeforeGameStart) {
        // The first tap of the level starts the run, already boosting.
        if (LevelManager* level = LevelManager::TryInstance()) level->LevelStart();
        _boosting = true;
        _hangingHeight = transform().Position().y;
        // The clock is read after LevelStart, so the deadline counts from whatever time that call
        // leaves. Later taps don't extend it.
        _graceUntil = PlaySeconds() + GraceSeconds;
    } else if (status == GameStatus::GameInProgress) {
        _boosting = true;
    } else {
        return;
    }
    if (AudioSource* sound = _thrustSound.Get()) sound->Play();
}

// ============================================================================
// Model
// ============================================================================

void CaveRacer::HandleOrientation()
{
    const BodyAdapter* body = Body();
    const float vy = body ? body->Velocity().y : 0.0f;
    const float dt = Time().deltaTime;
    const Vec3 p = transform().Position();
    // The constant forward part keeps the pitch below 90 degrees either way: a vertical speed of 6
    // gives (5, 1.6), about 18 degrees up.
    const Vec3 heading{5, 0.8f * vy / 3, 0};
    debug::DrawLine(p, p + heading, kAimColor);

    if (GameObject* container = RocketContainer.Get()) {
        const Quat pitch = EulerToQuat({0, 0, glm::degrees(std::atan2(heading.y, heading.x))});
        Transform& t = container->transform();
        // Clamping the fraction makes a long frame land on the target instead of overshooting.
        t.SetRotation(glm::slerp(t.Rotation(), pitch, Clamp01(dt * _verticalRotationSpeed)));
    }
    _horizontalRotationTarget = vy * kBankPerSpeed;
    // Angles add up as plain degrees, without wrapping: at vertical speed 4 the target goes from
    // 12 to 372, and easing there spins the model once. When the flag drops, the target returns to
    // 12 and the model turns back.
    if (_barrelRolling) _horizontalRotationTarget += 360;
    _newAngle.x +=
        (_horizontalRotationTarget - _newAngle.x) * Clamp01(dt * _horizontalRotationSpeed);
    if (GameObject* model = ActualRocket.Get()) model->transform().SetLocalEulerAngles(_newAngle);
}

void CaveRacer::HandleReactors()
{
    const float size = _boosting ? kBoostFlameSize : kIdleFlameSize;
    if (ParticleSystem* left = ReactorLeft.Get()) left->SetStartSize(size);
    if (ParticleSystem* right = ReactorRight.Get()) right->SetStartSize(size);
}

// ============================================================================
// Barrel roll
// ============================================================================

void CaveRacer::TriggerEnter(GameObject& /*other*/)
{
    if (!_barrelRolling) StartRoutine(BarrelRoll(1));
}

// The flag rises after the delay, which doesn't count toward the roll's length. It stays up across
// frames until their summed time reaches kBarrelRollSeconds, long enough at this easing rate for
// the turn to be all but complete.
Routine CaveRacer::BarrelRoll(float delay)
{
    float elapsed = 0;
    co_await Seconds(delay);
    while (elapsed < kBarrelRollSeconds) {
        _barrelRolling = true;
        elapsed += Time().deltaTime;
        co_await NextFrame();
    }
    _barrelRolling = false;
}

// ============================================================================
// Death
// ============================================================================

// Two walls touched in one step kill the racer twice: it explodes, shakes and buzzes once.
void CaveRacer::Die()
{
    if (_exploded) return;
    _exploded = true;
    if (!Explosion.IsEmpty()) SpawnEffect(Explosion, transform().Position(), kIdentityRotation);
    if (Camera* view = Camera::Main())
        if (LevelCamera* camera = view->GetComponent<LevelCamera>())
            camera->Shake(DeathShakeVector);
    if (Vibration::Enabled()) Vibration::Buzz(Vibration::kShortBuzzMs);
    // The base runs last, so the explosion uses the position held before Rocket handles the death.
    Rocket::Die();
}

}  // namespace nr
