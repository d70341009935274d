#pragma once
// What a bot brain works with. The driver (app/bot.h) runs the run around a brain: statuses,
// restart taps, the summary. A brain plays one kind of character: each frame in play it gets a
// view of what a player sees, and presses virtual buttons through its hands.
//
// Adding a brain: derive from BotBrain in app/<kind>_brain.{h,cpp}, add one line to the table in
// app/bot_brains.cpp, and let the character name it (LevelCharacter::BotBrain()).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/bot_eyes.h"

namespace nr {

class BotSkill;

struct FrameTime;
class GameObject;
class InputFeed;

// The virtual buttons a brain may press.
enum class BotButton : uint8_t
{
    MainAction,
    Left,
    Right,
    Up,
    Down
};
inline constexpr size_t kBotButtonCount = 5;
std::string_view BotButtonName(BotButton button);

// A named action of a brain and how often it was done ("jumps", "flaps", "lane changes").
struct BotAction
{
    std::string name;
    int32_t count = 0;
};

// The virtual buttons as the brain holds them, and the tally of its actions. The buttons reach
// the game through the driver's skill (app/bot_skill.h): at once for the expert, a person's
// moment later, or now and then not at all, for a novice.
class BotHands
{
public:
    // Presses or lets go; nothing happens when the button already is that way.
    void Hold(BotButton button, bool held);
    // As the brain holds it (the game may see the change a moment later).
    bool Held(BotButton button) const { return held_[Index(button)]; }
    // Game time the button last changed.
    double ChangedAt(BotButton button) const { return changedAt_[Index(button)]; }
    // As the game has it: slow hands carry a change out a moment after the brain made it.
    bool Down(BotButton button) const { return down_[Index(button)]; }
    // Whether the brain held the button at a time of the last few changes: with slow hands,
    // what the game is still to see.
    bool HeldAt(BotButton button, double time) const;
    void ReleaseAll();

    // One more of this action in the summary.
    void Count(std::string_view action);
    int32_t CountOf(std::string_view action) const;
    const std::vector<BotAction>& Actions() const { return actions_; }

private:
    friend class AutoplayBot;
    static size_t Index(BotButton b) { return static_cast<size_t>(b); }
    // Hands the game the changes the skill has carried out by now.
    void Carry();

    InputFeed* feed_ = nullptr;  // set by the driver for each frame
    BotSkill* skill_ = nullptr;  // the driver's; null: changes reach the feed at once
    double now_ = 0;
    double realNow_ = 0;  // a person's delays pass in real time, a pause included
    static constexpr size_t kRemembered = 16;  // changes of a button kept for HeldAt
    std::array<bool, kBotButtonCount> held_{};
    std::array<std::array<double, kRemembered>, kBotButtonCount> changes_{};
    std::array<size_t, kBotButtonCount> changeCount_{};
    std::array<bool, kBotButtonCount> down_{};
    std::array<double, kBotButtonCount> changedAt_{};
    std::vector<BotAction> actions_;
};

// One frame as the brain sees it.
struct BotView
{
    const FrameTime& time;
    const BotEyes& eyes;
    GameObject& character;
    bool playing = false;  // the run is in progress (else it waits for its start)
    // Seconds the frames to come are expected to last: a running mean, steadier than this
    // frame's time when frame times vary.
    float frame = 1.0f / 60.0f;
    // Seconds from a decision to the button going down, on average: a player who knows their
    // hands are slow presses that much ahead (0 for the expert).
    float lead = 0;
};

class BotBrain
{
public:
    virtual ~BotBrain() = default;
    // A new character to play: each life brings one.
    virtual void Meet(GameObject& /*character*/) {}
    // The run changed status (started, lost a life, paused): plans made before are void.
    virtual void Forget() {}
    // One frame before the start or in play: look and press.
    virtual void Play(const BotView& view, BotHands& hands) = 0;
};

// Refines a speed learnt from sightings of things moving by: the first ones count fully, later
// ones by at least a twentieth; a sighting outside (0.5, 200) units a second is taken for
// something else (reused from a pool, laid anew).
inline void LearnSpeed(float sighting, float& speed, int& samples)
{
    if (!(sighting > 0.5f && sighting < 200)) return;
    const float weight = 1.0f / static_cast<float>(++samples);
    speed += (weight > 0.05f ? weight : 0.05f) * (sighting - speed);
}

// How fast the things a brain follows move, from one look to the next: for each box seen now
// that was seen the time before (the same collider), shift(before, now) is how far it went;
// shifts in [0, maxShift) count, the rest are taken for something else (reused from a pool,
// laid anew). The mean per second of dt, or false when nothing could be followed.
template <class SeenBox, class Shift>
bool MeanShiftSpeed(const std::vector<SeenBox>& now, const std::vector<SeenBox>& before,
                    Shift shift, float maxShift, float dt, float& speed)
{
    if (dt <= 0) return false;
    float sum = 0;
    int count = 0;
    for (const SeenBox& n : now)
        for (const SeenBox& b : before)
            if (b.collider == n.collider) {
                const float s = shift(b, n);
                if (s >= 0 && s < maxShift) {
                    sum += s / dt;
                    ++count;
                }
                break;
            }
    if (count == 0) return false;
    speed = sum / static_cast<float>(count);
    return true;
}

// The brain a character names, or null for a name no brain has.
std::unique_ptr<BotBrain> MakeBotBrain(std::string_view name);

}  // namespace nr
