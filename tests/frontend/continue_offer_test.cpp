// The continue offer at the last life with the real HUD and ad object: every answer of the
// ad service, the popups and their OK button, the decline, and the delivery of the service's
// callbacks on the main thread in a later frame.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/bot.h"
#include "app/replay.h"
#include "characters/input_manager.h"
#include "core/game_manager.h"
#include "core/gui_manager.h"
#include "core/level_manager.h"
#include "core/run_state.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/selectable.h"
#include "frontend/initialize_ads_script.h"
#include "platform/ads_client.h"
#include "platform/prefs.h"
#include "tests/support/level_kit.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

using GameStatus = GameManager::GameStatus;

// An ad service whose answers the test gives.
class ScriptedAds : public AdsClient
{
public:
    // What IsReady answers for every placement; a test sets it to false to take the path on which
    // no video can be shown.
    bool ready = true;
    // Counts the calls of Initialize, so an ad object that started the service a second time would
    // show up as 2.
    int initializations = 0;
    std::string gameId;
    // Placement ids in the order Show received them. Loading a scene does not empty the list, so
    // tests that run several rounds clear it themselves.
    std::vector<std::string> shown;

    void Initialize(std::string_view id, bool /*testMode*/) override
    {
        ++initializations;
        gameId.assign(id);
    }
    bool IsReady(std::string_view /*placementId*/) const override { return ready; }
    // Only records the request. No callback follows on its own, so a video stays open until the
    // test posts its verdict through Finish.
    void Show(std::string_view placementId) override { shown.emplace_back(placementId); }
};

// Builds the JSON of a level whose first death is already the last life. With withAds false the
// scene has the offer screen but no AdManager object to act on its watch button.
std::string Level(bool withAds = true)
{
    testing::ManagersDef def;
    def.lives = 1;
    def.introFade = 0;
    // The path resolves only because the GUI/HUD template below is given the name HUD.
    def.levelExtra = R"("watchAdScreen": {"ref": "HUD/Canvas/WatchAdScreen"})";
    return testing::Scene(
        testing::Managers(def) + R"(, {"template": "GUI/HUD", "name": "HUD"})" +
        (withAds ? R"(, {"template": "GUI/AdManager", "name": "AdManager"})" : ""));
}

// Puts the scripted service into the engine's ad module before any scene is loaded. A test calls
// Load first, since game and level are null until then, and then LoseLastLife to bring up the
// offer.
class ContinueOffer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RunState is shared by the whole process, not owned by the world. A decline in an earlier
        // test leaves boolNoAd set, and that would withhold the offer here.
        RunState::Get().boolNoAd = false;
        RunState::Get().boolAddLife = false;
        auto scripted = std::make_unique<ScriptedAds>();
        // The plain pointer is taken before the move, because the unique_ptr is empty afterwards.
        // The module owns the service from then on; ads only looks at it.
        ads = scripted.get();
        world.GetEngine().GetModule<AdsModule>()->SetClient(std::move(scripted));
        Prefs::Get().SetInt("NormalMode", 1);
    }
    void TearDown() override
    {
        RunState::Get().boolNoAd = false;
        RunState::Get().boolAddLife = false;
    }

    // The name becomes the active scene's name, on which a finished video's reward depends. The
    // manager pointers are fetched anew each time, as the old ones belong to the scene this load
    // replaces.
    void Load(bool withAds = true, const std::string& name = "Meadow")
    {
        world.LoadJson(Level(withAds), name);
        world.Step();
        game = world.Get<GameManager>("GameManager");
        level = world.Get<LevelManager>("LevelManager");
    }
    // The last life goes; the offer comes up over the paused game.
    void LoseLastLife()
    {
        level->AllCharactersAreDead();
        ASSERT_EQ(game->Status, GameStatus::Paused);
        ASSERT_TRUE(Shown("HUD/Canvas/WatchAdScreen"));
    }
    void Press(std::string_view path) { ASSERT_TRUE(world.Get<Button>(path)->Press()) << path; }
    void Watch() { Press("HUD/Canvas/WatchAdScreen/Panel/Watch"); }
    // Active in the hierarchy means that the parents are active too. The path must name an
    // existing object; hidden ones are found as well, which is what makes false a possible answer.
    bool Shown(std::string_view path) { return world.Find(path)->ActiveInHierarchy(); }
    bool OfferShown() { return Shown("HUD/Canvas/WatchAdScreen"); }
    float TimeScale() { return world.GetEngine().Time().timeScale; }
    // The tests use 0 for failed, 1 for skipped and 2 for finished. The verdict is only queued
    // here and takes effect in the next world.Step().
    void Finish(int result) { ads->PostFinish("rewardedVideo", result); }

    testing::TestWorld world;
    ScriptedAds* ads = nullptr;
    GameManager* game = nullptr;
    LevelManager* level = nullptr;
};

TEST_F(ContinueOffer, AFinishedVideoGivesThreeLivesAndUnpausesIntoLifeLost)
{
    Load();
    LoseLastLife();
    EXPECT_TRUE(Shown("HUD/Canvas/PauseScreen"));
    Watch();
    EXPECT_EQ(ads->shown, std::vector<std::string>{"rewardedVideo"});
    // The offer closes as soon as the video is asked for, before any verdict has come.
    EXPECT_FALSE(OfferShown());
    // The watch button marks an open request for a life; without this mark a finished video gives
    // nothing.
    EXPECT_TRUE(RunState::Get().boolAddLife);

    Finish(2);
    EXPECT_EQ(game->CurrentLives, 0);  // nothing happens inside the service's call
    world.Step();
    // The count goes from 0 to 3, and the request mark is used up in the same frame.
    EXPECT_EQ(game->CurrentLives, 3);
    EXPECT_EQ(game->Status, GameStatus::LifeLost);
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_FALSE(Shown("HUD/Canvas/PauseScreen"));
    EXPECT_FALSE(RunState::Get().boolAddLife);
    EXPECT_TRUE(Shown("HUD/Canvas/LifeLostPrompt"));  // the player is told to play on

    level->LifeLostAction();  // the restart input starts the next life
    world.Step();
    EXPECT_EQ(game->Status, GameStatus::GameInProgress);
    EXPECT_FALSE(Shown("HUD/Canvas/LifeLostPrompt"));
}

TEST_F(ContinueOffer, SkippedFailedAndNotReadyAllLeadBackToTheOffer)
{
    struct Case
    {
        const char* what;
        bool ready;
        int result;         // -1: no video was shown
        const char* popup;  // "" when none
    };
    // The rows differ in how far they get: skipped returns straight to the offer, failed raises a
    // popup after the video, and not ready raises another popup without Show being called at all.
    for (const Case& c : {Case{"skipped", true, 1, ""},
                          {"failed", true, 0, "AdManager/AdCanvas/AdFailed"},
                          {"not ready", false, -1, "AdManager/AdCanvas/CheckYourInternet"}}) {
        SCOPED_TRACE(c.what);
        ads->ready = c.ready;
        Load();
        LoseLastLife();
        Watch();
        if (c.result >= 0) Finish(c.result);
        world.Step();
        // While a popup is up the offer is hidden; pressing its OK is what brings the offer back.
        if (*c.popup) {
            EXPECT_TRUE(Shown(c.popup));
            EXPECT_FALSE(OfferShown());
            Press(std::string(c.popup) + "/Panel/OK");
            EXPECT_FALSE(Shown(c.popup));
        }
        EXPECT_TRUE(OfferShown());
        EXPECT_EQ(game->Status, GameStatus::Paused);
        EXPECT_EQ(TimeScale(), 0);
        // Still 0, the count of a pending offer: no life was given, and the run was not ended,
        // which would make it -1.
        EXPECT_EQ(game->CurrentLives, 0);
        EXPECT_TRUE(RunState::Get().boolAddLife);  // only a finished video clears it
        EXPECT_EQ(ads->shown.size(), c.ready ? 1u : 0u);
        ads->shown.clear();
        // Cleared by hand because none of these verdicts does it, and the next round would
        // otherwise begin with a request already open.
        RunState::Get().boolAddLife = false;
    }
}

TEST_F(ContinueOffer, TheDeclineEndsTheRunAndWithholdsTheNextOffer)
{
    Load();
    LoseLastLife();
    Press("HUD/Canvas/WatchAdScreen/Panel/Decline");
    EXPECT_EQ(game->Status, GameStatus::GameOver);
    // The decline takes the count from 0 to -1, which tells an ended run from one that still waits
    // for an answer at 0.
    EXPECT_EQ(game->CurrentLives, -1);
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_FALSE(OfferShown());
    EXPECT_TRUE(Shown("HUD/Canvas/GameOverScreen"));
    // The mark stays set through the plain Load below, which is why that run goes straight to its
    // game over.
    EXPECT_TRUE(RunState::Get().boolNoAd);
    EXPECT_FALSE(Shown("HUD/Canvas/LifeLostPrompt"));

    Load();  // the same process, a new run: no offer at its last life
    // Called directly rather than through LoseLastLife, which asserts that the offer appears.
    level->AllCharactersAreDead();
    EXPECT_EQ(game->Status, GameStatus::GameOver);
    EXPECT_FALSE(OfferShown());
}

TEST_F(ContinueOffer, EveryRestartAfterGameOverOffersTheContinueAgain)
{
    // The restart loads the level by its name instead of through Load, so the JSON has to be
    // registered under that name.
    world.GetAssets().AddInlineScene("Meadow", Level());
    // "" restarts by the main action (what it calls after game over), else by that button.
    const char* restarts[] = {"", "HUD/Canvas/GameOverScreen/Panel/PlayAgain"};
    for (const char* button : restarts) {
        SCOPED_TRACE(button);
        Load();
        LoseLastLife();
        Press("HUD/Canvas/WatchAdScreen/Panel/Decline");
        ASSERT_EQ(game->Status, GameStatus::GameOver);
        if (*button)
            Press(button);
        else
            level->GameOverAction();
        world.StepSeconds(3);  // the fade and the loading screen
        ASSERT_EQ(world.GetEngine().ActiveSceneName(), "Meadow");
        // The restart replaced the scene without going through Load, so both pointers must be
        // fetched again before use.
        game = world.Get<GameManager>("GameManager");
        level = world.Get<LevelManager>("LevelManager");
        // The decline had set boolNoAd, so the offer can only appear if the restart cleared it; a
        // plain Load does not.
        LoseLastLife();  // the new run's last life brings the offer again
    }
}

TEST_F(ContinueOffer, VerdictsThatGiveNothing)
{
    struct Case
    {
        const char* what;
        bool askedForLife;
        int result;
        const char* scene;
    };
    // Each row misses one condition for the reward: an open request, the result 2, and a scene
    // other than LevelSelection.
    for (const Case& c : {Case{"finished without a request", false, 2, "Meadow"},
                          {"a value the service does not define", true, 7, "Meadow"},
                          {"finished in the menu", true, 2, "LevelSelection"}}) {
        SCOPED_TRACE(c.what);
        Load(true, c.scene);
        LoseLastLife();
        // Written directly instead of pressing the watch button, so the offer stays up and each
        // row can choose whether a request is open.
        RunState::Get().boolAddLife = c.askedForLife;
        Finish(c.result);
        world.Step();
        EXPECT_EQ(game->CurrentLives, 0);
        EXPECT_EQ(game->Status, GameStatus::Paused);
        EXPECT_EQ(TimeScale(), 0);
        // A finished verdict always clears the request; anything else leaves it.
        EXPECT_EQ(RunState::Get().boolAddLife, c.askedForLife && c.result != 2);
    }
}

TEST_F(ContinueOffer, WithoutTheAdObjectTheWatchButtonLeavesTheOfferUp)
{
    Load(false);
    LoseLastLife();
    Watch();
    // The button sets the request itself; hiding the offer and asking the service are left to the
    // ad object, which this scene lacks.
    EXPECT_TRUE(RunState::Get().boolAddLife);
    EXPECT_TRUE(OfferShown());
    EXPECT_TRUE(ads->shown.empty());
}

TEST_F(ContinueOffer, PauseAndResumeCannotLeaveAPendingOffer)
{
    Load();
    LoseLastLife();
    // Three pause inputs follow each other with no frame between them. If one of them got through,
    // the game would run on with 0 lives and the offer unanswered.
    Press("HUD/Canvas/PauseScreen/Panel/Resume");
    Press("HUD/Canvas/PauseButton");
    InputManager::Instance().PauseButtonDown();  // the pause key
    EXPECT_EQ(game->Status, GameStatus::Paused);
    EXPECT_EQ(game->CurrentLives, 0);
    EXPECT_TRUE(OfferShown());
}

TEST_F(ContinueOffer, TheAdObjectOutlivesTheLevelAndInitialisesTheServiceOnce)
{
    Load();
    EXPECT_EQ(ads->initializations, 1);
    EXPECT_FALSE(ads->gameId.empty());  // from the settings
    Load();                             // the next level brings its own copy, which steps aside
    // One more frame, so that the second copy is gone before the objects are counted.
    world.Step();
    std::vector<InitializeAdsScript*> found;
    world.GetScene().FindObjectsOfType(found, true);
    EXPECT_EQ(found.size(), 1u);
    EXPECT_EQ(ads->initializations, 1);
    ASSERT_NE(RunState::Get().myCodes.Get(), nullptr);
    // The shared reference has to point at the one object left, not at the copy that stepped
    // aside.
    EXPECT_EQ(RunState::Get().myCodes->GetComponent<InitializeAdsScript>(), found.front());

    LoseLastLife();  // the survivor serves the new level
    Watch();
    Finish(2);
    world.Step();
    EXPECT_EQ(game->CurrentLives, 3);
}

TEST_F(ContinueOffer, CallbacksFromAnotherThreadArriveOnTheMainThreadInALaterFrame)
{
    struct Recorder : AdsListener
    {
        // The three lists grow together in Note, so index i describes the same callback in each of
        // them.
        std::vector<std::thread::id> threads;
        std::vector<uint64_t> frames;
        std::vector<std::string> calls;
        void Note(std::string what)
        {
            threads.push_back(std::this_thread::get_id());
            frames.push_back(Engine::Current().Time().frameCount);
            calls.push_back(std::move(what));
        }
        void OnAdsReady(const std::string& p) override { Note("ready " + p); }
        void OnAdsError(const std::string& m) override { Note("error " + m); }
        void OnAdsStart(const std::string& p) override { Note("start " + p); }
        void OnAdsFinish(const std::string& p, ShowResult r) override
        {
            // The verdict is written as its number, so a posted 1 reads "finish rewardedVideo 1".
            Note("finish " + p + " " + std::to_string(static_cast<int>(r)));
        }
    } recorder;
    Load();
    ads->AddListener(&recorder);
    const uint64_t before = world.GetEngine().Time().frameCount;
    // All four posts come from one thread, so their order is fixed and the list below can be
    // compared exactly.
    std::thread service([this] {
        ads->PostReady("rewardedVideo");
        ads->PostStart("rewardedVideo");
        ads->PostError("stalled");
        ads->PostFinish("rewardedVideo", 1);
    });
    // Joined before the check, so every post has surely been made; an empty list then means that
    // the calls are queued, not that the thread is late.
    service.join();
    EXPECT_TRUE(recorder.calls.empty());
    world.Step();
    // The recorder lives on this test's stack, so it is taken off the service before it goes out
    // of scope.
    ads->RemoveListener(&recorder);
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"ready rewardedVideo", "start rewardedVideo",
                                        "error stalled", "finish rewardedVideo 1"}));
    for (size_t i = 0; i < recorder.calls.size(); ++i) {
        EXPECT_EQ(recorder.threads[i], std::this_thread::get_id());
        // One Step advances the frame count by one, and the whole queue is delivered within that
        // frame: posted at frame 5, all four arrive in frame 6.
        EXPECT_EQ(recorder.frames[i], before + 1);
    }
}

// The offer's buttons answer the keys a player already has a finger on: Space and pad A press
// the focused one, as Return does, and each press counts once.
TEST_F(ContinueOffer, SpaceAndPadAPressTheFocusedButtonAsReturnDoes)
{
    // Inside this test the type hides the fixture's Press method, so the buttons are reached
    // through keys and the pad only.
    struct Press
    {
        const char* what;
        std::function<void(Input&, bool)> key;
    };
    const Press presses[] = {
        {"Return", [](Input& in, bool down) { in.ScriptKey(SDLK_RETURN, down); }},
        {"Space", [](Input& in, bool down) { in.ScriptKey(SDLK_SPACE, down); }},
        {"pad A", [](Input& in, bool down) { in.ScriptPadButton(SDL_CONTROLLER_BUTTON_A, down); }},
    };
    for (const Press& p : presses) {
        for (const bool decline : {false, true}) {
            SCOPED_TRACE(std::string(p.what) + (decline ? " on Decline" : " on Watch"));
            // The decline of an earlier round sets this mark, and the offer would then stay away
            // in the next.
            RunState::Get().boolNoAd = false;
            Load();
            LoseLastLife();
            world.Step();
            if (decline) {  // the focus moves down to the second button
                world.GetInput().ScriptKey(SDLK_DOWN, true);
                world.Step();
                world.GetInput().ScriptKey(SDLK_DOWN, false);
                world.Step();
            }
            p.key(world.GetInput(), true);
            world.Step();
            // Down and up are scripted in separate frames, so the press and the release are each
            // seen by a frame of their own.
            p.key(world.GetInput(), false);
            world.Step();
            if (decline) {
                EXPECT_EQ(game->Status, GameStatus::GameOver);
                EXPECT_TRUE(ads->shown.empty());
            } else {
                // Comparing the whole list also checks the count: a press taken twice would leave
                // two entries.
                EXPECT_EQ(ads->shown, std::vector<std::string>{"rewardedVideo"});
                EXPECT_FALSE(OfferShown());
            }
            ads->shown.clear();
        }
    }
}

// The bot answers the offer as a player would, after a moment: it declines unless it may still
// watch a video, so a bot run always comes to its game over and is booked.
TEST_F(ContinueOffer, TheBotDeclinesUnlessItMayWatchAVideo)
{
    for (const int32_t videos : {0, 1}) {
        SCOPED_TRACE(std::to_string(videos) + " videos to watch");
        RunState::Get().boolNoAd = false;
        Load();
        LoseLastLife();
        AutoplayBot bot(BotDef{.seed = 3, .videosToWatch = videos});
        InputFeed feed(world.GetEngine());
        // Only says that the offer is gone; which answer the bot gave is checked after the loop.
        const auto answered = [&] { return !OfferShown(); };
        // The bot waits before it answers, so it gets up to 60 * 5 = 300 frames; the limit turns a
        // bot that never answers into a failure instead of an endless loop.
        for (int frame = 0; frame < 60 * 5 && !answered(); ++frame) {
            world.Step();
            bot.Think(world.GetEngine(), feed);
        }
        ASSERT_TRUE(answered()) << "the bot left the offer up";
        if (videos == 0) {
            EXPECT_EQ(game->Status, GameStatus::GameOver);
            EXPECT_TRUE(ads->shown.empty());
            world.Step();
            // The bot learns of the game over only by looking at the engine again, so it has to
            // think once more before it is asked.
            bot.Think(world.GetEngine(), feed);
            EXPECT_TRUE(bot.GameOver());
        } else {
            EXPECT_EQ(ads->shown, std::vector<std::string>{"rewardedVideo"});
            // The bot only starts the video; the verdict still comes from the test, and the bot's
            // summary is read after it has thought again.
            Finish(2);
            world.Step();
            bot.Think(world.GetEngine(), feed);
            EXPECT_EQ(game->CurrentLives, 3);
            EXPECT_EQ(bot.Summary().videosWatched, 1);
        }
        ads->shown.clear();
    }
}

}  // namespace
}  // namespace nr
