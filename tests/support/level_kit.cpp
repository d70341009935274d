#include "tests/support/level_kit.h"

#include <fmt/format.h>

#include "app/replay.h"

namespace nr::testing {

std::string Managers(const ManagersDef& def)
{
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

bool LogCapture::HasError(std::string_view text) const
{
    for (const std::string& e : errors)
        if (e.find(text) != std::string::npos) return true;
    return false;
}

AutoplayBot& PlayWithBot(TestWorld& world, AutoplayBot& bot, double seconds)
{
    Engine& engine = world.GetEngine();
    InputFeed feed(engine);
    const double end = engine.Time().unscaledTime + seconds;
    while (engine.Time().unscaledTime + 1e-9 < end && !bot.GameOver()) {
        world.Step();
        bot.Think(engine, feed);
    }
    bot.UpdateSummary(engine);
    return bot;
}

bool StepUntil(TestWorld& world, const std::function<bool()>& condition, double maxSeconds)
{
    const double end = world.GetEngine().Time().unscaledTime + maxSeconds;
    while (!condition()) {
        if (world.GetEngine().Time().unscaledTime >= end) return false;
        world.Step();
    }
    return true;
}

}  // namespace nr::testing
