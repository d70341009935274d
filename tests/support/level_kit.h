#pragma once
// The level-test kit: small level scenes built in the test (the managers, a box-shaped bounds
// source), a log capture, and the autoplay bot playing a loaded level for a while, stepped by
// hand like everything else in a test.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/bot.h"
#include "core/game_manager.h"
#include "core/level_character.h"
#include "core/level_manager.h"
#include "engine/core/bounds.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/registry.h"
#include "tests/support/test_world.h"

namespace nr::testing {

// ============================================================================
// Scenes
// ============================================================================

// Occupies a box of the given size around its object, scaled with it.
class TestBox : public Component, public BoundsSource
{
    NR_COMPONENT(TestBox, Component)
public:
    Vec3 Size{1, 1, 1};
    static void Describe(Fields<TestBox>& f) { f.Add("Size", &TestBox::Size); }

    BoundsKind Kind() const override { return BoundsKind::Renderer; }
    Box WorldBounds() const override
    {
        return {transform().Position(), Size * 0.5f * transform().LossyScale()};
    }
};

inline void RegisterTestComponents()
{
    ComponentRegistry::Global().Add<TestBox>();
}

// The two managers of a level scene. Fields left at their defaults are not written, so the
// scene sees the component's own defaults.
struct ManagersDef
{
    std::string gameType = "GameManager";
    std::string levelType = "LevelManager";
    int32_t lives = -1;        // TotalLives (-1: the component's default)
    float speed = -1;          // InitialSpeed
    bool steadySpeed = false;  // SpeedAcceleration 0: the speed stays where the scene puts it
    float introFade = -1;      // IntroFadeDuration
    int32_t countdown = -1;    // StartCountdown
    std::string gameExtra;     // more fields of the game manager, as JSON members
    std::string levelExtra;    // more fields of the level manager
};

// The managers as the first objects of a scene: `Scene(Managers({...}) + ", ...")`.
std::string Managers(const ManagersDef& def);

// The managers of a level whose speed never changes by itself and that starts without a fade.
inline std::string LevelManagers(float speed, const std::string& levelExtra = "")
{
    ManagersDef def;
    def.speed = speed;
    def.steadySpeed = true;
    def.introFade = 0;
    def.levelExtra = levelExtra;
    return Managers(def);
}

inline std::string Scene(const std::string& objects)
{
    return R"({"objects": [)" + objects + "]}";
}

inline Vec3 PositionOf(TestWorld& world, std::string_view path)
{
    GameObject* o = world.Find(path);
    return o ? o->transform().Position() : Vec3(NAN);
}

// ============================================================================
// Level tests
// ============================================================================

// The scene names of the levels the game ships, in the order of its own level table.
std::vector<std::string> ShippedLevels();

// A shipped level loaded for its test: the world stepped by hand and the level's managers.
class LevelTest : public ::testing::Test
{
protected:
    // Loads the scene as a fresh launch would; wrap it in ASSERT_NO_FATAL_FAILURE.
    void LoadLevel(std::string_view scene, uint64_t seed = 5, float frameTime = 1.0f / 60.0f);
    // The first of the level's current characters as its own type, or null.
    template <class C>
    C* FirstCharacter() const
    {
        if (!level || level->CurrentPlayableCharacters.empty()) return nullptr;
        LevelCharacter* c = level->CurrentPlayableCharacters.front().Get();
        return c ? c->template As<C>() : nullptr;
    }

    std::unique_ptr<TestWorld> world;
    GameManager* game = nullptr;
    LevelManager* level = nullptr;
};

// ============================================================================
// Logs
// ============================================================================

// Collects the warning and error lines written while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        log::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors.emplace_back(line);
            if (level == LogLevel::Warning) warnings.emplace_back(line);
        });
    }
    ~LogCapture() { log::SetSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Some error line holds this text.
    bool HasError(std::string_view text) const;

    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

// ============================================================================
// The bot
// ============================================================================

// Lets the autoplay bot play the loaded scene for this many seconds of frames (or until the
// run is over), thinking after every frame as it does in the game. The bot is returned so the
// caller can read its summary; pass one in to go on playing with it.
AutoplayBot& PlayWithBot(TestWorld& world, AutoplayBot& bot, double seconds);

// Steps frames with no input until the condition holds; false if it did not within the time.
bool StepUntil(TestWorld& world, const std::function<bool()>& condition, double maxSeconds);

// How LoseEveryLifeCleanly goes from one life to the next.
struct LifeLossDef
{
    double secondsALife = 30;     // the longest a character left alone may last
    double restartSeconds = 3.5;  // the bot's restart tap and the countdown
    // Called once each new life is under way: checks of a level's own restart go here.
    std::function<void()> onNewLife = nullptr;
};

// The road from a run in play to its end: the character is left alone until each life is
// lost, every loss is clean (no character left, the score back to the value saved in the last
// frame, one life less), and the bot starts the next life. The last life ends at game over, or
// at the continue offer in a level that makes one; the caller answers it.
void LoseEveryLifeCleanly(TestWorld& world, AutoplayBot& bot, const LifeLossDef& def = {});

// ============================================================================
// Pictures
// ============================================================================

// A scene drawn offscreen at a small size, for tests of what a level shows: colours are read
// from the last drawn frame. Without offscreen GL, HasGpu() is false and the test skips.
class ScenePicture
{
public:
    ScenePicture(std::string_view scene, int width = 640, int height = 360);
    ~ScenePicture();
    ScenePicture(const ScenePicture&) = delete;
    ScenePicture& operator=(const ScenePicture&) = delete;

    bool HasGpu() const;
    const std::string& LoadError() const { return error_; }
    void Step(int frames, float frameTime = 1.0f / 60.0f);

    using Rgb = std::array<int, 3>;
    Rgb At(int x, int y) const;
    // The average colour of the rows from..to (every fourth pixel), whatever is drawn there.
    Rgb AverageOfRows(int from, int to) const;
    // Distinct colours on a coarse grid: a full picture has many, a blank or a flat fill few.
    size_t ColourCount() const;

private:
    std::string prefsPath_;
    std::unique_ptr<Runtime> runtime_;
    std::string error_;
    int width_, height_;
};

}  // namespace nr::testing
