#include "content/pickable_object.h"

#include "characters/playable_character.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "platform/effect_pools.h"

namespace nr {

void PickableObject::Awake()
{
    // The effect's copies are made now rather than at the first pick, in the middle of a run.
    WarmEffect(PickEffect);
}

// A pooled pickable wakes when it is first spawned, in the middle of a run: its effect is
// made when the pool builds it instead.
void PickableObject::Prepare()
{
    WarmEffect(PickEffect);
}

void PickableObject::Start()
{
    audioSource = GetComponent<AudioSource>();
}

void PickableObject::OnTriggerEnter2D(Component& other)
{
    TriggerEnter(other.gameObject());
}

// Only the 3D path sounds; it sounds for any contact, character or not.
void PickableObject::OnTriggerEnter(Component& other)
{
    StartRoutine(PlaySound());
    TriggerEnter(other.gameObject());
}

Routine PickableObject::PlaySound()
{
    co_await Seconds(0.01);
    if (AudioSource* source = audioSource.Get()) source->Play();
}

void PickableObject::TriggerEnter(GameObject& collidingObject)
{
    if (!collidingObject.GetComponent<PlayableCharacter>()) return;
    // A character touching with two colliders in one step picks it once.
    if (!gameObject().ActiveInHierarchy()) return;
    const Transform& t = transform();
    if (!PickEffect.IsEmpty()) SpawnEffect(PickEffect, t.Position(), t.Rotation());
    if (LevelManager* level = LevelManager::TryInstance()) level->StartPointPlus();
    ObjectPicked();
    gameObject().SetActive(false);
}

void Coin::ObjectPicked()
{
    if (GameManager* game = GameManager::TryInstance())
        game->AddPoints(static_cast<float>(PointsToAdd));
}

void SpeedBonus::ObjectPicked()
{
    if (LevelManager* level = LevelManager::TryInstance())
        level->TemporarilyMultiplySpeed(SpeedFactor, EffectDuration);
}

}  // namespace nr
