#include "content/start_platform.h"

#include <algorithm>
#include <cmath>

#include "content/moving_object.h"
#include "content/reactivate_on_spawn.h"
#include "content/spawner.h"
#include "core/level_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "platform/object_bounds.h"
#include "platform/object_pool.h"
#include "platform/pooled_object.h"

namespace nr {

void StartPlatform::OnEnable()
{
    _events.Listen([this](const GameEvent& e) {
        if (e.EventName == "PlayableCharactersInstantiated") Lay();
        // Spawners that drop their chain while no life is in play would start it again from
        // their own place, across a stretch made to last: they carry on behind it instead.
        if (e.EventName != "GameStart" || SafeSeconds <= 0 || _laid.empty()) return;
        GameObject* far = _laid.back().Get();
        if (far && far->ActiveInHierarchy()) ContinueSpawnersAfter(*far);
    });
}

void StartPlatform::OnDisable()
{
    _events.Stop();
}

namespace {
// The stretch a box covers along a direction, as offsets from an origin.
struct Span
{
    float min, max;
};
Span SpanAlong(const Box& box, const Vec3& origin, const Vec3& direction)
{
    const float centre = glm::dot(box.center - origin, direction);
    const Vec3 d = glm::abs(direction);
    const float half = d.x * box.extents.x + d.y * box.extents.y + d.z * box.extents.z;
    return {centre - half, centre + half};
}
Span SpanOf(const GameObject& piece, const Vec3& origin, const Vec3& along)
{
    const PooledObject* pooled = piece.GetComponent<PooledObject>();
    if (!pooled) return {0, 0};
    return SpanAlong(pooled->GetBounds(), origin, along);
}

// How much ground a character needs ahead of its centre to still stand on the stretch.
constexpr float kFoothold = 1;
}  // namespace

GameObject* StartPlatform::LayPiece(const Vec3& at)
{
    ObjectPool* pool = GetComponent<ObjectPool>();
    GameObject* piece = pool ? pool->GetPooledGameObject() : nullptr;
    if (!piece) return nullptr;
    piece->transform().SetPosition(at);
    piece->transform().SetRotation(transform().Rotation());
    piece->SetActive(true);
    if (auto* pooled = piece->GetComponent<PooledObject>()) pooled->TriggerOnSpawnComplete();
    ReactivateChildren(*piece);  // coins picked from it in an earlier life
    _laid.push_back(piece);
    return piece;
}

// Pieces to lay behind the first so that, after the countdown and SafeSeconds of play, the
// stretch still reaches a foothold ahead of the foremost character.
int StartPlatform::PiecesNeeded(const GameObject& first, float length) const
{
    const LevelManager* level = LevelManager::TryInstance();
    if (SafeSeconds <= 0 || !level || length <= 0) return 0;
    const Vec3 origin = transform().Position();
    const Vec3 along = transform().Rotation() * Vec3(1, 0, 0);
    // Without characters the stretch is made to carry the platform's own place.
    float foremost = level->CurrentPlayableCharacters.empty() ? 0.0f : -INFINITY;
    for (const Ref<LevelCharacter>& ref : level->CurrentPlayableCharacters)
        if (const LevelCharacter* character = ref.Get())
            foremost =
                std::max(foremost, glm::dot(character->transform().Position() - origin, along));
    if (!std::isfinite(foremost)) return 0;
    // The stretch moves with its own speed times the level's (a speed of 10 is the level's).
    const MovingObject* moving = first.GetComponent<MovingObject>();
    const float ownFactor = moving ? moving->Speed / 10.0f : 0.0f;
    const float travel =
        level->ScrollDistanceOver(level->CountdownSeconds() + SafeSeconds) * ownFactor;
    const float short_ = foremost + travel + kFoothold - SpanOf(first, origin, along).max;
    if (short_ <= 0) return 0;
    return std::min(kMaxPieces - 1, static_cast<int>(std::ceil(short_ / length)));
}

GameObject* StartPlatform::Lay()
{
    _laid.clear();
    _piecesToCome = 0;
    if (!GetComponent<ObjectPool>()) {
        log::Warning("{}: StartPlatform needs an object pool on its object", gameObject().Path());
        return nullptr;
    }
    const Vec3 origin = transform().Position();
    const Vec3 along = transform().Rotation() * Vec3(1, 0, 0);
    GameObject* first = LayPiece(origin);
    if (!first) return nullptr;
    const Span own = SpanOf(*first, origin, along);
    _pieceLength = own.max - own.min;
    _piecesToCome = PiecesNeeded(*first, _pieceLength);
    // The characters' own room is cleared too, where they stand off the stretch's near end: a
    // new life must not begin inside a wall that lies just behind the platform.
    Span cleared = own;
    if (const LevelManager* level = LevelManager::TryInstance())
        for (const Ref<LevelCharacter>& ref : level->CurrentPlayableCharacters)
            if (const LevelCharacter* character = ref.Get()) {
                const Span room = SpanAlong(BoundsOf(character->gameObject(), BoundsKind::Renderer),
                                            origin, along);
                cleared = {std::min(cleared.min, room.min), std::max(cleared.max, room.max)};
            }
    ClearStretch(cleared.min, cleared.max, ClearAhead);
    ContinueSpawnersAfter(*first);
    return first;
}

// The next piece is laid once the last one's far end has come into the recycle bounds, so the
// new piece is inside them from its first frame and is there before the spawners behind the
// last piece would place anything. Laid after this frame's moves, so both move on together.
void StartPlatform::LateUpdate()
{
    if (_piecesToCome <= 0 || _laid.empty()) return;
    GameObject* last = _laid.back().Get();
    const LevelManager* level = LevelManager::TryInstance();
    if (!last || !last->ActiveInHierarchy() || !level) {
        _piecesToCome = 0;  // the stretch was cleared away: the level has moved on
        return;
    }
    const Vec3 origin = transform().Position();
    const Vec3 along = transform().Rotation() * Vec3(1, 0, 0);
    if (SpanOf(*last, origin, along).max > SpanAlong(level->RecycleBounds, origin, along).max)
        return;
    LayNextPiece(*last);
}

void StartPlatform::LayNextPiece(GameObject& last)
{
    --_piecesToCome;
    const Vec3 origin = transform().Position();
    const Vec3 along = transform().Rotation() * Vec3(1, 0, 0);
    GameObject* next = LayPiece(last.transform().Position() + along * _pieceLength);
    if (!next) {
        _piecesToCome = 0;  // the pool ran dry: the stretch is as long as it could be made
        return;
    }
    const Span span = SpanOf(*next, origin, along);
    ClearStretch(span.min, span.max, false);  // what lies beyond went with the first piece
    ContinueSpawnersAfter(*next, &last);
}

// Everything that travels with the level and lies across the stretch goes back to its pool:
// what was there would otherwise overlap the platform or block the new character. The stretch
// runs along the platform's own right direction (a level scrolling down lays it turned), and
// it is cleared across the whole level, since a raised block or spikes above the platform are
// as unfair as a gap below it.
void StartPlatform::ClearStretch(float from, float to, bool ahead)
{
    const Vec3 origin = transform().Position();
    const Vec3 along = transform().Rotation() * Vec3(1, 0, 0);
    _content.clear();  // reused: a stretch grows piece by piece during play
    CurrentScene().FindObjectsOfType(_content);
    for (PooledObject* pooled : _content) {
        const GameObject& object = pooled->gameObject();
        if (!object.GetComponent<MovingObject>()) continue;
        const auto laid = [&object](const Ref<GameObject>& piece) {
            return piece.Get() == &object;
        };
        if (std::any_of(_laid.begin(), _laid.end(), laid)) continue;
        const Span span = SpanAlong(pooled->GetBounds(), origin, along);
        if (span.max >= from && (ahead || span.min <= to)) pooled->Destroy();
    }
}

void StartPlatform::ContinueSpawnersAfter(GameObject& piece, const GameObject* previous)
{
    _spawners.clear();
    CurrentScene().FindObjectsOfType(_spawners);
    for (Spawner* spawner : _spawners) {
        const GameObject* last = spawner->LastSpawnedObject();
        if (!last || !last->ActiveInHierarchy() || (previous && last == previous))
            spawner->ContinueAfter(piece);
    }
}

}  // namespace nr
