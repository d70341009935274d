#include "content/roll_with_level.h"

#include "core/level_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace nr {

void RollWithLevel::Update()
{
    const LevelManager* level = LevelManager::TryInstance();
    if (!level || Radius <= 0) return;
    // The ground runs left, so the ball turns clockwise.
    const float degrees = -glm::degrees(level->Speed * Time().deltaTime / Radius);
    Transform& t = transform();
    t.SetLocalRotation(t.LocalRotation() * EulerToQuat({0, 0, degrees}));
}

}  // namespace nr
