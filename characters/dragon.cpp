/*
 * Keeps the flap input of the base flyer but runs its own frame: hold or release the body, show
 * the flap, light or put out the flame, then explode if grounded. A flap reaches the frame through
 * the shared jumping flag, which Update uses up. Start runs the blink and the collision-free time
 * side by side for the same duration, and the end of a life goes through the level manager.
 */
#include "characters/dragon.h"

#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/animator.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "platform/accessibility.h"
#include "platform/body_adapter.h"
#include "platform/effect_pools.h"
#include "platform/object_bounds.h"
#include "platform/steady_tint.h"

namespace nr {

namespace {

// A missing game manager counts as not started, which keeps the dragon hanging.
bool BeforeGameStart()
{
    const GameManager* game = GameManager::TryInstance();
    return !game || game->Status == GameManager::GameStatus::BeforeGameStart;
}

}  // namespace

// ============================================================================
// Life cycle
// ============================================================================

// Hangs where the level placed it; the flame waits unlit.
void Dragon::Awake()
{
    PlayableCharacter::Awake();
    if (BodyAdapter* body = Body()) body->SetKinematic(true);
    if (GameObject* flame = Flame.Get()) {
        // The animator is fetched before the flame is switched off and kept for the later bursts.
        _flameAnimator = flame->GetComponent<Animator>();
        flame->SetActive(false);
    }
    WarmEffect(Explosion);
}

// Only its flap sound: the dragon follows the game's status itself and needs no upright turn.
void Dragon::OnEnable()
{
    FindFlapSound();
}

void Dragon::Start()
{
    PlayableCharacter::Start();
    // The level's first character is the one that blinks (the dragon itself in a one-dragon
    // level); a dragon on its own blinks itself.
    GameObject* blinking = &gameObject();
    if (const LevelManager* level = LevelManager::TryInstance()) {
        if (!level->CurrentPlayableCharacters.empty())
            if (LevelCharacter* first = level->CurrentPlayableCharacters.front().Get())
                blinking = &first->gameObject();
    }
    if (SpriteRenderer* sprite = blinking->GetComponentInChildren<SpriteRenderer>())
        StartRoutine(Flicker(sprite, StartInvulnerableDuration));
    DisableCollisions();
    Invoke([this] { EnableCollisions(); }, StartInvulnerableDuration);
}

Routine Dragon::Flicker(Ref<SpriteRenderer> sprite, double duration)
{
    // The sprite is looked up again after each wait, since it may be destroyed while the routine
    // sleeps.
    SpriteRenderer* s = sprite.Get();
    if (!s) co_return;
    const Color own = s->color;
    const double end = Time().time + duration;
    if (AccessibilityOptions::Current().reducedFlashing) {
        // Reduced flashing: one steady tint for the whole flicker.
        s->color = SteadyTintOf(own);
        co_await Seconds(duration);
        if (SpriteRenderer* live = sprite.Get()) live->color = own;
        co_return;
    }
    bool faded = false;
    while (Time().time < end) {
        faded = !faded;
        if (SpriteRenderer* live = sprite.Get()) live->color = faded ? kFlickerColor : own;
        co_await Seconds(kFlickerStep);
    }
    // The loop can end on either colour, so the sprite's own one is put back whatever the last
    // step was.
    if (SpriteRenderer* live = sprite.Get()) live->color = own;
}

// ============================================================================
// Frame
// ============================================================================

void Dragon::Update()
{
    if (BodyAdapter* body = Body()) {
        // The hover check adds the frame's time to its count, so it must be asked once per frame;
        // a second call would shorten the hover. Before the start it is not asked at all.
        const bool frozen = BeforeGameStart() || HoldsOnAtStart();
        if (body->IsKinematic() != frozen) body->SetKinematic(frozen);
    }
    UpdateAnimator();
    // The flag is cleared only after the animators are updated, so they still see the flap, and
    // one flap gives one sound and one burst.
    if (_jumping) {
        PlayFlapSound();
        LightFlame();
        _jumping = false;
    }
    if (GameObject* flame = Flame.Get())
        if (flame->ActiveSelf() && Time().time >= _flameOutAt) flame->SetActive(false);
    if (_grounded) {
        Explode();
        // A dragon handed over to be killed skips the rest of its frame.
        return;
    }
    ResetPosition();
    ComputeDistanceToTheGround();
}

void Dragon::UpdateAllSkelvoAnimators()
{
    Flappy::UpdateAllSkelvoAnimators();
    SetBoolIfExists(_flameAnimator.Get(), "Jumping", _jumping);
}

bool Dragon::FlameBurning() const
{
    const GameObject* flame = Flame.Get();
    return flame && flame->ActiveSelf();
}

void Dragon::LightFlame()
{
    GameObject* flame = Flame.Get();
    if (!flame) return;
    // A flap during a burst moves its end rather than adding to it: with 0.35 seconds, flaps at
    // 10.0 and 10.2 keep the flame lit until 10.55.
    _flameOutAt = Time().time + FlameBurst;
    flame->SetActive(true);
}

void Dragon::Explode()
{
    // The blast is placed from the visible bounds, one unit below their centre, not from the
    // object's own position.
    const Box bounds = BoundsOf(gameObject(), BoundsKind::Renderer);
    if (!Explosion.IsEmpty()) {
        GameObject* blast =
            SpawnEffect(Explosion, bounds.center + Vec3(0, -1, 0), kIdentityRotation);
        if (blast) SetBoolIfExists(blast->GetComponent<Animator>(), "Grounded", true);
    }
    if (LevelManager* level = LevelManager::TryInstance()) level->KillCharacter(this);
}

}  // namespace nr
