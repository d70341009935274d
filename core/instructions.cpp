#include "core/instructions.h"

#include "core/level_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/fades.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace nr {

void Instructions::Start()
{
    const LevelManager* level = LevelManager::TryInstance();
    if (!level || level->InstructionsText.empty()) {
        DestroyInstructions();
        return;
    }
    if (Text* label = InstructionsText.Get()) label->text = level->InstructionsText;
    Invoke([this] { Disappear(); }, static_cast<float>(Duration));
}

void Instructions::Disappear()
{
    StartRoutine(Fade(Ref<Graphic>(InstructionsPanel.Get()), Color::Clear(), FadeDuration));
    StartRoutine(Fade(Ref<Graphic>(InstructionsText.Get()), Color::Clear(), FadeDuration));
    Invoke([this] { DestroyInstructions(); }, FadeDuration);
}

void Instructions::DestroyInstructions()
{
    gameObject().GetScene().Destroy(gameObject());
}

}  // namespace nr
