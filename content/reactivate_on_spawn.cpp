/*
 * Switches children of a respawned object back on, either outright or by a draw whose odds follow
 * the level's running time.
 */
#include "content/reactivate_on_spawn.h"

#include "core/level_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace nr {

void ReactivateOnSpawn::Reactivate()
{
    if (!ShouldReactivate) return;
    gameObject().SetActive(true);
}

float ReactivateByChance::ChanceAt(float runningTime) const
{
    // With the defaults, 60 s gives t = 0.5 and a chance of 0.3 + 0.7 * 0.5 = 0.65; a FullAfter of
    // 0 or less gives ChanceLater at once.
    const float t = FullAfter > 0 ? Clamp01(runningTime / FullAfter) : 1.0f;
    return ChanceAtStart + (ChanceLater - ChanceAtStart) * t;
}

void ReactivateByChance::Reactivate()
{
    if (!ShouldReactivate) return;
    const LevelManager* level = LevelManager::TryInstance();
    const float chance = ChanceAt(level ? level->RunningTime : 0.0f);
    gameObject().SetActive(Rng().Range(0.0f, 1.0f) < chance);
}

void ReactivateChildren(GameObject& object)
{
    for (Transform* child : object.transform().Children())
        if (auto* reactivate = child->GetGameObject().GetComponent<ReactivateOnSpawn>())
            reactivate->Reactivate();
}

}  // namespace nr
