#include "content/lagoon_creatures.h"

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
// Shark
// ============================================================================

void Watershark::Awake()
{
    // The blast's copies are made with the level, not in the frame of the hit.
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
