// The desktop stand-in for the ad service: readiness after initialising, the video overlay with
// its countdown and skip control, a finished, skipped and failed video, and settings that make
// videos not ready or failing.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "platform/ads_client.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// Keeps the callbacks as short lines in order of arrival, so a test can compare a whole sequence
// at once. The error text is dropped, and a result appears as its number, as in "finish 2".
struct Heard : AdsListener
{
    std::vector<std::string> calls;
    void OnAdsReady(const std::string& p) override { calls.push_back("ready " + p); }
    void OnAdsError(const std::string&) override { calls.push_back("error"); }
    void OnAdsStart(const std::string& p) override { calls.push_back("start " + p); }
    void OnAdsFinish(const std::string&, ShowResult r) override
    {
        calls.push_back("finish " + std::to_string(static_cast<int>(r)));
    }
};

class DesktopAds : public ::testing::Test
{
protected:
    // Installs a new client on each call. The listener is added before the test calls Initialize,
    // so the first ready message is not missed, and the nearly empty scene gives the video overlay
    // a place to appear.
    void Use(DesktopAdsDef def)
    {
        auto client = std::make_unique<DesktopAdsClient>(def);
        ads = client.get();
        world.GetEngine().GetModule<AdsModule>()->SetClient(std::move(client));
        ads->AddListener(&heard);
        world.LoadJson(R"({"objects": [{"name": "Empty"}]})");
        world.Step();
    }
    void TearDown() override
    {
        // The fixture destroys `heard` before `world`, whose engine owns the client, so the client
        // must drop its pointer first. The check covers a test that never called Use.
        if (ads) ads->RemoveListener(&heard);
    }
    GameObject* Overlay() { return world.Find("RewardedVideo"); }

    testing::TestWorld world;
    DesktopAdsClient* ads = nullptr;
    Heard heard;
};

TEST_F(DesktopAds, AVideoIsReadyShortlyAfterInitialisingAndPlaysToTheEnd)
{
    Use({.videosReady = true, .readyAfterSeconds = 0.5f, .videoSeconds = 2});
    EXPECT_FALSE(ads->IsReady("rewardedVideo"));  // not initialised
    ads->Initialize("game", true);
    EXPECT_FALSE(ads->IsReady("rewardedVideo"));
    world.StepSeconds(0.6);
    EXPECT_TRUE(ads->IsReady("rewardedVideo"));
    EXPECT_EQ(heard.calls, std::vector<std::string>{"ready rewardedVideo"});

    // With game time stopped, the video can only reach its end if its countdown runs on unscaled
    // time.
    world.GetEngine().Time().timeScale = 0;  // the continue offer pauses the game
    ads->Show("rewardedVideo");
    world.Step(2);
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(world.Get<Text>("RewardedVideo/Screen/Countdown")->text, "Reward in 2 s");
    EXPECT_FALSE(ads->IsReady("rewardedVideo"));  // one video at a time
    world.StepSeconds(2.1);
    // The client is ready again after the video, yet no second "ready" message is heard.
    EXPECT_EQ(heard.calls,
              (std::vector<std::string>{"ready rewardedVideo", "start rewardedVideo", "finish 2"}));
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_TRUE(ads->IsReady("rewardedVideo"));
}

TEST_F(DesktopAds, TheSkipControlAppearsAfterAWhileAndEndsTheVideoSkipped)
{
    Use({.readyAfterSeconds = 0, .videoSeconds = 5, .skippableAfterSeconds = 1});
    ads->Initialize("game", false);
    world.Step();
    ads->Show("rewardedVideo");
    world.Step();
    GameObject* skip = world.Find("RewardedVideo/Skip");
    ASSERT_NE(skip, nullptr);
    EXPECT_FALSE(skip->ActiveSelf());
    // One frame has passed and skipping opens after 1 s, so the call is ignored and the video goes
    // on.
    ads->Skip();  // too early: nothing
    EXPECT_TRUE(ads->IsShowing());
    // Past the 1 s limit but well short of the 5 s length, so the end that follows can only come
    // from the skip.
    world.StepSeconds(1.1);
    ASSERT_TRUE(skip->ActiveSelf());
    EXPECT_TRUE(skip->GetComponent<Button>()->Press());
    world.Step();
    EXPECT_EQ(heard.calls.back(), "finish 1");
    EXPECT_FALSE(ads->IsShowing());
}

TEST_F(DesktopAds, SettingsMakeVideosNotReadyOrFailing)
{
    struct Case
    {
        const char* settings;
        bool ready;
        std::vector<std::string> afterShow;
    };
    // A video that is not ready reports only a failed finish, with no start and no error. One that
    // fails while showing has started, so its error comes between the start and the finish.
    const std::vector<Case> cases = {
        {R"({"desktop": {"videosReady": false, "readyAfterSeconds": 0}})", false, {"finish 0"}},
        {R"({"desktop": {"failWhileShowing": true, "readyAfterSeconds": 0, "videoSeconds": 2}})",
         true,
         {"ready rewardedVideo", "start rewardedVideo", "error", "finish 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        heard.calls.clear();
        // Goes through the settings parser, so the JSON keys are tested too; keys left out keep
        // their defaults.
        const DesktopAdsDef def = DesktopAdsDefFromSettings(nlohmann::json::parse(c.settings));
        Use(def);
        ads->Initialize("game", false);
        world.StepSeconds(def.readyAfterSeconds + 0.1);
        EXPECT_EQ(ads->IsReady("rewardedVideo"), c.ready);
        if (c.afterShow.empty()) continue;
        ads->Show("rewardedVideo");
        // The full video length is enough here: the failure has to come by then, and it yields
        // "finish 0" where a completed video gives 2.
        world.StepSeconds(def.videoSeconds);
        EXPECT_EQ(heard.calls, c.afterShow);
        EXPECT_EQ(Overlay(), nullptr);
        // The next round's Use replaces this client, so the listener is detached while the pointer
        // is still good.
        ads->RemoveListener(&heard);
    }
}

}  // namespace
}  // namespace nr
