#include "content/lagoon_creatures.h"

#include <cmath>
#include "characters/playable_character.h"
#include "core/game_manager.h"
#include "core/level_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/animator.h"
#include "platform/effect_pools.h"
#include "platform/object_bounds.h"

namespace nr {

// ============================================================================
// Fish
// ============================================================================

void FishKill::Start()
{
    animator = GetComponent<Animator>();
}

// Every activation is a fresh fish: alive, calling, and killable once.
void FishKill::OnEnable()
{
    audioSource = GetComponent<AudioSource>();
    boolHit = true;
    if (Animator* a = GetComponent<Animator>()) SetBoolIfExists(a, "isFishDead", false);
    StartRoutine(Zap());
}

Routine FishKill::Zap()
{
    for (;;) {
        co_await Seconds(kCallEvery);
        if (AudioSource* call = audioSource.Get()) call->Play();
    }
}

void FishKill::OnTriggerEnter2D(Component& other)
{
    if (!other.gameObject().CompareTag("Flame")) return;
    if (LevelManager* level = LevelManager::TryInstance()) level->StartPointPlus();
    if (boolHit) {
        SetBoolIfExists(animator.Get(), "isFishDead", true);
        if (GameManager* game = GameManager::TryInstance()) game->SetPointsKill(killPoint);
        StartRoutine(Sink());
    }
    boolHit = false;
}

Routine FishKill::Sink()
{
    for (;;) {
        Transform& t = transform();
        t.SetLocalPosition(t.LocalPosition() - t.Up() * (Time().deltaTime * kSinkSpeed));
        co_await NextFrame();
    }
}

// ============================================================================
// Leaps
// ============================================================================

void FishLeap::OnEnable()
{
    _pooled = GetComponent<PooledObject>();
    if (PooledObject* pooled = _pooled.Get())
        _spawned = pooled->SubscribeSpawnComplete([this] { Begin(); });
    Begin();
}

void FishLeap::OnDisable()
{
    if (PooledObject* pooled = _pooled.Get()) pooled->UnsubscribeSpawnComplete(_spawned);
    _spawned = 0;
}

// Fish spawned together do not leap in step.
void FishLeap::Begin()
{
    _baseY = transform().Position().y;
    _time = Rng().Range(0.0f, LeapTime);
    Update();
}

float FishLeap::HeightAt(float fraction, float height)
{
    return height * std::sin(glm::pi<float>() * fraction);
}

float FishLeap::TiltAt(float fraction, float tilt)
{
    // The fish faces left: a nose up is a turn clockwise.
    return -tilt * std::cos(glm::pi<float>() * fraction);
}

void FishLeap::Update()
{
    const FishKill* fish = GetComponent<FishKill>();
    if (fish && !fish->boolHit) return;  // done for: it sinks instead
    if (LeapTime <= 0) return;
    _time += Time().deltaTime;
    const float fraction = std::fmod(_time, LeapTime) / LeapTime;
    Transform& t = transform();
    const Vec3 at = t.Position();
    t.SetPosition({at.x, _baseY + HeightAt(fraction, LeapHeight), at.z});
    t.SetRotation(EulerToQuat({0, 0, TiltAt(fraction, Tilt)}));
}

// ============================================================================
// Shark
// ============================================================================

void Watershark::Awake()
{
    // The blast's copies are made with the level, not in the frame of the hit.
    WarmEffect(Explosion);
}

// A pooled shark wakes in the middle of a run, when it is first spawned.
void Watershark::Prepare()
{
    WarmEffect(Explosion);
}

void Watershark::OnTriggerEnter2D(Component& other)
{
    GameObject& toucher = other.gameObject();
    if (!toucher.GetComponent<PlayableCharacter>() || !toucher.CompareTag("Player")) return;
    if (!gameObject().ActiveInHierarchy()) return;  // two of its colliders in one step
    const Box bounds = BoundsOf(gameObject(), BoundsKind::Renderer);
    if (!Explosion.IsEmpty()) {
        if (GameObject* blast = SpawnEffect(Explosion, Vec3(0), kIdentityRotation)) {
            blast->transform().SetPosition({bounds.Min().x, bounds.center.y, 0});
            SetBoolIfExists(blast->GetComponent<Animator>(), "Explode", true);
        }
    }
    gameObject().SetActive(false);
}

}  // namespace nr
