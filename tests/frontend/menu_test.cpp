// The menu scene's glue: the back key presses the top open panel's button, the page switch
// shows exactly one page, the mode buttons store the mode, the points label, axis navigation
// through buttons, and the addresses the privacy link agrees to open.

#include <gtest/gtest.h>

#include <SDL_keycode.h>
#include <fmt/format.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "frontend/back_button.h"
#include "frontend/button_navigation.h"
#include "frontend/level_table.h"
#include "frontend/main_menu_manager.h"
#include "frontend/page_transition.h"
#include "frontend/web_link.h"
#include "platform/prefs.h"
#include "platform/web_browser.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// ---- Back key

const char* const kBackButtons[] = {"quitGame",
                                    "quitNo",
                                    "backSettings",
                                    "backSound",
                                    "backModeSelection",
                                    "backLevelSelection",
                                    "backPopUpPointsNeeded",
                                    "backCredits",
                                    "closeNormalModePopUp",
                                    "closeHighModePopUp",
                                    "closeHowToPlay",
                                    "cancelControlPrompt",
                                    "backAccessibility"};

// Gives each back-key button a panel of its own and records the names of the buttons that get
// pressed, so a test opens some panels, sends the back key and compares the record. The record
// grows across presses until a test clears it.
class BackKey : public ::testing::Test
{
protected:
    // One button per field, each under a panel of its own that starts hidden.
    void Load()
    {
        // Each entry of objects ends with a comma because the "Back" object follows it, and each
        // entry of fields starts with one because it follows the "type" pair. Together they stay
        // valid JSON for any number of names.
        std::string objects, fields;
        for (const char* name : kBackButtons) {
            objects += fmt::format(R"({{"name": "{0}Panel", "active": false, "children": [
                {{"name": "{0}", "components": [{{"type": "RectTransform"}}, {{"type": "Button"}}]}}]}},)",
                                   name);
            // For "quitNo" this adds the field "quitNo": "quitNoPanel/quitNo", the path of the
            // button inside its panel. The field names come straight from kBackButtons, so a name
            // there has to match a field of BackButton exactly.
            fields += fmt::format(R"(, "{0}": "{0}Panel/{0}")", name);
        }
        // Doubled braces print as single ones. The two strings go in as arguments, whose braces
        // fmt does not read again, so their own single braces do no harm.
        world.LoadJson(fmt::format(
            R"({{"objects": [{} {{"name": "Back", "components": [{{"type": "BackButton"{}}}]}}]}})",
            objects, fields));
        // The listener copies the name pointer, because the loop variable is gone by the time a
        // button is pressed; the literal it points to lasts as long as the program.
        for (const char* name : kBackButtons)
            world.Get<Button>(fmt::format("{0}Panel/{0}", name))->onClick.AddListener([this, name] {
                pressed.push_back(name);
            });
        world.Step();
    }
    // Activates the panel alone. The button inside was never switched off itself, so it becomes
    // active in the hierarchy along with its panel.
    void Show(const char* name) { world.Find(fmt::format("{}Panel", name))->SetActive(true); }
    // A full push: one frame with the key down and one with it up, so that a following call counts
    // as a new press and not as the same key still held.
    void PressBack()
    {
        world.PressKey(SDLK_ESCAPE);
        world.Step();
        world.ReleaseKey(SDLK_ESCAPE);
        world.Step();
    }
    testing::TestWorld world;
    std::vector<std::string> pressed;
};

// Opens panels in pairs or threes and expects one press, of the button that ranks higher. The
// expected name stands first in some cases and last in others, so neither the order of opening nor
// the order in kBackButtons can explain the result: quitNo wins over quitGame although quitGame
// comes first in both.
TEST_F(BackKey, PressesTheFirstOpenButtonInPriorityOrder)
{
    struct Case
    {
        std::vector<const char*> open;
        const char* expected;  // nullptr: nothing pressed
    };
    // Read as chains, the cases rank backSound over closeHowToPlay over backSettings, and
    // closeHighModePopUp over closeNormalModePopUp over backModeSelection over backLevelSelection
    // over backCredits. A button added to BackButton needs a case here against each neighbour it
    // may be open with.
    const Case cases[] = {
        {{}, nullptr},
        {{"quitGame", "quitNo"}, "quitNo"},
        {{"backSound", "backSettings"}, "backSound"},
        {{"closeHowToPlay", "backSettings"}, "closeHowToPlay"},
        {{"backSound", "closeHowToPlay"}, "backSound"},
        {{"quitGame", "backSettings"}, "quitGame"},
        {{"backModeSelection", "closeHighModePopUp"}, "closeHighModePopUp"},
        {{"closeNormalModePopUp", "closeHighModePopUp"}, "closeHighModePopUp"},
        {{"backModeSelection", "closeNormalModePopUp"}, "closeNormalModePopUp"},
        {{"backLevelSelection", "backPopUpPointsNeeded"}, "backPopUpPointsNeeded"},
        {{"backLevelSelection", "backModeSelection"}, "backModeSelection"},
        {{"backCredits", "backLevelSelection"}, "backLevelSelection"},
        {{"backCredits"}, "backCredits"},
        {{"cancelControlPrompt", "backAccessibility", "backSettings"}, "cancelControlPrompt"},
        {{"backAccessibility", "backSettings"}, "backAccessibility"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected ? c.expected : "none");
        // The record is emptied and the scene loaded anew for each case, so that neither a press
        // nor an open panel of the case before counts in this one.
        pressed.clear();
        Load();
        for (const char* name : c.open)
            Show(name);
        PressBack();
        // Comparing the whole list, not just its last entry, also catches a second button pressed
        // by the same key.
        if (c.expected)
            EXPECT_EQ(pressed, std::vector<std::string>{c.expected});
        else
            EXPECT_TRUE(pressed.empty());
    }
}

TEST_F(BackKey, AButtonUnderAHiddenParentDoesNotCount)
{
    Load();
    Show("backSettings");
    Show("backSound");
    world.Find("backSettingsPanel")->SetActive(false);
    world.Find("backSettingsPanel/backSettings")->SetActive(true);  // active itself, parent hidden
    PressBack();
    EXPECT_EQ(pressed, std::vector<std::string>{"backSound"});
}

// The back key acts when it goes down, not while it is down: thirty frames with the key held still
// give one press, where acting on the held state would give one each frame.
TEST_F(BackKey, HoldingTheKeyPressesOnce)
{
    Load();
    Show("backCredits");
    world.PressKey(SDLK_ESCAPE);
    world.Step(30);
    world.ReleaseKey(SDLK_ESCAPE);
    world.Step();
    EXPECT_EQ(pressed.size(), 1u);
}

// ---- Pages, modes and the points label (the real menu scene)

class Menu : public ::testing::Test
{
protected:
    // Loads the scene and fetches the manager again, since a pointer from an earlier load belongs
    // to the earlier scene's objects. ASSERT_NE may stand only in a function returning void, so
    // the manager is handed over through the field.
    void Load()
    {
        world.LoadFile("LevelSelection");
        world.Step();
        menu = world.Get<MainMenuManager>("Menu");
        ASSERT_NE(menu, nullptr);
    }
    // Gives the indices of the open pages in ascending order. It reads each page's own flag, so a
    // hidden parent would not change the answer, and comparing the whole list shows a page too
    // many as well as a wrong one.
    std::vector<int> ActivePages()
    {
        std::vector<int> active;
        for (size_t i = 0; i < menu->pages.size(); ++i)
            if (menu->pages[i]->ActiveSelf()) active.push_back(static_cast<int>(i));
        return active;
    }
    testing::TestWorld world;
    MainMenuManager* menu = nullptr;
};

TEST_F(Menu, EverySwitchLeavesExactlyOnePage)
{
    Load();
    // Index 7, the credits page, is used below, so there must be at least eight pages.
    EXPECT_GE(menu->pages.size(), 8u);
    EXPECT_EQ(ActivePages(), std::vector<int>{0});
    // Pages 1, 5 and 6 are opened behind the manager's back, beside page 0. The first switch, to
    // page 7, must therefore hide all four; hiding just the page shown before would leave the
    // others open.
    for (auto* p : {&menu->pages[1], &menu->pages[5], &menu->pages[6]})
        (*p)->SetActive(true);
    struct Case
    {
        void (MainMenuManager::*handler)();
        int page;
    };
    // The handlers run one after another without a reload, so each switch starts from the page the
    // one before it left open.
    for (const Case c :
         {Case{&MainMenuManager::OnClickCredits, 7}, Case{&MainMenuManager::OnClickSettings, 1},
          Case{&MainMenuManager::OnClickQuit, 2},
          Case{&MainMenuManager::OnClickGameModeSelection, 3},
          Case{&MainMenuManager::OnClickNormalMode, 4},
          Case{&MainMenuManager::OnClickMainMenu, 0}}) {
        (menu->*c.handler)();
        EXPECT_EQ(ActivePages(), std::vector<int>{c.page});
    }
}

TEST_F(Menu, ModeButtonsStoreTheModeBeforeTheLevelPage)
{
    Load();
    EXPECT_EQ(Prefs::Get().GetInt("NormalMode"), 0);  // never chosen: high-score mode
    // Play leads to the mode page first, which holds the Choose button pressed next.
    world.Get<Button>("Menu/Pages/Main/Play")->Press();
    world.Get<Button>("Menu/Pages/Mode/Normal/Choose")->Press();
    EXPECT_EQ(Prefs::Get().GetInt("NormalMode"), 1);
    EXPECT_EQ(ActivePages(), std::vector<int>{4});
    menu->OnClickHighScoreMode();
    EXPECT_EQ(Prefs::Get().GetInt("NormalMode"), 0);
    // A missing key also reads as 0, as the first check of this test shows. Only HasKey tells a
    // stored choice of high-score mode from no choice at all.
    EXPECT_TRUE(Prefs::Get().HasKey("NormalMode"));
    EXPECT_EQ(ActivePages(), std::vector<int>{4});
}

// Covers the order between a mode's popup and the page under it: the first back press takes away
// popup and backdrop and leaves page 3 open, the second returns to page 0.
TEST_F(Menu, AboutPopupsCloseTogetherWithTheirBackdrop)
{
    Load();
    menu->OnClickGameModeSelection();
    world.Get<Button>("Menu/Pages/Mode/HighScore/About")->Press();
    EXPECT_TRUE(menu->aboutHighScore->ActiveSelf());
    EXPECT_TRUE(menu->panelmask->ActiveSelf());
    // The back key closes the popup first, then leaves the page.
    world.PressKey(SDLK_ESCAPE);
    world.Step();
    // Without this release and the frame after it, the next press would be the same key still held
    // and would do nothing.
    world.ReleaseKey(SDLK_ESCAPE);
    world.Step();
    EXPECT_FALSE(menu->aboutHighScore->ActiveSelf());
    EXPECT_FALSE(menu->aboutNormal->ActiveSelf());
    EXPECT_FALSE(menu->panelmask->ActiveSelf());
    EXPECT_EQ(ActivePages(), std::vector<int>{3});
    world.PressKey(SDLK_ESCAPE);
    world.Step();
    EXPECT_EQ(ActivePages(), std::vector<int>{0});
}

// Had one press reached both the popup's button and the settings page's, page 0 would show after
// the first press already. The second press then proves that the settings page still answers the
// key.
TEST_F(Menu, OneBackPressClosesOnlyThePopupOverTheSettingsPage)
{
    for (const char* opener :
         {"Menu/Pages/Settings/HowToButton", "Menu/Pages/Settings/SoundButton"}) {
        SCOPED_TRACE(opener);
        // Each opener starts from a fresh scene, as the round before ended on the main page.
        Load();
        menu->OnClickSettings();
        world.Get<Button>(opener)->Press();
        world.Step();
        world.PressKey(SDLK_ESCAPE);
        world.Step();
        world.ReleaseKey(SDLK_ESCAPE);
        world.Step();
        EXPECT_EQ(ActivePages(), std::vector<int>{1});  // the settings page alone
        world.PressKey(SDLK_ESCAPE);
        world.Step();
        world.ReleaseKey(SDLK_ESCAPE);
        world.Step();
        EXPECT_EQ(ActivePages(), std::vector<int>{0});
    }
}

TEST_F(Menu, PopupsAreOpaqueOverADimmedPage)
{
    Load();
    // The boxes of every popup hide what lies under them; their backdrops dim the rest.
    for (const char* box :
         {"Menu/Pages/QuitConfirm/Box", "Menu/Pages/HowTo/Panel", "Menu/Pages/Sound/Panel",
          "Menu/Pages/Levels/PopUp/Frame", "Menu/AboutNormal", "Menu/AboutHigh"}) {
        const UiImage* image = world.Get<UiImage>(box);
        ASSERT_NE(image, nullptr) << box;
        EXPECT_EQ(image->color.a, 1) << box;
    }
    // An alpha of 0.85 lets at most 0.15 of the page show through the backdrop, while the boxes
    // above must be fully opaque.
    for (const char* backdrop : {"Menu/Pages/HowTo/Backdrop", "Menu/AboutMask"}) {
        const UiImage* image = world.Get<UiImage>(backdrop);
        ASSERT_NE(image, nullptr) << backdrop;
        EXPECT_GE(image->color.a, 0.85f) << backdrop;
    }
}

// The back key goes from page 0 to the quit question on page 2 and from there back to page 0, as
// quitNo ranks over quitGame. Neither step requests a quit; just the Yes button does.
TEST_F(Menu, BackKeyOnTheMainPageAsksBeforeQuitting)
{
    Load();
    world.PressKey(SDLK_ESCAPE);
    world.Step();
    world.ReleaseKey(SDLK_ESCAPE);
    world.Step();
    EXPECT_EQ(ActivePages(), std::vector<int>{2});
    EXPECT_FALSE(world.GetEngine().QuitRequested());
    world.PressKey(SDLK_ESCAPE);
    world.Step();
    EXPECT_EQ(ActivePages(), std::vector<int>{0});
    world.Get<Button>("Menu/Pages/Main/Quit")->Press();
    world.Get<Button>("Menu/Pages/QuitConfirm/Box/Yes")->Press();
    EXPECT_TRUE(world.GetEngine().QuitRequested());
}

TEST_F(Menu, PointsLabelShowsTheStoredTotal)
{
    struct Case
    {
        bool stored;
        float total;
        const char* text;
    };
    // A missing total reads as 0. Whole numbers show no decimals, a half shows one, and 30000
    // appears without exponent or separator. 1250.5 is exact in a float, so its text does not hang
    // on rounding.
    for (const Case c : {Case{false, 0, "0"}, Case{true, 1250, "1250"},
                         Case{true, 1250.5f, "1250.5"}, Case{true, 30000, "30000"}}) {
        // The total is stored or deleted before the scene loads, so the label finds it in place at
        // start-up. These checks say nothing about a total that changes while the menu is open.
        if (c.stored)
            Prefs::Get().SetFloat("TotalPoints", c.total);
        else
            Prefs::Get().DeleteKey("TotalPoints");
        Load();
        EXPECT_EQ(world.Get<Text>("Menu/Pages/Main/PointsCard/Value")->text, c.text);
    }
}

TEST_F(Menu, PrivacyLinkOpensOnlyHttpsAddresses)
{
    struct Case
    {
        const char* address;
        bool opens;
    };
    for (const Case c :
         {Case{"https://nineruns.example.com/privacy", true}, Case{"HTTPS://example.com", true},
          Case{"https://example.com/a?b=c#d", true}, Case{"http://example.com", false},
          Case{"file:///etc/passwd", false}, Case{"https://", false}, Case{"", false},
          Case{"https://exa mple.com", false}, Case{"https://example.com\n; rm -rf", false},
          Case{"https://user@evil.example", false}, Case{"javascript:alert(1)", false},
          Case{"https://example.com/\"quoted\"", false}})
        EXPECT_EQ(IsOpenableWebAddress(c.address), c.opens) << c.address;
    // The click hands the address of the game's settings to the platform's browser; when none
    // opens, the settings page says so with the address to type.
    class FakeBrowser : public WebBrowserService
    {
    public:
        // Notes each address it is asked for and answers with the flag the test has set, so both
        // outcomes can be played without starting a real browser.
        bool OpenAddress(const std::string& address) override
        {
            asked.push_back(address);
            return opens;
        }
        bool opens = true;
        std::vector<std::string> asked;
    };
    Load();
    auto owned = std::make_unique<FakeBrowser>();
    // The plain pointer is taken before the move, because owned is null afterwards. The service
    // owns the fake from then on, and the test just reads and sets its fields.
    FakeBrowser* browser = owned.get();
    WebBrowser::TryGet()->SetService(std::move(owned));
    GameObject* notice = world.Find("Menu/Pages/Settings/PrivacyNotice");
    ASSERT_NE(notice, nullptr);
    menu->OnClickSettings();
    // The order matters: success comes first and must leave the notice hidden, then failure shows
    // it, and the checks after the loop rely on the notice still being there.
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens);
        browser->opens = opens;
        world.Get<Button>("Menu/Pages/Settings/Privacy")->Press();
        ASSERT_FALSE(browser->asked.empty());
        EXPECT_EQ(browser->asked.back(), "https://nineruns.example.com/privacy");
        EXPECT_EQ(notice->ActiveInHierarchy(), !opens);
    }
    EXPECT_EQ(notice->GetComponent<Text>()->text,
              "No browser opened. Visit nineruns.example.com/privacy");
    // The notice is checked after coming back, since on a hidden page it would be inactive in the
    // hierarchy whether or not it had been put away.
    menu->OnClickMainMenu();  // leaving the page puts the notice away
    menu->OnClickSettings();
    EXPECT_FALSE(notice->ActiveInHierarchy());
}

// ---- Axis navigation

TEST(MenuSelection, WrapsBothWays)
{
    // Built without a scene or object, so MenuSelection has to work from its arguments alone.
    ButtonNavigation nav;
    struct Case
    {
        int count, index;
        const char* direction;
        int expected;
    };
    // "lower" steps forward and "higher" backward, as (index + 1) % count and (index + count - 1)
    // % count would: with three entries 2 goes to 0 and 0 goes to 2. A single entry stays at 0,
    // and an unknown direction leaves the index as it is.
    for (const Case c : {Case{3, 2, "lower", 0}, Case{3, 0, "lower", 1}, Case{3, 0, "higher", 2},
                         Case{3, 2, "higher", 1}, Case{1, 0, "lower", 0}, Case{1, 0, "higher", 0},
                         Case{3, 1, "sideways", 1}}) {
        // The list holds empty references, so just its length counts here: an entry that points to
        // no button is not skipped.
        std::vector<Ref<Selectable>> buttons(static_cast<size_t>(c.count));
        EXPECT_EQ(nav.MenuSelection(buttons, c.index, c.direction), c.expected)
            << c.direction << " " << c.index;
    }
}

class Navigation : public ::testing::Test
{
protected:
    // Builds three buttons under one canvas and hangs a listener on each that adds its letter to
    // presses. It runs no frame itself: the listeners must be in place before the first frame, in
    // which the first selection can already be pressed, and the tests count their frames from
    // there.
    void Load(bool autoPress)
    {
        world.LoadJson(fmt::format(R"({{"objects": [
            {{"name": "EventSystem", "components": [{{"type": "EventSystem"}}]}},
            {{"name": "Canvas", "components": [{{"type": "RectTransform"}}, {{"type": "Canvas"}},
              {{"type": "ButtonNavigation", "AutoPressButtonOnFocus": {},
                "ButtonList": [{{"ref": "Canvas/A", "component": "Button"}}, {{"ref": "Canvas/B", "component": "Button"}},
                               {{"ref": "Canvas/C", "component": "Button"}}]}}],
             "children": [
              {{"name": "A", "components": [{{"type": "RectTransform"}}, {{"type": "Image"}}, {{"type": "Button"}}]}},
              {{"name": "B", "components": [{{"type": "RectTransform"}}, {{"type": "Image"}}, {{"type": "Button"}}]}},
              {{"name": "C", "components": [{{"type": "RectTransform"}}, {{"type": "Image"}}, {{"type": "Button"}}]}}]}}]}})",
                                   autoPress ? "true" : "false"));
        nav = world.Get<ButtonNavigation>("Canvas");
        for (const char* name : {"A", "B", "C"})
            world.Get<Button>(std::string("Canvas/") + name)->onClick.AddListener([this, name] {
                presses += name;
            });
    }
    // Every frame lasts 0.04 s, the number all frame counts of these tests are worked out from.
    testing::TestWorld world{0.04f};
    ButtonNavigation* nav = nullptr;
    std::string presses;
};

// Holds the push for 50 frames and notes the frames in which the index changes. Each input must
// give the same rhythm.
TEST_F(Navigation, HoldingDownMovesOnceEveryRepeatDelayAlsoWhilePaused)
{
    struct Hold
    {
        const char* what;
        std::function<void(Input&)> start;
    };
    // SDL reports a stick pulled down as a positive Y value, while the menu's "Vertical" axis is
    // negative for down. The second entry therefore also checks that the sign is turned.
    const Hold holds[] = {
        {"the Down key", [](Input& in) { in.ScriptKey(SDLK_DOWN, true); }},
        {"the stick", [](Input& in) { in.ScriptPadAxis(SDL_CONTROLLER_AXIS_LEFTY, 1.0f); }},
    };
    for (const Hold& hold : holds) {
        SCOPED_TRACE(hold.what);
        Load(false);
        // With the time scale at 0 scaled time stands still, so the moves below can come about
        // only if the delay is measured in real time.
        world.GetEngine().Time().timeScale = 0;
        hold.start(world.GetInput());  // the "Vertical" axis below 0
        std::vector<int> moves;
        int last = nav->SelectedIndex();
        for (int frame = 1; frame <= 50; ++frame) {  // 2 s of real time, 0.04 s a frame
            world.Step();
            if (nav->SelectedIndex() != last) moves.push_back(frame);
            last = nav->SelectedIndex();
        }
        // The push moves at once, then strictly more than 0.3 s between moves: every eighth
        // frame (0.32 s).
        ASSERT_GE(moves.size(), 5u);
        // Seven frames make 0.28 s, still under the delay, and eight make 0.32 s. The moves thus
        // fall on frames 1, 9, 17 and so on up to 49, seven in all, well above the five asked for
        // first, which also guards the access to moves[0].
        EXPECT_EQ(moves[0], 1);
        for (size_t i = 1; i < moves.size(); ++i)
            EXPECT_EQ(moves[i] - moves[i - 1], 8);
        EXPECT_TRUE(presses.empty());
        // The index picks the button's letter out of "ABC", so 1 means Canvas/B. This ties the
        // navigation's own index to what the event system holds as selected.
        EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(),
                  world.Find(fmt::format("Canvas/{}", "ABC"[last])));
        // Both inputs are let go whichever was used, with one frame to take effect, so the next
        // round begins with a new push.
        world.GetInput().ScriptKey(SDLK_DOWN, false);
        world.GetInput().ScriptPadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
        world.Step();
    }
}

// The repeat delay paces a held push only: presses however close each move the focus once.
TEST_F(Navigation, EveryPressMovesTheFocusOnce)
{
    Load(false);
    world.GetEngine().Time().timeScale = 0;
    struct Case
    {
        const char* what;
        int pressFrames, gapFrames;  // 0.04 s a frame
    };
    // All presses and the gaps between their starts stay under the 0.3 s delay: 2 + 4 frames are
    // 0.24 s, 1 + 1 are 0.08 s and 3 + 2 are 0.2 s. Pacing new presses by the delay would lose
    // some, and repeating within a press would add some.
    for (const Case c : {Case{"presses 0.24 s apart", 2, 4}, Case{"a tap every other frame", 1, 1},
                         Case{"presses of 0.12 s, 0.08 s apart", 3, 2}}) {
        SCOPED_TRACE(c.what);
        int moves = 0, last = nav->SelectedIndex();
        for (int press = 0; press < 4; ++press) {
            world.GetInput().ScriptKey(SDLK_DOWN, true);
            for (int f = 0; f < c.pressFrames; ++f) {
                world.Step();
                // The comparison adds 1 for a frame in which the index changed, so four presses
                // must give exactly four.
                moves += nav->SelectedIndex() != last;
                last = nav->SelectedIndex();
            }
            world.GetInput().ScriptKey(SDLK_DOWN, false);
            world.Step(c.gapFrames);
        }
        EXPECT_EQ(moves, 4);
    }
}

// A vertical list with a small button beside its first entry (a "?" beside a mode): Left and
// Right reach it, and going that way from the edge keeps the focus.
TEST(CrossNavigation, TheOtherAxisMovesToTheEntryLyingThatWay)
{
    // By index, Mode is 0, Other 1 and About 2. About lies 300 to the right of Mode and just 10
    // higher, but 210 above Other, so Right from Mode reaches it and Left from it leads back to
    // Mode.
    testing::TestWorld world{0.04f};
    world.LoadJson(R"({"objects": [
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
          {"type": "ButtonNavigation", "Axis": "Vertical",
           "ButtonList": [{"ref": "Canvas/Mode", "component": "Button"}, {"ref": "Canvas/Other", "component": "Button"},
                          {"ref": "Canvas/About", "component": "Button"}]}],
         "children": [
          {"name": "Mode", "components": [{"type": "RectTransform", "anchoredPosition": [0, 100], "sizeDelta": [400, 100]}, {"type": "Image"}, {"type": "Button"}]},
          {"name": "Other", "components": [{"type": "RectTransform", "anchoredPosition": [0, -100], "sizeDelta": [400, 100]}, {"type": "Image"}, {"type": "Button"}]},
          {"name": "About", "components": [{"type": "RectTransform", "anchoredPosition": [300, 110], "sizeDelta": [80, 80]}, {"type": "Image"}, {"type": "Button"}]}]}]})");
    auto* nav = world.Get<ButtonNavigation>("Canvas");
    world.Step();
    struct Case
    {
        SDL_Keycode key;
        int32_t expected;
    };
    // Right: the "?"; Right again: nothing further; Left: back; Left again: nothing; Down: the
    // list's own order.
    for (const Case c : {Case{SDLK_RIGHT, 2}, Case{SDLK_RIGHT, 2}, Case{SDLK_LEFT, 0},
                         Case{SDLK_LEFT, 0}, Case{SDLK_DOWN, 1}}) {
        world.GetInput().ScriptKey(c.key, true);
        world.Step();
        world.GetInput().ScriptKey(c.key, false);
        world.Step();
        EXPECT_EQ(nav->SelectedIndex(), c.expected) << SDL_GetKeyName(c.key);
    }
}

// On the mode page each mode's "?" lies beside it: Right reaches it and Left comes back.
TEST(CrossNavigation, TheModesQuestionMarksAreReachedWithLeftAndRight)
{
    testing::TestWorld world{0.04f};
    world.LoadFile("LevelSelection");
    world.Step();
    world.Get<MainMenuManager>("Menu")->ShowPage(MainMenuManager::kModeSelectionPage);
    world.Step(3);
    // Taps one key and returns the path of what is focused afterwards, or an empty text if nothing
    // is, so a lost focus shows as a failed comparison and not as a crash.
    const auto press = [&](SDL_Keycode key) {
        world.GetInput().ScriptKey(key, true);
        world.Step();
        world.GetInput().ScriptKey(key, false);
        world.Step(2);
        const GameObject* focus = EventSystem::current()->currentSelectedGameObject();
        return focus ? focus->Path() : std::string();
    };
    EXPECT_EQ(press(SDLK_RIGHT), "Menu/Pages/Mode/Normal/About");
    EXPECT_EQ(press(SDLK_LEFT), "Menu/Pages/Mode/Normal/Choose");
    EXPECT_EQ(press(SDLK_DOWN), "Menu/Pages/Mode/HighScore/Choose");
    EXPECT_EQ(press(SDLK_RIGHT), "Menu/Pages/Mode/HighScore/About");
}

TEST_F(Navigation, AutoPressPressesEachNewSelectionOnce)
{
    Load(true);
    // Two frames more than the first selection needs: a button pressed in every frame while
    // selected would give "AAA".
    world.Step(3);
    EXPECT_EQ(presses, "A");  // the first selection, before any input
    world.StepSeconds(0.4);
    world.GetInput().ScriptKey(SDLK_UP, true);  // "higher": backwards, wrapping to the last
    world.Step();
    world.GetInput().ScriptKey(SDLK_UP, false);
    world.Step(3);
    // From A, index 0, going backwards wraps to C, index 2, without touching B. C too is pressed
    // once over the frames that follow.
    EXPECT_EQ(presses, "AC");
}

// The focus wears a frame on the top screen only; a focused slider takes Left and Right.
TEST(FocusFrame, MarksTheFocusOfTheTopScreenAndASliderTakesLeftAndRight)
{
    testing::TestWorld world{0.04f};
    world.LoadJson(R"({"objects": [
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
          {"type": "ButtonNavigation", "ButtonList": [{"ref": "Canvas/A", "component": "Button"},
                                                      {"ref": "Canvas/V", "component": "Slider"}]}],
         "children": [
          {"name": "A", "components": [{"type": "RectTransform"}, {"type": "Image", "cornerRadius": 10}, {"type": "Button"}]},
          {"name": "V", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Slider", "value": 0.5}]},
          {"name": "Popup", "active": false, "components": [{"type": "RectTransform"},
            {"type": "ButtonNavigation", "Layer": 1, "ButtonList": [{"ref": "Canvas/Popup/P", "component": "Button"}]}],
           "children": [{"name": "P", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]}]}]})");
    auto* nav = world.Get<ButtonNavigation>("Canvas");
    auto* slider = world.Get<Slider>("Canvas/V");
    auto hold = [&](SDL_Keycode key, double seconds) {
        world.GetInput().ScriptKey(key, true);
        world.StepSeconds(seconds);
        world.GetInput().ScriptKey(key, false);
        world.Step();
    };
    // Returns the object the frame is attached to as a child, or null if there is no visible
    // frame. The return type is spelled out because a null pointer and a GameObject pointer would
    // not deduce to one type.
    auto frameOn = [&](const ButtonNavigation* n) -> GameObject* {
        GameObject* frame = n->FocusFrame();
        if (!frame || !frame->ActiveInHierarchy()) return nullptr;
        return &frame->transform().Parent()->GetGameObject();
    };
    world.Step();
    ASSERT_EQ(frameOn(nav), world.Find("Canvas/A"));
    const auto* ring = nav->FocusFrame()->GetComponent<UiImage>();
    EXPECT_GT(ring->outlineWidth, 0);  // a frame around it, not a fill over it
    // The frame lies over the button, so it must not take the pointer's presses meant for it.
    EXPECT_FALSE(ring->raycastTarget);
    // The button's own corners have radius 10. A frame running around the outside needs a larger
    // one to follow them.
    EXPECT_GT(ring->cornerRadius, 10);

    world.StepSeconds(0.35);  // the repeat delay counts from the program's start
    hold(SDLK_DOWN, 0.04);
    ASSERT_EQ(frameOn(nav), world.Find("Canvas/V"));
    hold(SDLK_RIGHT, 0.04);  // one step at once
    EXPECT_FLOAT_EQ(slider->Value(), 0.6f);
    hold(SDLK_RIGHT, 0.04);  // a new push steps at once too
    EXPECT_FLOAT_EQ(slider->Value(), 0.7f);
    // From 0.7 it takes seven steps of 0.1 to reach 0: one at once and six more at 0.32 s each,
    // 1.92 s in all. A hold much shorter than 2 s would stop before the end.
    hold(SDLK_LEFT, 2.0);  // held: a step each repeat delay, down to the end and no further
    EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
    EXPECT_EQ(frameOn(nav), world.Find("Canvas/V"));  // Left and Right did not move the focus

    // The popup's navigation has Layer 1 and takes the frame over while it is open. The one below
    // keeps its selection, so after closing the frame is back on the slider without any key
    // pressed.
    world.Find("Canvas/Popup")->SetActive(true);
    world.Step();
    auto* popup = world.Get<ButtonNavigation>("Canvas/Popup");
    EXPECT_EQ(frameOn(popup), world.Find("Canvas/Popup/P"));
    EXPECT_EQ(frameOn(nav), nullptr);
    world.Find("Canvas/Popup")->SetActive(false);
    world.Step();
    EXPECT_EQ(frameOn(nav), world.Find("Canvas/V"));

    // A tap selects what it presses (as a pointer press does); the keys carry on from there.
    world.Get<Button>("Canvas/A")->Select();
    world.Step(2);
    EXPECT_EQ(nav->SelectedIndex(), 0);
    EXPECT_EQ(frameOn(nav), world.Find("Canvas/A"));
}

// A focused button keeps its own colour (the frame shows the focus): a tint would dull it.
TEST(FocusFrame, MenuButtonsKeepTheirColourWhenFocused)
{
    testing::TestWorld world;
    world.LoadFile("LevelSelection");
    std::vector<Selectable*> all;
    // Most pages are hidden after loading, so inactive objects have to be included for their
    // buttons to be checked at all.
    world.GetEngine().GetScene().FindObjectsOfType(all, /*includeInactive=*/true);
    ASSERT_FALSE(all.empty());
    for (const Selectable* s : all) {
        const Color c = s->colors.selectedColor;
        EXPECT_TRUE(c.r >= 0.95f && c.g >= 0.95f && c.b >= 0.95f && c.a >= 0.95f)
            << s->gameObject().Path();
    }
}

}  // namespace
}  // namespace nr

namespace nr {
namespace {

// The page rests at y 10 and rises by 40, so each showing begins at 10 - 40 = -30 with alpha 0.
// Both are checked right after SetActive, before any frame, since a page that waited for its first
// update could appear at full strength for a moment.
TEST(PageTransitionTest, EasesInOnEachShowingAndEndsAtRestEvenWhenCutShort)
{
    testing::TestWorld world{0.05f};
    world.LoadJson(
        R"({"objects": [{"name": "Page", "active": false, "transform": {"position": [0, 10, 0]},
        "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"},
                       {"type": "PageTransition", "Duration": 0.3, "Rise": 40}]}]})");
    GameObject* page = world.Find("Page");
    auto* group = page->GetComponent<CanvasGroup>();
    for (int showing = 0; showing < 2; ++showing) {
        page->SetActive(true);
        EXPECT_EQ(group->alpha, 0);
        EXPECT_FLOAT_EQ(page->transform().LocalPosition().y, -30);
        // Two frames are 0.1 s of the 0.3 s duration, so the alpha must lie strictly between its
        // ends.
        world.Step(2);
        EXPECT_GT(group->alpha, 0);
        EXPECT_LT(group->alpha, 1);
        if (showing == 0) {
            // Hiding must put the page back at y 10 at once. Left where it was, it would take that
            // lower place as its rest on the next showing, which would then start below -30 and
            // sink further each time.
            page->SetActive(false);  // hidden halfway
            EXPECT_FLOAT_EQ(page->transform().LocalPosition().y, 10);
            continue;
        }
        world.StepSeconds(0.4);
        EXPECT_EQ(group->alpha, 1);
        EXPECT_FLOAT_EQ(page->transform().LocalPosition().y, 10);
    }
}

}  // namespace
}  // namespace nr

namespace nr {
namespace {

// Two navigations are active here, the mode page's and the popup's, and Return must reach the
// popup's alone. Had the page reacted, a mode would have been stored and the level page opened.
TEST(MenuKeyboard, ReturnUnderAnOpenPopupPressesThePopupNotThePageBelow)
{
    testing::TestWorld world;
    world.LoadFile("LevelSelection");
    world.Step();
    auto* menu = world.Get<MainMenuManager>("Menu");
    menu->OnClickGameModeSelection();
    world.Step(2);
    menu->OnClickAboutNormal();
    world.Step(2);
    world.PressKey(SDLK_RETURN);
    world.Step();
    world.ReleaseKey(SDLK_RETURN);
    world.Step();
    EXPECT_FALSE(menu->aboutNormal->ActiveSelf());  // "Got it" was pressed
    EXPECT_TRUE(menu->pages[MainMenuManager::kModeSelectionPage]->ActiveSelf());  // no mode chosen
    // HasKey is asked and not the value, since 0 could mean a stored high-score mode as well as no
    // choice.
    EXPECT_FALSE(Prefs::Get().HasKey("NormalMode"));
}

}  // namespace
}  // namespace nr
