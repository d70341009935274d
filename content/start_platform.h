#pragma once
// StartPlatform: gives every life a fair start. The level keeps scrolling while the player
// waits after a lost life, so without help a restarted character could appear over a gap or
// in front of spikes. Each time the level creates its characters (at level start and at every
// restart), this lays a platform from the pool on its own object at its own position (its
// pickables switched on again), returns to their pools the moving content that lies across
// the platform's stretch (along its own right direction, so a level that scrolls down lays it
// turned), and lets chain spawners (distance and linked) whose chain was cut carry on behind
// the platform.
//
// SafeSeconds makes the first seconds of every life forgiving: the stretch grows long enough
// (more pieces from the pool, each laid edge to edge behind the one before as that one comes
// into the level's recycle bounds, with the chain spawners moved on behind it) that it still
// lies under and ahead of the characters that many seconds after the countdown ends, however
// fast the level scrolls by then. A player still reading the instructions is not dropped into
// the first gap.
//
// A level whose ground is one unbroken chain (hills laid end to end) sets ClearAhead: what lies
// beyond the platform goes back to its pools too, so the chain starts again from the platform
// instead of leaving pieces ahead that no longer meet it.
//
//   {"name": "StartPlatform", "transform": {"position": [8, -2, 0]}, "components": [
//       {"type": "SimpleObjectPool", "Template": "meadow/StartGround", "PoolSize": 1},
//       {"type": "StartPlatform", "SafeSeconds": 6}]}

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"
#include "platform/game_event.h"

namespace nr {

class GameObject;
class ObjectPool;
class PooledObject;
class Spawner;

class StartPlatform : public Behaviour
{
    NR_COMPONENT(StartPlatform, Behaviour)
public:
    bool ClearAhead = false;
    float SafeSeconds = 0;  // seconds of play after the countdown the stretch still carries

    static void Describe(Fields<StartPlatform>& f)
    {
        f.Add("ClearAhead", &StartPlatform::ClearAhead);
        f.Add("SafeSeconds", &StartPlatform::SafeSeconds);
    }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Lays the stretch now; its first piece, or null when the pool gave none.
    GameObject* Lay();
    // The pieces of the stretch laid last, nearest first.
    const std::vector<Ref<GameObject>>& LaidPieces() const { return _laid; }

    // Pieces still to come behind the last one laid.
    int PiecesToCome() const { return _piecesToCome; }

    // Most pieces one stretch is made of, whatever SafeSeconds asks.
    static constexpr int kMaxPieces = 12;

private:
    GameObject* LayPiece(const Vec3& at);
    void LayNextPiece(GameObject& last);
    int PiecesNeeded(const GameObject& first, float length) const;
    void ClearStretch(float from, float to, bool ahead);
    // Chain spawners whose chain was cut, or ran up to `previous`, carry on behind `piece`.
    void ContinueSpawnersAfter(GameObject& piece, const GameObject* previous = nullptr);

    GameEventSubscription _events;
    std::vector<Ref<GameObject>> _laid;
    std::vector<PooledObject*> _content;  // look-up buffers, kept between lays
    std::vector<Spawner*> _spawners;
    float _pieceLength = 0;  // along the stretch
    int _piecesToCome = 0;
};

}  // namespace nr
