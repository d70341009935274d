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
// A level whose ground is one unbroken chain (hills laid end to end) sets ClearAhead: what lies
// beyond the platform goes back to its pools too, so the chain starts again from the platform
// instead of leaving pieces ahead that no longer meet it.
//
//   {"name": "StartPlatform", "transform": {"position": [8, -2, 0]}, "components": [
//       {"type": "SimpleObjectPool", "Template": "meadow/StartGround", "PoolSize": 1},
//       {"type": "StartPlatform"}]}

#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "platform/game_event.h"

namespace nr {

class GameObject;

class StartPlatform : public Behaviour
{
    NR_COMPONENT(StartPlatform, Behaviour)
public:
    bool ClearAhead = false;

    static void Describe(Fields<StartPlatform>& f)
    {
        f.Add("ClearAhead", &StartPlatform::ClearAhead);
    }

    void OnEnable() override;
    void OnDisable() override;

    // Lays the platform now; the laid platform, or null when the pool gave none.
    GameObject* Lay();

private:
    void ClearStretch(const GameObject& platform);
    void ContinueSpawnersAfter(GameObject& platform);

    GameEventSubscription _events;
};

}  // namespace nr
