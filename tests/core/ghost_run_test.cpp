// The ghost of the best run, in shipped levels of each kind (a sprite in 2D, a model in 3D, the
// level that keeps one all-time high score): the run's path is booked with its best at game
// over, and the next run of the level shows it as a copy that draws and does nothing else.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/bot.h"
#include "app/replay.h"
#include "core/game_manager.h"
#include "core/ghost_run.h"
#include "core/level_manager.h"
#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "engine/ui/text.h"
#include "platform/ghost_record.h"
#include "platform/prefs.h"
#include "tests/support/level_kit.h"

namespace nr {
namespace {

using GameStatus = GameManager::GameStatus;

// Every component under the object draws; nothing collides, moves or thinks.
void ExpectOnlyLooks(const GameObject& o, int& renderers)
{
    EXPECT_EQ(o.tag, GhostRun::kTag) << o.name;
    for (const auto& c : o.Components())
        if (c->Is<Renderer>())
            ++renderers;
        else
            ADD_FAILURE() << o.name << " carries a " << c->TypeName();
    for (const Transform* child : o.transform().Children())
        ExpectOnlyLooks(child->GetGameObject(), renderers);
}

class GhostInLevel : public testing::LevelTest
{
protected:
    // A run to game over: some seconds of the bot's play, then each life left alone until it
    // is lost, the bot starting the next one and the continue offer declined.
    void PlayARun(double seconds)
    {
        AutoplayBot bot(BotDef{.seed = 2});
        played.clear();
        Engine& engine = world->GetEngine();
        InputFeed feed(engine);
        const double end = engine.Time().unscaledTime + seconds;
        while (engine.Time().unscaledTime + 1e-9 < end) {
            world->Step();
            bot.Think(engine, feed);
            if (game->Status != GameStatus::GameInProgress) continue;
            if (level->CurrentPlayableCharacters.empty()) continue;
            if (const LevelCharacter* c = level->CurrentPlayableCharacters.front().Get())
                played.push_back({game->timer, c->transform().Position(), game->Points});
        }
        testing::LoseEveryLifeCleanly(*world, bot, {.secondsALife = 40, .restartSeconds = 4});
        if (game->Status == GameStatus::Paused) level->OnClickContinueNoAd();
        ASSERT_EQ(game->Status, GameStatus::GameOver);
    }
    // Where the character was and what the run had scored, frame by frame of the bot's play.
    struct Moment
    {
        float timer;
        Vec3 position;
        float points;
    };
    std::vector<Moment> played;
    const Moment* PlayedAt(float timer) const
    {
        for (const Moment& m : played)
            if (std::abs(m.timer - timer) < 1e-4f) return &m;
        return nullptr;
    }

    // A new run of the loaded level, some seconds into its play.
    void PlayAgain(const char* scene)
    {
        world->LoadFile(scene);
        game = GameManager::TryInstance();
        level = LevelManager::TryInstance();
        AutoplayBot bot(BotDef{.seed = 3});
        testing::PlayWithBot(*world, bot, 5);
    }
};

TEST_F(GhostInLevel, TheBestRunIsBookedAndShownInEveryKindOfLevel)
{
    struct Case
    {
        const char* scene;
        float frameTime;
    };
    for (const Case c :
         {Case{"Meadow", 1 / 60.0f}, Case{"Drift", 1 / 30.0f}, Case{"RevOvirud", 1 / 60.0f}}) {
        SCOPED_TRACE(c.scene);
        world.reset();  // one world at a time: a new one is current from its start
        ASSERT_NO_FATAL_FAILURE(LoadLevel(c.scene, 5, c.frameTime));
        ASSERT_NO_FATAL_FAILURE(PlayARun(6));
        const GhostRun* recorder = GhostRun::TryInstance();
        ASSERT_NE(recorder, nullptr);
        // One sample per tenth of a second of play, whatever the frame rate (the frame that
        // loses the last life plays without a character to sample).
        const size_t tenths = static_cast<size_t>(std::floor(game->timer / 0.1f + 1e-4f));
        EXPECT_GE(recorder->Recorded().samples.size(), tenths);
        EXPECT_LE(recorder->Recorded().samples.size(), tenths + 1);

        GhostTrack stored;
        std::string why;
        ASSERT_TRUE(DecodeGhost(Prefs::Get().GetBlob(GhostKey(c.scene)), c.scene, stored, why))
            << why;
        EXPECT_EQ(stored.samples.size(), recorder->Recorded().samples.size());
        EXPECT_NEAR(stored.samples.back().points, game->Points, 0.02f * game->Points + 1);

        // The next run of the level shows it.
        PlayAgain(c.scene);
        const GhostRun* ghost = GhostRun::TryInstance();
        ASSERT_NE(ghost, nullptr);
        ASSERT_FALSE(ghost->Best().Empty());
        EXPECT_TRUE(ghost->Showing());
        ASSERT_NE(ghost->Figure(), nullptr);
        int renderers = 0;
        ExpectOnlyLooks(*ghost->Figure(), renderers);
        EXPECT_GT(renderers, 0);
        ASSERT_NE(ghost->LeadLabel(), nullptr);
        EXPECT_EQ(ghost->LeadLabel()->text.rfind("BEST RUN: ", 0), 0u) << ghost->LeadLabel()->text;
        // Frame by frame the figure is where the best run's character was at the same moment
        // of play, within what a tenth of a second's samples can say, and the lead is the
        // score's difference.
        int compared = 0;
        for (int frame = 0; frame < 30; ++frame) {
            world->Step();
            const Moment* then = PlayedAt(game->timer);
            if (!then) continue;
            ++compared;
            SCOPED_TRACE(game->timer);
            EXPECT_NEAR(glm::length(ghost->Figure()->transform().Position() - then->position), 0,
                        0.15f);
            EXPECT_NEAR(ghost->Lead(), game->Points - then->points, 0.02f * then->points + 1);
        }
        EXPECT_GT(compared, 20);
    }
}

// A stored best run of the given length whose score stays at `points`, where the character
// stands: what the label says follows from the run's own score alone.
std::string StillBestRun(float seconds, float points, Vec3 at)
{
    GhostTrack track;
    for (float t = 0; t <= seconds + 1e-4f; t += track.sampleSeconds) {
        GhostSample s;
        s.position = at;
        s.points = points;
        track.samples.push_back(s);
    }
    std::string bytes;
    EncodeGhost(track, "Meadow", bytes);
    return bytes;
}

// The label says how far ahead or behind the best run is, in whole points, green ahead or
// even and red behind; once the best run's time is over, ghost and label leave.
TEST_F(GhostInLevel, TheLabelReadsTheLeadAndTheGhostLeavesWhereTheBestRunEnded)
{
    ASSERT_NO_FATAL_FAILURE(LoadLevel("Meadow"));
    const float best = 200;
    Prefs::Get().SetBlob(GhostKey("Meadow"), StillBestRun(60, best, Vec3(0)));
    PlayAgain("Meadow");
    const GhostRun* ghost = GhostRun::TryInstance();
    ASSERT_NE(ghost, nullptr);
    ASSERT_TRUE(ghost->Showing());
    const Text* label = ghost->LeadLabel();
    ASSERT_NE(label, nullptr);
    game->Pause();  // the score stays where the test puts it
    struct Case
    {
        float lead;
        const char* text;
        bool ahead;
    };
    for (const Case c :
         {Case{5, "BEST RUN: 5 AHEAD", true}, Case{0, "BEST RUN: EVEN", true},
          Case{0.4f, "BEST RUN: EVEN", true}, Case{-0.6f, "BEST RUN: 1 BEHIND", false},
          Case{-3, "BEST RUN: 3 BEHIND", false}}) {
        SCOPED_TRACE(c.text);
        game->Points = best + c.lead;
        world->Step();
        EXPECT_EQ(label->text, c.text);
        EXPECT_EQ(label->color.g > label->color.r, c.ahead) << "green ahead, red behind";
    }

    // A best run shorter than this one's time so far is over: nothing of it is shown.
    ASSERT_GT(game->timer, 1.5f);
    Prefs::Get().SetBlob(GhostKey("Meadow"), StillBestRun(1, best, Vec3(0)));
    PlayAgain("Meadow");
    ghost = GhostRun::TryInstance();
    ASSERT_NE(ghost, nullptr);
    ASSERT_FALSE(ghost->Best().Empty());
    ASSERT_GT(game->timer, 1.5f);
    EXPECT_FALSE(ghost->Showing());
    EXPECT_FALSE(ghost->Figure() && ghost->Figure()->ActiveInHierarchy());
    EXPECT_FALSE(ghost->LeadLabel() && ghost->LeadLabel()->gameObject().ActiveInHierarchy());
}

// The setting hides the ghost, and a stored record that is not sound is never shown; either
// way the run is still recorded.
TEST_F(GhostInLevel, TheSettingAndADamagedRecordKeepTheGhostAway)
{
    ASSERT_NO_FATAL_FAILURE(LoadLevel("Meadow"));
    ASSERT_NO_FATAL_FAILURE(PlayARun(3));
    const std::string sound(Prefs::Get().GetBlob(GhostKey("Meadow")));
    ASSERT_FALSE(sound.empty());
    struct Case
    {
        const char* what;
        int setting;
        std::function<void(std::string&)> damage;
        bool shown;
    };
    const Case cases[] = {
        {"a sound record", 1, [](std::string&) {}, true},
        {"the setting off", 0, [](std::string&) {}, false},
        {"a damaged record", 1, [](std::string& r) { r[r.size() / 2] ^= 0x20; }, false},
        {"a record cut short", 1, [](std::string& r) { r.resize(r.size() / 2); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string record = sound;
        c.damage(record);
        Prefs::Get().SetBlob(GhostKey("Meadow"), record);
        Prefs::Get().SetInt(GhostRun::kSettingKey, c.setting);
        testing::LogCapture log;
        PlayAgain("Meadow");
        const GhostRun* ghost = GhostRun::TryInstance();
        ASSERT_NE(ghost, nullptr);
        EXPECT_EQ(ghost->Showing(), c.shown);
        EXPECT_EQ(ghost->Figure() != nullptr, c.shown);
        const Text* label = ghost->LeadLabel();
        EXPECT_EQ(label && label->gameObject().ActiveInHierarchy(), c.shown);
        EXPECT_FALSE(ghost->Recorded().Empty());
        EXPECT_EQ(ghost->Best().Empty(), record != sound);
    }
}

}  // namespace
}  // namespace nr
