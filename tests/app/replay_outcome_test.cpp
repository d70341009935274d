// A replay's end against the recorded one: each recorded field that differs is named, the state
// hash catches a drift the score does not show, and the end line's hash is checked as it is read.

#include <gtest/gtest.h>

#include <string>

#include "app/replay.h"

namespace nr {
namespace {

// Checks how a replay's end is compared with the recorded one and how the hash on a recording's
// end line is read. Recorded gives one complete outcome, and the comparison tests alter a copy of
// it and look at the text from CompareOutcome, where empty means no difference. The parsing test
// builds a header and an end line and varies only the hash.
RecordOutcome Recorded()
{
    RecordOutcome o;
    o.present = true;
    o.frames = 900;
    o.points = 312.5;
    o.status = "GameInProgress";
    o.lives = 2;
    o.stateHash = "0123456789abcdef";
    return o;
}

TEST(ReplayOutcome, EveryRecordedFieldThatDiffersIsNamed)
{
    struct Case
    {
        const char* named;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*change)(RecordOutcome&);
    };
    const Case cases[] = {
        {"frames", [](RecordOutcome& o) { o.frames += 1; }},
        {"points", [](RecordOutcome& o) { o.points += 0.25; }},
        {"status", [](RecordOutcome& o) { o.status = "GameOver"; }},
        {"lives", [](RecordOutcome& o) { o.lives -= 1; }},
        {"scene state", [](RecordOutcome& o) { o.stateHash = "fedcba9876543210"; }},
    };
    // Equal outcomes must give an empty text, otherwise the searches below could match words that
    // are there regardless.
    EXPECT_EQ(CompareOutcome(Recorded(), Recorded()), "");
    for (const Case& c : cases) {
        RecordOutcome replayed = Recorded();
        c.change(replayed);
        const std::string diff = CompareOutcome(Recorded(), replayed);
        EXPECT_NE(diff.find(c.named), std::string::npos) << c.named << ": " << diff;
        for (const Case& other : cases) {
            // The address tells a row from the others, so the four fields left unchanged must all
            // be absent from the text.
            if (&other == &c) continue;
            EXPECT_EQ(diff.find(other.named), std::string::npos) << diff;
        }
    }
}

TEST(ReplayOutcome, ARecordWithoutAHashComparesTheRest)
{
    RecordOutcome old = Recorded();
    // Only the recorded side loses its hash; the replayed side still has one, and that must not
    // count as a difference.
    old.stateHash.clear();
    EXPECT_EQ(CompareOutcome(old, Recorded()), "");
}

TEST(ReplayOutcome, TheEndLineHashMustBeSixteenHexDigits)
{
    const std::string head =
        R"({"record":"ninerun","version":1,"scene":"Meadow","seed":1,"frameTime":0.016666666666666666})"
        "\n";
    // The hash text brings its own comma and key, so a case can also pass a value that is not a
    // string, such as 12.
    const auto end = [&](const std::string& hash) {
        return head + R"({"end":true,"frames":3,"points":1.5,"status":"GameInProgress","lives":3)" +
               hash + "}\n";
    };
    Recording r;
    std::string error;
    ASSERT_TRUE(ParseRecording(end(R"(,"hash":"00ff00ff00ff00ff")"), r, error)) << error;
    EXPECT_EQ(r.outcome.stateHash, "00ff00ff00ff00ff");
    // In turn: too few digits, capital letters, a g as the last digit, and a number in place of a
    // string.
    for (const char* bad : {R"(,"hash":"00ff")", R"(,"hash":"00FF00FF00FF00FF")",
                            R"(,"hash":"00ff00ff00ff00fg")", R"(,"hash":12)"}) {
        Recording refused;
        EXPECT_FALSE(ParseRecording(end(bad), refused, error)) << bad;
    }
}

}  // namespace
}  // namespace nr
