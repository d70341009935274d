#pragma once
// How well the bot's hands carry out what its brain decides. The expert presses the moment the
// brain decides; a novice is a person new to the game: each press and release comes about a
// quarter of a second late, by a spread that differs from press to press, and now and then a
// press does not take: a held press is made again a reaction later, a tap let go before then
// never happens (its release then does nothing either). The layer sits between
// every brain and the buttons, so each level is measured for people the same way.
//
//   BotSkill skill(BotSkillDef::Novice(), seed);
//   skill.Change(button, true, now);         // the brain pressed
//   while (skill.Due(now, change)) feed(change);

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "app/bot_brain.h"

namespace nr {

struct BotSkillDef
{
    float reaction = 0;    // mean seconds from the brain's decision to the button
    float spread = 0;      // standard deviation of that delay, seconds
    float missChance = 0;  // of a press never made
    float shortest = 0;    // no delay is shorter than this
    float longest = 0;     // nor longer than this

    static BotSkillDef Expert() { return {}; }
    static BotSkillDef Novice() { return {0.25f, 0.06f, 0.04f, 0.12f, 0.45f}; }
    // "expert" or "novice"; nothing for another name.
    static std::optional<BotSkillDef> Named(std::string_view name);
};

// A button change the hands make at a time.
struct BotPress
{
    BotButton button = BotButton::MainAction;
    bool down = false;
    double at = 0;
};

class BotSkill
{
public:
    BotSkill(const BotSkillDef& def, uint64_t seed);

    // The brain wants the button this way from now on.
    void Change(BotButton button, bool down, double now);
    // A change due by now (a button's changes come in the order they were made); false when
    // none is.
    bool Due(double now, BotPress& press);
    bool Immediate() const { return def_.reaction <= 0 && def_.missChance <= 0; }
    // Changes still to be carried out.
    size_t Pending() const { return queue_.size(); }

private:
    double Uniform();
    double Delay();
    void Schedule(BotButton button, bool down, double now, double delay);

    BotSkillDef def_;
    std::mt19937_64 random_;
    std::vector<BotPress> queue_;                       // not yet carried out; room made up front
    std::array<bool, kBotButtonCount> missed_{};        // the press that is down was never made
    std::array<double, kBotButtonCount> lastAt_{};      // of the button's latest change
    std::array<double, kBotButtonCount> pressDelay_{};  // of the press that is down
};

}  // namespace nr
