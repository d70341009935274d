#include "content/reactivate_on_spawn.h"

#include "engine/core/game_object.h"

namespace nr {

void ReactivateOnSpawn::Reactivate()
{
    if (!ShouldReactivate) return;
    gameObject().SetActive(true);
}

void ReactivateChildren(GameObject& object)
{
    for (Transform* child : object.transform().Children())
        if (auto* reactivate = child->GetGameObject().GetComponent<ReactivateOnSpawn>())
            reactivate->Reactivate();
}

}  // namespace nr
