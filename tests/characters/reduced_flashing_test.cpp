// Every blink and flicker of the levels, with reduced flashing off and on: off, the character's
// look alternates; on, it holds one steady tint for the same time and then gets its own look
// back. The blinkers are the lane runner's invulnerability after a restart and the dragon's
// fiery first seconds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/level_character.h"
#include "core/level_manager.h"
#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "platform/accessibility.h"
#include "tests/support/level_kit.h"

namespace nr {
namespace {

// What a player sees of the character: its scale and the colour of every renderer on it.
struct Look
{
    Vec3 scale{1};
    std::vector<Color> colors;
    friend bool operator==(const Look&, const Look&) = default;
};

class ReducedFlashing : public testing::LevelTest
{
protected:
    GameObject* Character()
    {
        if (level->CurrentPlayableCharacters.empty()) return nullptr;
        LevelCharacter* c = level->CurrentPlayableCharacters.front().Get();
        return c ? &c->gameObject() : nullptr;
    }
    Look Sample()
    {
        Look look;
        GameObject* c = Character();
        if (!c) return look;
        look.scale = c->transform().LocalScale();
        std::vector<Renderer*> renderers;
        c->GetComponentsInChildren(renderers);
        for (Renderer* r : renderers) {
            const auto* sprite = r->As<SpriteRenderer>();
            look.colors.push_back(sprite ? sprite->color : r->GetMaterial().color);
        }
        return look;
    }
    // Plays until the run is on, loses the first life and starts the next one: both blinkers
    // run at the start of a life after a restart.
    void RestartALife()
    {
        ASSERT_TRUE(testing::StepUntil(
            *world, [this] { return game->Status == GameManager::GameStatus::GameInProgress; },
            10));
        ASSERT_NE(Character(), nullptr);
        level->KillCharacter(level->CurrentPlayableCharacters.front().Get());
        ASSERT_TRUE(testing::StepUntil(
            *world, [this] { return game->Status == GameManager::GameStatus::LifeLost; }, 5));
        level->LifeLostAction();
        world->Step();
        ASSERT_NE(Character(), nullptr);
    }
};

TEST_F(ReducedFlashing, EveryBlinkBecomesASteadyTint)
{
    for (const char* scene : {"Lagoon", "RozazoVuDirAdivezozo"}) {
        for (const bool reduced : {false, true}) {
            SCOPED_TRACE(std::string(scene) + (reduced ? ", reduced flashing" : ", blinking"));
            ASSERT_NO_FATAL_FAILURE(LoadLevel(scene));
            Accessibility::Get().SetReducedFlashing(reduced);
            ASSERT_NO_FATAL_FAILURE(RestartALife());
            std::vector<Look> during;
            for (int i = 0; i < 8; ++i) {
                during.push_back(Sample());
                world->StepSeconds(0.05);
            }
            world->StepSeconds(4);  // every blink is over by now
            const Look own = Sample();
            EXPECT_EQ(own.scale, Vec3(1));
            int changes = 0;
            for (size_t i = 1; i < during.size(); ++i)
                changes += during[i] == during[i - 1] ? 0 : 1;
            if (!reduced) {
                EXPECT_GE(changes, 2) << "it blinks";
                continue;
            }
            EXPECT_EQ(changes, 0) << "one steady look";
            EXPECT_EQ(during.front().scale, Vec3(1)) << "always drawn";
            EXPECT_NE(during.front(), own) << "tinted while it lasts, its own look after";
        }
    }
}

}  // namespace
}  // namespace nr
