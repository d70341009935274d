/*
 * Copies the level manager's text into the label at Start, then leaves the rest to two chained
 * timers: the first begins the fades, the second destroys the whole object.
 */
#include "core/instructions.h"

#include "core/level_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/fades.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace nr {

void Instructions::Awake()
{
    const LevelManager* level = LevelManager::TryInstance();
    // Names the characters ahead of Start, which is what puts the text in the label.
    if (Text* label = InstructionsText.Get(); label && level)
        label->ExpectGlyphs(level->InstructionsText);
}

void Instructions::Start()
{
    const LevelManager* level = LevelManager::TryInstance();
    // Returns before a timer is set on an object that is about to go.
    if (!level || level->InstructionsText.empty()) {
        DestroyInstructions();
        return;
    }
    if (Text* label = InstructionsText.Get()) label->text = level->InstructionsText;
    Invoke([this] { Disappear(); }, static_cast<float>(Duration));
}

namespace {
// The colour a graphic fades out to: its own, transparent (a fade to clear black would darken
// light text on its way out).
Color Transparent(const Graphic* graphic)
{
    Color c = graphic ? graphic->color : Color::Clear();
    c.a = 0;
    return c;
}
}  // namespace

void Instructions::Disappear()
{
    UiImage* panel = InstructionsPanel.Get();
    Text* label = InstructionsText.Get();
    StartRoutine(Fade(Ref<Graphic>(panel), Transparent(panel), FadeDuration));
    StartRoutine(Fade(Ref<Graphic>(label), Transparent(label), FadeDuration));
    // Same length as both fades: with Duration 5 and FadeDuration 2, removal comes about 7 seconds
    // after Start.
    Invoke([this] { DestroyInstructions(); }, FadeDuration);
}

void Instructions::DestroyInstructions()
{
    gameObject().GetScene().Destroy(gameObject());
}

}  // namespace nr
