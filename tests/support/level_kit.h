#pragma once
// The level-test kit: small level scenes built in the test (the managers, a box-shaped bounds
// source), a log capture, and the autoplay bot playing a loaded level for a while, stepped by
// hand like everything else in a test.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/bot.h"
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

// The end of a run, life by life: each character is left alone until its life is lost, which
// must be clean (no character left, the score back to its last saved value, one life less);
// the bot starts the next life, and the last life ends at game over.
void ExpectLivesLostCleanlyUntilGameOver(TestWorld& world, AutoplayBot& bot,
                                         double secondsALife = 30);

// Steps frames with no input until the condition holds; false if it did not within the time.
bool StepUntil(TestWorld& world, const std::function<bool()>& condition, double maxSeconds);

}  // namespace nr::testing
