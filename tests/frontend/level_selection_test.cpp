// The level strip: levels open when the accumulated points reach their thresholds, the strip
// slides one slide per second of game time, masks open the points-needed popup, and a level
// whose scene is missing stays "coming soon" until the scene exists.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include <SDL_keycode.h>

#include "engine/io/assets.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "frontend/button_navigation.h"
#include "frontend/level_selection.h"
#include "frontend/level_selector.h"
#include "frontend/level_table.h"
#include "frontend/run_progress.h"
#include "platform/prefs.h"
#include "tests/support/assets_copy.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// Nine masks with a lock sign each, eight popup messages, arrows and a 900-wide first slide.
std::string StripScene()
{
    // Every mask and info entry ends in a comma because a fixed child follows it in the scene
    // (Slide1 after the masks, PopUp after the infos). The reference lists fill whole arrays, so
    // their last element must go without one.
    std::string masks, maskRefs, infos, infoRefs;
    for (int k = 0; k < 9; ++k) {
        masks += fmt::format(R"({{"name": "Mask{0}", "children": [{{"name": "Lock"}}]}},)", k + 1);
        maskRefs += fmt::format(R"("Canvas/Strip/Mask{}"{})", k + 1, k < 8 ? "," : "");
    }
    // Level 1 needs no message, so the names run from Info2 to Info9 and the entry at position k
    // belongs to level k + 2.
    for (int k = 0; k < 8; ++k) {
        infos += fmt::format(R"({{"name": "Info{}", "active": false}},)", k + 2);
        infoRefs += fmt::format(R"("Canvas/Popups/Info{}"{})", k + 2, k < 7 ? "," : "");
    }
    // The four single placeholders are filled in order: popup messages, mask references, message
    // references, masks. Doubled braces come out as literal JSON braces, so any new object in this
    // text needs them doubled too.
    return fmt::format(R"({{"objects": [
        {{"name": "Canvas", "components": [{{"type": "RectTransform"}}, {{"type": "Canvas"}}], "children": [
          {{"name": "Next"}}, {{"name": "Previous"}},
          {{"name": "Popups", "children": [{} {{"name": "PopUp", "active": false}},
                                          {{"name": "PanelMask", "active": false}}]}},
          {{"name": "Strip", "components": [{{"type": "RectTransform", "sizeDelta": [900, 400]}},
            {{"type": "LevelSelection", "next": "Canvas/Next", "previous": "Canvas/Previous",
              "pointNeeded": [0, 1000, 2500, 5000, 8000, 12000, 17000, 23000, 30000],
              "mask": [{}], "info": [{}], "popUp": "Canvas/Popups/PopUp", "panelMask": "Canvas/Popups/PanelMask",
              "slide1": {{"ref": "Canvas/Strip/Slide1", "component": "RectTransform"}}}}],
           "children": [{} {{"name": "Slide1", "components": [{{"type": "RectTransform", "sizeDelta": [900, 400]}}]}}]}}]}}]}})",
                       infos, maskRefs, infoRefs, masks);
}

// Runs the strip in a small hand-made scene with known thresholds and a known width, so these
// tests don't depend on the shipped menu or level table.
class Strip : public ::testing::Test
{
protected:
    // The total is stored before the scene loads, because the strip decides its masks from it
    // while coming up; the threshold test reads them without a single step. Each call also fetches
    // the strip of the new scene.
    void Load(float totalPoints)
    {
        Prefs::Get().SetFloat("TotalPoints", totalPoints);
        world.LoadJson(StripScene());
        strip = world.Get<LevelSelection>("Canvas/Strip");
        ASSERT_NE(strip, nullptr);
    }
    // Takes the level number from 1. A level counts as open when its mask's own active flag is
    // off, whatever its parents do.
    bool Open(int level)
    {
        return !world.Find(fmt::format("Canvas/Strip/Mask{}", level))->ActiveSelf();
    }
    bool Active(const char* path) { return world.Find(path)->ActiveSelf(); }
    // 0 with the first slide in view and one strip width further left for each slide after it:
    // -900, then -1800.
    float X() { return world.Find("Canvas/Strip")->transform().LocalPosition().x; }

    testing::TestWorld world{1.0f / 60.0f};
    LevelSelection* strip = nullptr;
};

TEST_F(Strip, LevelsOpenAtTheirThresholdAndNotBelow)
{
    struct Case
    {
        float total;
        int open;  // levels 1..open are open, the rest masked
    };
    // The pairs sit on both sides of a threshold: 999.9 leaves level 2 shut and exactly 1000 opens
    // it, so the comparison is inclusive and the total is not rounded up first. 12000 is the sixth
    // entry of pointNeeded, hence six open levels, and a huge total stops at nine.
    for (const Case c : {Case{0, 1}, Case{999.9f, 1}, Case{1000, 2}, Case{2499, 2}, Case{2500, 3},
                         Case{12000, 6}, Case{29999, 8}, Case{30000, 9}, Case{1e9f, 9}}) {
        SCOPED_TRACE(c.total);
        Load(c.total);
        for (int level = 1; level <= 9; ++level) {
            EXPECT_EQ(Open(level), level <= c.open) << "level " << level;
            // The lock sign goes with its mask.
            EXPECT_EQ(world.Find(fmt::format("Canvas/Strip/Mask{}/Lock", level))->ActiveSelf(),
                      level > c.open);
        }
    }
}

TEST_F(Strip, PointsGainedWhileAwayOpenLevelsWhenThePageShowsAgain)
{
    Load(900);
    EXPECT_FALSE(Open(2));
    // The total changes while the strip is inactive. No frame runs before the checks, so switching
    // the object on must itself read the stored total again: 1000 reaches level 2 but not the 2500
    // of level 3.
    world.Find("Canvas/Strip")->SetActive(false);
    Prefs::Get().SetFloat("TotalPoints", 1000);
    world.Find("Canvas/Strip")->SetActive(true);
    EXPECT_TRUE(Open(2));
    EXPECT_FALSE(Open(3));
}

TEST_F(Strip, SlidesOneWidthPerSecondWithArrowsHiddenMeanwhile)
{
    Load(0);
    EXPECT_FALSE(Active("Canvas/Previous"));
    // The step width comes from the sizeDelta of slide1, 900 in this scene.
    EXPECT_FLOAT_EQ(strip->width, 900);
    // Without the higher limit a frame of 0.7 s would be cut down to the engine's maximum, and the
    // distances below would not come out.
    world.GetEngine().Time().maximumDeltaTime = 1;  // frames of 0.7 s, unclamped
    world.frameTime = 0.7f;
    world.Step();  // lets the strip start
    strip->OnClickNext();
    // 0.7 s at 900 units a second is 630 units, already covered before another frame runs.
    EXPECT_NEAR(X(), -0.7f * 900, 1e-3);  // the first step in the frame of the tap
    EXPECT_FALSE(Active("Canvas/Next"));
    EXPECT_FALSE(Active("Canvas/Previous"));
    world.Step();
    // Two frames make 1.4 s, which unclamped would be 1260 units; the slide has to end exactly one
    // width along.
    EXPECT_FLOAT_EQ(X(), -900);  // clamped at the full step
    EXPECT_FALSE(Active("Canvas/Next"));
    world.Step();  // arrows come back on the third frame
    EXPECT_TRUE(Active("Canvas/Next"));
    EXPECT_TRUE(Active("Canvas/Previous"));
    // nextPrevButtonCount is the index of the slide in view, counted from 0.
    EXPECT_EQ(strip->nextPrevButtonCount, 1);

    // Five frames of 0.25 s last 1.25 s, longer than the one-second slide, so both the position
    // and the arrows have settled when they are checked.
    world.frameTime = 0.25f;
    strip->OnClickNext();
    world.Step(5);
    EXPECT_FLOAT_EQ(X(), -1800);
    EXPECT_EQ(strip->nextPrevButtonCount, 2);
    // Nine levels at three to a slide end at slide index 2, so only the way back is offered.
    EXPECT_FALSE(Active("Canvas/Next"));
    EXPECT_TRUE(Active("Canvas/Previous"));

    strip->OnClickPrev();
    world.Step(5);
    strip->OnClickPrev();
    world.Step(5);
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_TRUE(Active("Canvas/Next"));
    EXPECT_FALSE(Active("Canvas/Previous"));
}

TEST_F(Strip, HidingThePageMidSlideEndsTheSlideWhereItWasGoing)
{
    Load(0);
    world.Step();
    strip->OnClickNext();
    // Ten frames of 1/60 s are about a sixth of the slide, so the strip is hidden well short of
    // its goal.
    world.Step(10);
    world.Find("Canvas/Strip")->SetActive(false);
    world.Find("Canvas/Strip")->SetActive(true);
    // No frame runs between hiding, showing and this check. The strip must be put on its target by
    // the switch itself, since a slide left half done would keep the arrows hidden and the slides
    // out of line.
    EXPECT_FLOAT_EQ(X(), -900);
    EXPECT_TRUE(Active("Canvas/Next"));
    EXPECT_TRUE(Active("Canvas/Previous"));
}

TEST_F(Strip, MasksOpenThePointsNeededPopupAndOkClosesIt)
{
    Load(0);
    strip->OnClick4();
    EXPECT_TRUE(Active("Canvas/Popups/PopUp"));
    EXPECT_TRUE(Active("Canvas/Popups/Info4"));  // the message at position 2
    EXPECT_FALSE(Active("Canvas/Popups/Info3"));
    EXPECT_TRUE(Active("Canvas/Popups/PanelMask"));
    // One OK has to clear all the messages, the popup and the backdrop, so that the next mask
    // pressed doesn't show an old message beside its own.
    strip->OnClickOK();
    for (int level = 2; level <= 9; ++level)
        EXPECT_FALSE(Active(fmt::format("Canvas/Popups/Info{}", level).c_str()));
    EXPECT_FALSE(Active("Canvas/Popups/PopUp"));
    EXPECT_FALSE(Active("Canvas/Popups/PanelMask"));

    strip->OnClick1();  // level 1 has no message: only the backdrop
    EXPECT_TRUE(Active("Canvas/Popups/PanelMask"));
    EXPECT_FALSE(Active("Canvas/Popups/PopUp"));
    strip->OnClickOK();
    EXPECT_FALSE(Active("Canvas/Popups/PanelMask"));
}

// ---- The real menu scene with the level table of the settings

class MenuStrip : public ::testing::Test
{
protected:
    // Declaring the constructor below removes the implicit default one, which the tests on the
    // unchanged assets need.
    MenuStrip() = default;
    // Lets a derived fixture run the same menu on its own assets folder, which must be ready
    // before the world is built.
    explicit MenuStrip(std::string assetsDir)
        : world(1.0f / 60.0f, 1, 1280, 720, std::move(assetsDir))
    {}

    static constexpr const char* kStrip = "Menu/Pages/Levels/Viewport/Strip";
    // Loads the menu afresh and walks Play and then the high-score mode to the level page. Totals,
    // bests and added scenes must be in place before the call. A second call builds a new scene,
    // so component pointers taken earlier have to be fetched again.
    void ShowLevels()
    {
        world.LoadFile("LevelSelection");
        world.Step();
        world.Get<Button>("Menu/Pages/Main/Play")->Press();
        world.Get<Button>("Menu/Pages/Mode/HighScore/Choose")->Press();
        world.Step();
    }
    // k counts from 0 while the object names count from 1, with three cards to a slide: k = 3
    // gives Slide2/Mask4 and k = 9 gives Slide4/Mask10.
    GameObject* Mask(int k)
    {
        return world.Find(fmt::format("{}/Slide{}/Mask{}", kStrip, k / 3 + 1, k + 1));
    }
    // Same numbering as Mask, but the card underneath, which carries both the Button and the
    // LevelSelector.
    Button* LevelButton(int k)
    {
        return world.Get<Button>(fmt::format("{}/Slide{}/Level{}", kStrip, k / 3 + 1, k + 1));
    }
    testing::TestWorld world;
};

TEST_F(MenuStrip, TheTableFillsTitlesThresholdsAndTargets)
{
    ShowLevels();
    const auto levels = LevelTable();
    ASSERT_EQ(levels.size(), 9u);
    const int32_t thresholds[] = {0, 1000, 2500, 5000, 8000, 12000, 17000, 23000, 30000};
    auto* setup = world.Get<LevelStripSetup>(kStrip);
    auto* strip = world.Get<LevelSelection>(kStrip);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(levels[k].points, thresholds[k]);
        // Read from the assets rather than assumed, so the test holds whether or not a listed
        // level has its scene.
        const bool missing = !world.GetAssets().SceneExists(levels[k].scene);
        EXPECT_EQ(setup->IsComingSoon(k), missing) << levels[k].scene;
        // A level without a scene gets kNeverOpens in place of its table threshold, which keeps
        // its mask on through the ordinary points check.
        EXPECT_EQ(strip->pointNeeded[k], missing ? LevelStripSetup::kNeverOpens : thresholds[k]);
        EXPECT_EQ(world.Find(fmt::format("{}/Slide{}/Level{}/Title", kStrip, k / 3 + 1, k + 1))
                      ->GetComponent<Text>()
                      ->text,
                  levels[k].title);
    }
}

// A modder's copy of the assets whose level table names a level without its scene file.
class MenuStripWithoutAScene : public MenuStrip
{
protected:
    // Copy() is static, so it can run before the base is constructed; the scene file is gone by
    // the time the world first looks at the folder.
    MenuStripWithoutAScene() : MenuStrip(Copy().Dir()) {}
    static const testing::AssetsCopy& Copy()
    {
        // Function-local statics are initialised once and in this order: the folder is copied,
        // then the file is removed. Later calls only return the same copy.
        static const testing::AssetsCopy copy;
        // remove() returns true only if the file was there, so a renamed scene fails here instead
        // of leaving a complete copy behind.
        static const bool removed = std::filesystem::remove(copy.Path() / "scenes/Skyline.json");
        EXPECT_TRUE(removed);
        return copy;
    }
};

TEST_F(MenuStripWithoutAScene, IsComingSoonAndOpensOnceTheSceneExists)
{
    const auto levels = LevelTable();
    // Finds the first level without a scene and stops there; -1 would mean that none is missing.
    // Index 1 is the second row of the table.
    int k = -1;
    for (int i = 0; i < static_cast<int>(levels.size()) && k < 0; ++i)
        if (!world.GetAssets().SceneExists(levels[i].scene)) k = i;
    ASSERT_EQ(k, 1) << "Skyline's scene is the one left out";

    Prefs::Get().SetFloat("TotalPoints", 1e6f);  // points are not what holds it back
    ShowLevels();
    EXPECT_TRUE(Mask(k)->ActiveInHierarchy());
    EXPECT_FALSE(LevelButton(k)->interactable);
    EXPECT_EQ(Mask(k)->Find("Caption")->GetComponent<Text>()->text, "Coming soon");
    // The card itself is not interactable, but its mask has a Button of its own, and that one
    // opens the message.
    Mask(k)->GetComponent<Button>()->Press();
    GameObject* soon = world.Find("Menu/Pages/Levels/PopUp/ComingSoon");
    EXPECT_TRUE(soon->ActiveInHierarchy());
    EXPECT_NE(soon->GetComponent<Text>()->text.find(levels[k].title + " is coming soon"),
              std::string::npos);
    world.Get<Button>("Menu/Pages/Levels/PopUp/OK")->Press();
    EXPECT_FALSE(soon->ActiveSelf());
    EXPECT_FALSE(world.Find("Menu/Pages/Levels/PopUp")->ActiveSelf());

    // The scene arrives: the next visit to the menu opens the level by itself.
    world.GetAssets().AddInlineScene(levels[k].scene, R"({"objects": []})");
    // The scene was added to the running assets only; loading the menu again makes the strip setup
    // look for it anew, with no change to the table or the total.
    ShowLevels();
    EXPECT_FALSE(Mask(k)->ActiveSelf());
    EXPECT_TRUE(LevelButton(k)->interactable);
    EXPECT_EQ(world.Get<LevelSelector>(fmt::format("{}/Slide{}/Level{}", kStrip, k / 3 + 1, k + 1))
                  ->LevelName,
              levels[k].scene);
}

// A modder's copy with a tenth level: Meadow copied as Orchard and a row for it in the table.
class MenuStripWithATenthLevel : public MenuStrip
{
protected:
    // As in the fixture above, the copy is finished before the base builds its world, so the table
    // is read with the tenth row in it.
    MenuStripWithATenthLevel() : MenuStrip(Copy().Dir()) {}
    static const testing::AssetsCopy& Copy()
    {
        static const testing::AssetsCopy copy;
        // Run as the initialiser of a static, so the row is appended once for all tests of this
        // fixture. A second run would add Orchard twice, and copy_file reports an error when its
        // target already exists.
        static const bool added = [] {
            std::filesystem::copy_file(copy.Path() / "scenes/Meadow.json",
                                       copy.Path() / "scenes/Orchard.json");
            const auto file = copy.Path() / "settings.json";
            nlohmann::json settings = nlohmann::json::parse(std::ifstream(file));
            // The nested braces become one JSON object, because each inner pair starts with a
            // string key.
            settings["levels"].push_back({{"scene", "Orchard"},
                                          {"title", "Orchard"},
                                          {"points", 40000},
                                          {"leaderboard", "nineruns_board_10_orchard"}});
            // The temporary stream is closed at the end of the statement, so the whole file is on
            // disk before the world reads it.
            std::ofstream(file) << settings.dump(2);
            return true;
        }();
        EXPECT_TRUE(added);
        return copy;
    }
    static constexpr const char* kCard = "Menu/Pages/Levels/Viewport/Strip/Slide4/Level10";
};

TEST_F(MenuStripWithATenthLevel, GetsACardOnAFourthSlideAndPlaysFromIt)
{
    Prefs::Get().SetFloat("TotalPoints", 39999);
    // A level's best score is stored under its scene name; the card shows it with grouped
    // thousands.
    Prefs::Get().SetInt("Orchard", 1234);
    ShowLevels();
    auto* strip = world.Get<LevelSelection>(kStrip);
    ASSERT_NE(world.Find(kCard), nullptr);
    EXPECT_EQ(world.Find(fmt::format("{}/Title", kCard))->GetComponent<Text>()->text, "Orchard");
    EXPECT_EQ(world.Find(fmt::format("{}/Number", kCard))->GetComponent<Text>()->text, "10");
    EXPECT_EQ(world.Find(fmt::format("{}/Best", kCard))->GetComponent<Text>()->text, "Best 1 234");
    EXPECT_EQ(world.Get<LevelSelector>(kCard)->LevelName, "Orchard");
    ASSERT_EQ(strip->mask.size(), 10u);
    EXPECT_EQ(strip->pointNeeded[9], 40000);
    // Slide indices count from 0: the tenth level has k = 9, and 9 / 3 = 3 is the fourth slide.
    EXPECT_EQ(strip->LastSlide(), 3);
    // ForLevel takes the level number from 1, unlike the helpers Mask and LevelButton.
    EXPECT_EQ(GPGSIds::ForLevel(10), "nineruns_board_10_orchard");

    // One point short: its mask asks for the points, with the tenth level's own message.
    GameObject* mask = Mask(9);
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->ActiveSelf());
    EXPECT_FALSE(LevelButton(9)->interactable);
    mask->GetComponent<Button>()->Press();
    GameObject* info = world.Find("Menu/Pages/Levels/PopUp/Info10");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->ActiveInHierarchy());
    EXPECT_FALSE(world.Find("Menu/Pages/Levels/PopUp/Info9")->ActiveSelf());
    EXPECT_NE(info->GetComponent<Text>()->text.find("Orchard opens at 40 000 points"),
              std::string::npos);
    world.Get<Button>("Menu/Pages/Levels/PopUp/OK")->Press();
    EXPECT_FALSE(info->ActiveSelf());
    world.Step(2);

    // The arrows reach the fourth slide and stop there.
    for (int slide = 1; slide <= 3; ++slide) {
        world.Get<Button>("Menu/Pages/Levels/Next")->Press();
        // 2.5 s leaves time for the one-second slide and for the arrow to come back before the
        // next press.
        world.StepSeconds(2.5);
    }
    EXPECT_EQ(strip->nextPrevButtonCount, 3);
    EXPECT_FALSE(world.Find("Menu/Pages/Levels/Next")->ActiveSelf());

    // With the points it opens, and its card starts the level.
    Prefs::Get().SetFloat("TotalPoints", 40000);
    // The new total takes effect through a fresh menu; exactly 40000 is enough.
    ShowLevels();
    EXPECT_FALSE(Mask(9)->ActiveSelf());
    ASSERT_TRUE(LevelButton(9)->interactable);
    LevelButton(9)->Press();
    // Starting a level takes some time, so the scene name is checked after three seconds rather
    // than in the next frame.
    world.StepSeconds(3);
    EXPECT_EQ(world.GetEngine().ActiveSceneName(), "Orchard");
}

TEST_F(MenuStripWithATenthLevel, KeysWalkFromTheNinthCardToTheTenth)
{
    Prefs::Get().SetFloat("TotalPoints", 1e6f);
    ShowLevels();
    auto* navigation = world.Get<ButtonNavigation>("Menu/Pages/Levels");
    const auto& list = navigation->ButtonList;
    // The ten cards and one further button.
    ASSERT_EQ(list.size(), 11u);
    EXPECT_EQ(&list[1].Get()->gameObject(), world.Find(kCard));  // cards listed last first
    // The list runs backwards, so the starting focus can't simply be entry 0; FirstSelected has to
    // point at the first level's card.
    EXPECT_EQ(&list[static_cast<size_t>(navigation->FirstSelected)].Get()->gameObject(),
              &LevelButton(0)->gameObject());
}

TEST_F(MenuStrip, ALockedLevelCannotBeStartedFromTheKeyboardEither)
{
    const auto levels = LevelTable();
    // With a scene certain to exist, only the points decide whether level 2 is open.
    world.GetAssets().AddInlineScene(levels[1].scene, R"({"objects": []})");
    for (const float total : {999.0f, 1000.0f}) {
        SCOPED_TRACE(total);
        Prefs::Get().SetFloat("TotalPoints", total);
        ShowLevels();
        const bool open = total >= levels[1].points;
        EXPECT_EQ(Mask(1)->ActiveSelf(), !open);
        EXPECT_EQ(LevelButton(1)->interactable, open);  // a submit on a masked button does nothing
    }
}

TEST_F(MenuStrip, KeyboardSelectionBringsItsSlideIntoView)
{
    ShowLevels();
    auto* strip = world.Get<LevelSelection>(kStrip);
    auto selected = [&] { return EventSystem::current()->currentSelectedGameObject(); };
    // One tap of the key: down for a single frame, then a pause longer than the repeat delay, so
    // the next tap is taken as a new move.
    auto right = [&] {
        world.PressKey(SDLK_RIGHT);
        world.Step();
        world.ReleaseKey(SDLK_RIGHT);
        world.StepSeconds(0.35);
    };
    EXPECT_EQ(selected(), &LevelButton(0)->gameObject());  // arrival on the first, playable level
    world.StepSeconds(0.35);  // the repeat delay counts from the program's start
    for (int k = 0; k < 2; ++k)
        right();
    EXPECT_EQ(selected(), &LevelButton(2)->gameObject());
    // Levels 1 to 3 share the first slide, so moving among them must not scroll the strip.
    EXPECT_EQ(strip->nextPrevButtonCount, 0);
    right();  // level 4, on the second slide
    EXPECT_EQ(selected(), &LevelButton(3)->gameObject());
    // Long enough for the one-second slide that the new focus started.
    world.StepSeconds(1.2);
    EXPECT_EQ(strip->nextPrevButtonCount, 1);
    EXPECT_FLOAT_EQ(world.Find(kStrip)->transform().LocalPosition().x, -strip->width);
}

TEST_F(MenuStrip, TheStripFollowsTheLastThingThePlayerDid)
{
    ShowLevels();
    auto* strip = world.Get<LevelSelection>(kStrip);
    auto selected = [&] { return EventSystem::current()->currentSelectedGameObject(); };
    world.StepSeconds(0.35);  // the repeat delay counts from the program's start
    world.PressKey(SDLK_RIGHT);
    world.Step();
    world.ReleaseKey(SDLK_RIGHT);
    world.StepSeconds(0.35);
    ASSERT_EQ(selected(), &LevelButton(1)->gameObject());

    // Then ">" by a click: the strip stays on the second slide, the focus moves onto it.
    world.Get<Button>("Menu/Pages/Levels/Next")->Press();
    world.StepSeconds(2.5);
    // The focus was still on level 2, on the first slide. The strip must not scroll back to it;
    // the click wins and the focus follows.
    EXPECT_EQ(strip->nextPrevButtonCount, 1);
    EXPECT_FLOAT_EQ(world.Find(kStrip)->transform().LocalPosition().x, -strip->width);
    EXPECT_EQ(selected(), &LevelButton(3)->gameObject());

    // "<" the same way back, and the keys take over again from the focus it left.
    world.Get<Button>("Menu/Pages/Levels/Previous")->Press();
    world.StepSeconds(2.5);
    EXPECT_EQ(strip->nextPrevButtonCount, 0);
    // The focus lands on the first card of the slide, not on level 2 where it stood before the
    // clicks.
    EXPECT_EQ(selected(), &LevelButton(0)->gameObject());
}

TEST_F(MenuStrip, ReturnOnALockedCardTellsThePointsItNeeds)
{
    Prefs::Get().SetFloat("TotalPoints", 0);
    ShowLevels();
    world.StepSeconds(0.35);
    world.PressKey(SDLK_RIGHT);
    world.Step();
    world.ReleaseKey(SDLK_RIGHT);
    world.StepSeconds(0.35);
    // A locked card still takes the focus, which is how a player without a mouse can ask what it
    // needs.
    ASSERT_TRUE(LevelButton(1)->IsSelected());
    world.PressKey(SDLK_RETURN);
    world.Step();
    world.ReleaseKey(SDLK_RETURN);
    world.Step(2);
    EXPECT_TRUE(world.Find("Menu/Pages/Levels/PopUp")->ActiveInHierarchy());
    EXPECT_TRUE(world.Find("Menu/Pages/Levels/PopUp/Info2")->ActiveInHierarchy());
    // The focus moves to OK, so the popup can be answered with the keys as well.
    EXPECT_TRUE(world.Get<Button>("Menu/Pages/Levels/PopUp/OK")->IsSelected());
}

TEST_F(MenuStrip, ALockedCardShowsItsThresholdAndTheWayThere)
{
    const auto levels = LevelTable();
    Prefs::Get().SetFloat("TotalPoints", 1234.6f);
    ShowLevels();
    for (int k = 0; k < 9; ++k) {
        // Skips levels whose caption says something else or whose mask is off: those without a
        // scene, and those that 1234 points have already opened (thresholds 0 and 1000).
        if (!world.GetAssets().SceneExists(levels[k].scene) || levels[k].points <= 1234) continue;
        EXPECT_EQ(Mask(k)->Find("Caption")->GetComponent<Text>()->text,
                  fmt::format("1 234 / {} points", FormatThousands(levels[k].points)))
            << levels[k].scene;
    }
    // The total is cut to whole points, never rounded up: 1234.6 reads 1 234 above. Otherwise
    // 999.9 would read 1 000 / 1 000 on a card that is still locked.
    EXPECT_EQ(ProgressCaption(0, 1000), "0 / 1 000 points");
    EXPECT_EQ(ProgressCaption(999.9f, 1000), "999 / 1 000 points");  // never rounds up to open
}

TEST_F(MenuStrip, GameOverTellsTheBestTheTotalAndTheNextLevel)
{
    world.LoadJson(R"({"objects": []})");  // the engine's settings and assets are enough
    const auto levels = LevelTable();
    struct Case
    {
        float total;
        const char* next;  // scene of the next level, "" when every level is open
        const char* text;
    };
    // The total is rounded down and the remainder up: at 999.5 the half point still missing is
    // told as 1 POINT, in the singular, never as 0. At exactly 1000 Skyline is open, so the line
    // moves on to the 2500 level and asks for 1 500 more.
    const Case cases[] = {
        {0, "Skyline", "BEST 420   TOTAL 0\nSKYLINE OPENS IN 1 000 POINTS"},
        {999.5f, "Skyline", "BEST 420   TOTAL 999\nSKYLINE OPENS IN 1 POINT"},
        {1000, "RozazoVuDirAdivezozo", "BEST 420   TOTAL 1 000\nROZAZO OPENS IN 1 500 POINTS"},
        {30000, "", "BEST 420   TOTAL 30 000\nEVERY LEVEL IS OPEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        // Null once no level is left to open; Text must accept that and write the closing line
        // instead.
        const LevelInfo* next = NextLevelToOpen(levels, c.total);
        EXPECT_EQ(next ? next->scene : std::string(), c.next);
        EXPECT_EQ(RunProgress::Text(420, c.total, next), c.text);
    }
}

TEST(Thousands, GroupsOfThree)
{
    EXPECT_EQ(FormatThousands(0), "0");
    EXPECT_EQ(FormatThousands(999), "999");
    EXPECT_EQ(FormatThousands(1000), "1 000");
    EXPECT_EQ(FormatThousands(1234567), "1 234 567");
    // The minus sign is not counted as a digit, so the groups are the same as for the positive
    // number.
    EXPECT_EQ(FormatThousands(-25000), "-25 000");
}

}  // namespace
}  // namespace nr
