#include "app/bot_skill.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace nr {

namespace {
// A release's delay varies this much less than a press's.
constexpr double kReleaseSpread = 0.3;
// Seconds a finger is up at least between two presses.
constexpr double kShortestGap = 0.02;
}  // namespace

std::optional<BotSkillDef> BotSkillDef::Named(std::string_view name)
{
    if (name == "expert") return Expert();
    if (name == "novice") return Novice();
    return std::nullopt;
}

BotSkill::BotSkill(const BotSkillDef& def, uint64_t seed)
    : def_(def), random_(seed ^ 0x5bd1e9955bd1e995ull)
{
    // Room for the longest delay of a brain changing two buttons every frame, and more.
    queue_.reserve(128);
}

// Drawn from the raw generator, so a seed plays the same with every standard library.
double BotSkill::Uniform()
{
    return static_cast<double>(random_() >> 11) * 0x1.0p-53;
}

// A person's delay: about the mean, now shorter, now longer, never absurd.
double BotSkill::Delay()
{
    if (def_.reaction <= 0 && def_.spread <= 0) return 0;
    const double u1 = std::max(Uniform(), 1e-12), u2 = Uniform();
    const double normal = std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
    return std::clamp(def_.reaction + def_.spread * normal, static_cast<double>(def_.shortest),
                      static_cast<double>(def_.longest));
}

void BotSkill::Change(BotButton button, bool down, double now)
{
    const size_t b = static_cast<size_t>(button);
    if (!down && missed_[b]) {
        // Letting go before the missed press was made again: neither happens.
        missed_[b] = false;
        const auto retry = std::find_if(queue_.rbegin(), queue_.rend(),
                                        [button](const BotPress& p) { return p.button == button; });
        if (retry != queue_.rend() && retry->down) queue_.erase(std::next(retry).base());
        return;
    }
    missed_[b] = false;
    if (down && def_.missChance > 0 && Uniform() < def_.missChance) {
        // The press did not take: a person sees nothing happen and presses again, a reaction
        // later, if they still mean to.
        missed_[b] = true;
        Schedule(button, true, now, Delay() + Delay());
        return;
    }
    // A person's hold lasts about as long as they meant: the release comes about as late as
    // its press did.
    const double delay = Delay();
    Schedule(button, down, now,
             down ? delay : pressDelay_[b] + (delay - def_.reaction) * kReleaseSpread);
}

// A button's changes keep their order: one that would overtake the one before it comes just
// after it instead, and a press so put off is held as long as it was meant to be.
void BotSkill::Schedule(BotButton button, bool down, double now, double delay)
{
    const size_t b = static_cast<size_t>(button);
    const double gap = down && !Immediate() ? kShortestGap : 0.0;
    const double at = std::max(now + delay, lastAt_[b] + gap);
    if (down) pressDelay_[b] = at - now;
    lastAt_[b] = at;
    queue_.push_back({button, down, at});
}

bool BotSkill::Due(double now, BotPress& press)
{
    const auto due = std::find_if(queue_.begin(), queue_.end(),
                                  [now](const BotPress& p) { return p.at <= now; });
    if (due == queue_.end()) return false;
    press = *due;
    queue_.erase(due);
    // Down in the game now, a press made again included: its release is an ordinary one.
    if (press.down) missed_[static_cast<size_t>(press.button)] = false;
    return true;
}

}  // namespace nr
