// The game event bus: order of delivery and listeners that change the list while it delivers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/game_event.h"

namespace nr {
namespace {

struct Bus : ::testing::Test
{
    GameEventBus bus;  // a private bus; the game's is GameEventBus::Instance()
    std::vector<std::string> heard;
};

TEST_F(Bus, DeliversInRegistrationOrderBeforePublishReturns)
{
    bus.Subscribe([&](const GameEvent& e) { heard.push_back("a:" + e.EventName); });
    bus.Subscribe([&](const GameEvent& e) { heard.push_back("b:" + e.EventName); });
    bus.Publish("GameStart");
    EXPECT_EQ(heard, (std::vector<std::string>{"a:GameStart", "b:GameStart"}));
}

TEST_F(Bus, ListenersThatChangeTheListDuringADelivery)
{
    GameEventBus::ListenerId second = 0, third = 0;
    // The first listener removes itself and the third, and adds a newcomer.
    GameEventBus::ListenerId first = 0;
    first = bus.Subscribe([&](const GameEvent&) {
        heard.push_back("first");
        bus.Unsubscribe(first);
        bus.Unsubscribe(third);
        bus.Subscribe([&](const GameEvent&) { heard.push_back("newcomer"); });
    });
    second = bus.Subscribe([&](const GameEvent&) { heard.push_back("second"); });
    third = bus.Subscribe([&](const GameEvent&) { heard.push_back("third"); });
    bus.Publish("PauseOn");
    // Nobody after a removed listener is skipped; the removed one is not called; the newcomer
    // was not registered when the event was published.
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
    heard.clear();
    bus.Publish("PauseOff");
    EXPECT_EQ(heard, (std::vector<std::string>{"second", "newcomer"}));
    EXPECT_EQ(bus.ListenerCount(), 2u);
    (void)second;
}

TEST_F(Bus, PublishingFromInsideADeliveryNestsCleanly)
{
    bus.Subscribe([&](const GameEvent& e) {
        heard.push_back("outer:" + e.EventName);
        if (e.EventName == "LifeLost") bus.Publish("GameOver");
    });
    bus.Subscribe([&](const GameEvent& e) { heard.push_back("inner:" + e.EventName); });
    bus.Publish("LifeLost");
    EXPECT_EQ(heard, (std::vector<std::string>{"outer:LifeLost", "outer:GameOver", "inner:GameOver",
                                               "inner:LifeLost"}));
}

}  // namespace
}  // namespace nr
