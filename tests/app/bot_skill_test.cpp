// How the bot's hands carry out its brain's decisions: the expert at once; a novice about a
// quarter of a second late with a spread, a missed press now and then (made again when held on),
// the same for the same seed, and a button's changes always in the order they were made.

#include "app/bot_skill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace nr {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Carried
{
    std::vector<BotPress> presses;  // as carried out, `at` being the frame's time
    int decided = 0;                // presses the brain made
};

// A brain that taps the main action every half second for 0.1 s, run frame by frame.
Carried TapFor(const BotSkillDef& def, uint64_t seed, double seconds)
{
    BotSkill skill(def, seed);
    Carried out;
    bool held = false;
    for (double now = 0; now < seconds; now += kFrame) {
        const double phase = std::fmod(now, 0.5);
        const bool want = phase < 0.1;
        if (want != held) {
            skill.Change(BotButton::MainAction, want, now);
            out.decided += want ? 1 : 0;
            held = want;
        }
        BotPress p;
        while (skill.Due(now, p)) {
            p.at = now;
            out.presses.push_back(p);
        }
    }
    return out;
}

TEST(BotSkill, NamesPickTheSkills)
{
    ASSERT_TRUE(BotSkillDef::Named("expert"));
    EXPECT_EQ(BotSkillDef::Named("expert")->reaction, 0);
    ASSERT_TRUE(BotSkillDef::Named("novice"));
    EXPECT_EQ(BotSkillDef::Named("novice")->reaction, BotSkillDef::Novice().reaction);
    EXPECT_FALSE(BotSkillDef::Named("Novice"));
    EXPECT_FALSE(BotSkillDef::Named(""));
}

TEST(BotSkill, TheExpertPressesInTheFrameItDecides)
{
    const Carried c = TapFor(BotSkillDef::Expert(), 1, 20);
    ASSERT_EQ(static_cast<int>(c.presses.size()), 2 * c.decided) << "nothing missed";
    for (size_t i = 0; i < c.presses.size(); ++i) {
        const double decidedAt = 0.5 * static_cast<double>(i / 2) + (i % 2 ? 0.1 : 0.0);
        EXPECT_NEAR(c.presses[i].at, decidedAt, kFrame + 1e-9) << "change " << i;
        EXPECT_EQ(c.presses[i].down, i % 2 == 0) << "down, up, down, up...";
    }
}

TEST(BotSkill, ANoviceIsAboutAQuarterSecondLateWithASpreadAndMissesNowAndThen)
{
    const BotSkillDef novice = BotSkillDef::Novice();
    const Carried c = TapFor(novice, 7, 600);  // 1200 taps
    std::vector<double> delays;
    bool down = false;
    int carriedPresses = 0;
    for (const BotPress& p : c.presses) {
        ASSERT_NE(p.down, down) << "a button's changes keep their order: never two downs";
        down = p.down;
        if (!p.down) continue;
        ++carriedPresses;
        // Taps are decided on the half second; a delay is under the next one's.
        delays.push_back(std::fmod(p.at, 0.5));
    }
    const double n = static_cast<double>(delays.size());
    double mean = 0;
    for (double d : delays)
        mean += d / n;
    double variance = 0;
    for (double d : delays)
        variance += (d - mean) * (d - mean) / n;
    EXPECT_NEAR(mean, novice.reaction, 0.02);
    EXPECT_NEAR(std::sqrt(variance), novice.spread, 0.02) << "not every press alike";
    EXPECT_GE(*std::min_element(delays.begin(), delays.end()), novice.shortest - 1e-9);
    EXPECT_LE(*std::max_element(delays.begin(), delays.end()), novice.longest + kFrame + 1e-6);
    const double missed = 1.0 - carriedPresses / static_cast<double>(c.decided);
    EXPECT_NEAR(missed, novice.missChance, 0.02) << "an occasional press never made";
    EXPECT_GT(missed, 0);
}

TEST(BotSkill, TheSameSeedPlaysTheSameAndAnotherDoesNot)
{
    const auto times = [](const Carried& c) {
        std::vector<double> t;
        for (const BotPress& p : c.presses)
            t.push_back(p.at);
        return t;
    };
    const BotSkillDef novice = BotSkillDef::Novice();
    EXPECT_EQ(times(TapFor(novice, 3, 60)), times(TapFor(novice, 3, 60)));
    EXPECT_NE(times(TapFor(novice, 3, 60)), times(TapFor(novice, 4, 60)));
}

TEST(BotSkill, FlicksComeDownBeforeTheyComeUp)
{
    // Let go the moment it was pressed, again before the last one reached the game: the
    // release's own delay may be the shorter one, and a flick that does not take must not take
    // the one before it along.
    BotSkill skill(BotSkillDef::Novice(), 11);
    int flicks = 0;
    bool down = false;
    for (double now = 0; now < 600; now += kFrame) {
        if (now < 599 && static_cast<int>(now / kFrame) % 9 == 0) {
            skill.Change(BotButton::Right, true, now);
            skill.Change(BotButton::Right, false, now + 1e-4);
            ++flicks;
        }
        for (BotPress p; skill.Due(now, p);) {
            EXPECT_EQ(p.down, !down) << "flick " << flicks << " came up before it went down";
            down = p.down;
        }
    }
    EXPECT_GT(flicks, 3900);
    EXPECT_FALSE(down) << "the last flick came up too";
}

TEST(BotSkill, ALetGoOfAMissedPressChangesNothing)
{
    BotSkillDef always = BotSkillDef::Novice();
    always.missChance = 1;
    BotSkill skill(always, 1);
    skill.Change(BotButton::Left, true, 0);
    skill.Change(BotButton::Left, false, 0.1);
    EXPECT_EQ(skill.Pending(), 0u) << "no press, and no release of it either";
}

TEST(BotSkill, AMissedPressHeldOnIsMadeAgainAReactionLater)
{
    BotSkillDef always = BotSkillDef::Novice();
    always.missChance = 1;
    BotSkill skill(always, 2);
    skill.Change(BotButton::Right, true, 0);
    BotPress p;
    double at = -1;
    for (double now = 0; now < 2 && at < 0; now += kFrame)
        if (skill.Due(now, p)) at = now;
    ASSERT_GE(at, 0) << "still held: pressed again";
    EXPECT_TRUE(p.down);
    EXPECT_GE(at, 2 * always.shortest);
    EXPECT_LE(at, 2 * always.longest + kFrame);
    skill.Change(BotButton::Right, false, 1);
    EXPECT_EQ(skill.Pending(), 1u) << "and let go of as any press";
}

}  // namespace
}  // namespace nr
