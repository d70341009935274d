/*
 * Builds small scenes and plays real ones for the tests, with game time moved on only by explicit
 * steps. Managers writes the JSON of the two manager objects, and LoadLevel starts a fresh world
 * and picks up its managers. PlayWithBot and StepUntil are the two ways to advance a world, and
 * LoseEveryLifeCleanly alternates them through a whole game. ScenePicture instead runs a full
 * runtime that draws offscreen; its pixel readers look at the last frame of the latest Step, so
 * Step comes first and a GPU is needed.
 */
#include "tests/support/level_kit.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "app/replay.h"
#include "app/runtime.h"
#include "engine/render/graphics.h"
#include "frontend/level_table.h"

namespace nr::testing {

// A negative number leaves its key out, so the component keeps its own default, while 0 is
// written. The result is two objects with a comma between them and no brackets, to be put into a
// scene's list.
std::string Managers(const ManagersDef& def)
{
    // The object is left open so that fields can be added; its closing brace comes from the last
    // format string.
    std::string game = fmt::format(R"({{"type": "{}")", def.gameType);
    if (def.lives >= 0) game += fmt::format(R"(, "TotalLives": {})", def.lives);
    if (!def.gameExtra.empty()) game += ", " + def.gameExtra;
    std::string level = fmt::format(R"({{"type": "{}")", def.levelType);
    if (def.speed >= 0) level += fmt::format(R"(, "InitialSpeed": {})", def.speed);
    if (def.steadySpeed) level += R"(, "SpeedAcceleration": 0)";
    if (def.introFade >= 0) level += fmt::format(R"(, "IntroFadeDuration": {})", def.introFade);
    if (def.countdown >= 0) level += fmt::format(R"(, "StartCountdown": {})", def.countdown);
    if (!def.levelExtra.empty()) level += ", " + def.levelExtra;
    return fmt::format(R"({{"name": "GameManager", "components": [{}}}]}},
        {{"name": "LevelManager", "components": [{}}}]}})",
                       game, level);
}

void LevelTest::LoadLevel(std::string_view scene, uint64_t seed, float frameTime)
{
    world.reset();  // one game at a time: the old one goes before the new one starts
    world = std::make_unique<TestWorld>(frameTime, seed);
    world->LoadFile(scene);
    // The managers come with the scene, so they are looked up after loading. The pointers belong
    // to the world and end with it.
    game = GameManager::TryInstance();
    level = LevelManager::TryInstance();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(level, nullptr);
}

bool LogCapture::HasError(std::string_view text) const
{
    for (const std::string& e : errors)
        if (e.find(text) != std::string::npos) return true;
    return false;
}

std::vector<std::string> ShippedLevels()
{
    TestWorld table;  // the table comes from the game's settings
    std::vector<std::string> scenes;
    for (const LevelInfo& level : LevelTable())
        scenes.push_back(level.scene);
    if (scenes.empty()) ADD_FAILURE() << "the game's level table is empty";
    return scenes;
}

AutoplayBot& PlayWithBot(TestWorld& world, AutoplayBot& bot, double seconds)
{
    Engine& engine = world.GetEngine();
    InputFeed feed(engine);
    const double end = engine.Time().unscaledTime + seconds;
    // The small slack absorbs rounding: 60 steps of 1/60 may sum to a hair under 1 second, which
    // would otherwise cost a 61st step.
    while (engine.Time().unscaledTime + 1e-9 < end && !bot.GameOver()) {
        // The bot thinks about the frame just played, so its input takes effect in the next step.
        world.Step();
        bot.Think(engine, feed);
    }
    bot.UpdateSummary(engine);
    return bot;
}

// The condition is tested before the time, so one that already holds costs no step, and one met by
// the last step still counts. The limit is in game time.
bool StepUntil(TestWorld& world, const std::function<bool()>& condition, double maxSeconds)
{
    const double end = world.GetEngine().Time().unscaledTime + maxSeconds;
    while (!condition()) {
        if (world.GetEngine().Time().unscaledTime >= end) return false;
        world.Step();
    }
    return true;
}

void LoseEveryLifeCleanly(TestWorld& world, AutoplayBot& bot, const LifeLossDef& def)
{
    using GameStatus = GameManager::GameStatus;
    GameManager* game = GameManager::TryInstance();
    LevelManager* level = LevelManager::TryInstance();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(level, nullptr);
    // The offer pauses the run once the last life is gone.
    const auto over = [&] {
        return game->Status == GameStatus::LifeLost || game->Status == GameStatus::GameOver ||
               game->Status == GameStatus::Paused;
    };
    // With 3 lives the turns expect 2, 1 and 0 left. The bot starts a new life after the first
    // two, and the last turn leaves before that.
    for (int32_t lives = game->CurrentLives; lives > 0; --lives) {
        ASSERT_TRUE(StepUntil(world, over, def.secondsALife))
            << "left alone, the character is lost";
        EXPECT_EQ(game->CurrentLives, lives - 1);
        EXPECT_TRUE(level->CurrentPlayableCharacters.empty());
        EXPECT_FLOAT_EQ(game->Points, level->SavedPoints());
        if (lives == 1) break;
        ASSERT_EQ(game->Status, GameStatus::LifeLost);
        PlayWithBot(world, bot, def.restartSeconds);
        ASSERT_EQ(level->CurrentPlayableCharacters.size(), 1u) << "the bot started a new life";
        if (def.onNewLife) def.onNewLife();
    }
    if (game->Status == GameStatus::Paused) {
        const GameObject* offer = world.Find("HUD/Canvas/WatchAdScreen");
        EXPECT_TRUE(offer && offer->ActiveInHierarchy())
            << "the run pauses only for the continue offer";
        return;
    }
    EXPECT_EQ(game->Status, GameStatus::GameOver);
}

// ============================================================================
// Pictures
// ============================================================================

ScenePicture::ScenePicture(std::string_view scene, int width, int height)
    : width_(width), height_(height)
{
    // Scene and process id make the settings file this picture's own, so parallel tests don't
    // share one.
    prefsPath_ = (std::filesystem::temp_directory_path() /
                  fmt::format("ninerun-picture-{}-{}.db", scene, getpid()))
                     .string();
    RuntimeDef def;
    def.headless = true;
    def.renderOffscreen = true;
    def.windowWidth = width;
    def.windowHeight = height;
    def.prefsPath = prefsPath_;
    runtime_ = std::make_unique<Runtime>(def);
    // Without a GPU no scene is loaded and error_ isn't filled, so callers should ask HasGpu
    // before they judge the picture.
    if (!HasGpu()) return;
    runtime_->GetEngine().LoadSceneNow(std::string(scene), error_);
}

ScenePicture::~ScenePicture()
{
    // The runtime goes first, so that it no longer uses the settings database when its files are
    // removed.
    runtime_.reset();
    for (const char* suffix : {"", "-wal", "-shm"})
        std::remove((prefsPath_ + suffix).c_str());
}

bool ScenePicture::HasGpu() const
{
    const Graphics* graphics = Graphics::Get();
    return graphics && graphics->HasGpu();
}

// Only the last frame is read back: the pictures look at where the steps end, and reading
// every frame back costs more than drawing it.
void ScenePicture::Step(int frames, float frameTime)
{
    Graphics* graphics = Graphics::Get();
    for (int i = 0; i < frames; ++i) {
        // Set before the step, since it decides whether the frame about to be drawn is kept.
        if (graphics) graphics->KeepFrames(i == frames - 1);
        runtime_->Step(frameTime);
    }
    if (graphics) graphics->KeepFrames(false);
}

ScenePicture::Rgb ScenePicture::At(int x, int y) const
{
    // Needs graphics to exist. Pixels are four bytes each, row by row: at width 100, x 3 and y 2
    // start at (200 + 3) * 4 = 812. A place past the end of the frame, or an empty frame, reads as
    // black.
    const auto& f = Graphics::Get()->LastFrame();
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    if (i + 2 >= f.size()) return {0, 0, 0};
    return {f[i], f[i + 1], f[i + 2]};
}

ScenePicture::Rgb ScenePicture::AverageOfRows(int from, int to) const
{
    Rgb sum{0, 0, 0};
    int n = 0;
    // Every fourth pixel of every fourth row, with `to` left out. An empty range gives black
    // rather than a division by zero.
    for (int y = from; y < to; y += 4)
        for (int x = 0; x < width_; x += 4, ++n) {
            const Rgb c = At(x, y);
            for (int k = 0; k < 3; ++k)
                sum[k] += c[k];
        }
    if (n > 0)
        for (int& v : sum)
            v /= n;
    return sum;
}

size_t ScenePicture::ColourCount() const
{
    std::set<int> colours;
    for (int y = 0; y < height_; y += 6)
        for (int x = 0; x < width_; x += 6) {
            const Rgb c = At(x, y);
            // Each channel keeps its top 5 bits, so near shades count as one: 200 and 207 both
            // become 25.
            colours.insert((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
        }
    return colours.size();
}

}  // namespace nr::testing
