/*
 * Runs the menu scene by switching between its pages, with ShowPage as the single place where a
 * page is made visible. The button handlers mostly pass it a fixed position, and the two mode
 * handlers store the chosen mode first. The mode descriptions and the privacy notice are separate
 * objects switched on top of the pages. Unset references are skipped throughout, so a menu may
 * lack some of these objects.
 */
#include "frontend/main_menu_manager.h"

#include <fmt/format.h>

#include <utility>

#include "core/run_state.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/strings.h"
#include "engine/ui/text.h"
#include "frontend/level_table.h"
#include "frontend/web_link.h"
#include "platform/prefs.h"

namespace nr {

void MainMenuManager::Describe(Fields<MainMenuManager>& f)
{
    f.Add("pages", &MainMenuManager::pages);
    f.Add("points", &MainMenuManager::points);
    f.Add("aboutNormal", &MainMenuManager::aboutNormal);
    f.Add("aboutHighScore", &MainMenuManager::aboutHighScore);
    f.Add("panelmask", &MainMenuManager::panelmask);
    f.Add("privacyNotice", &MainMenuManager::privacyNotice);
}

// Formatted without a precision, so 350.5 is written as "350.5", with no rounding and no digit
// grouping.
std::string MainMenuManager::PointsText(float value)
{
    return fmt::format("{}", value);
}

void MainMenuManager::OnEnable()
{
    // The request left by LevelSelector::GoToLevel is read and cleared in one step, so it opens
    // the strip once and a later enabling leaves the pages alone. It is handled before the label,
    // whose absence ends the method.
    if (std::exchange(RunState::Get().openLevelStrip, false)) ShowPage(kLevelSelectionPage);
    GameObject* label = points.Get();
    if (!label) return;
    if (Text* text = label->GetComponent<Text>())
        text->text = PointsText(Prefs::Get().GetFloat("TotalPoints"));
}

void MainMenuManager::ShowPage(int page)
{
    // The notice belongs to one failed attempt to open the policy, so any page switch drops it.
    if (GameObject* notice = privacyNotice.Get()) notice->SetActive(false);
    for (const Ref<GameObject>& p : pages)
        if (GameObject* o = p.Get()) o->SetActive(false);
    // Checked after the hiding: a position outside the list, such as 7 in a list of seven, leaves
    // no page visible and logs the mistake.
    if (page < 0 || page >= static_cast<int>(pages.size())) {
        log::Error("{}: the menu has no page {} (it lists {})", gameObject().Path(), page,
                   pages.size());
        return;
    }
    if (GameObject* o = pages[static_cast<size_t>(page)].Get()) o->SetActive(true);
}

void MainMenuManager::OnClickMainMenu()
{
    ShowPage(kMainPage);
}
void MainMenuManager::OnClickSettings()
{
    ShowPage(kSettingsPage);
}
void MainMenuManager::OnClickQuit()
{
    ShowPage(kQuitPage);
}
void MainMenuManager::OnClickGameModeSelection()
{
    ShowPage(kModeSelectionPage);
}
void MainMenuManager::OnClickCredits()
{
    ShowPage(kCreditsPage);
}

void MainMenuManager::OnClickNormalMode()
{
    // Stored before the page is shown, so whatever reads the mode as that page becomes active
    // finds the new choice.
    Prefs::Get().SetInt("NormalMode", 1);
    ShowPage(kLevelSelectionPage);
}

void MainMenuManager::OnClickHighScoreMode()
{
    Prefs::Get().SetInt("NormalMode", 0);
    ShowPage(kLevelSelectionPage);
}

void MainMenuManager::OnClickAboutNormal()
{
    // The description opens without ShowPage, so the page beneath stays active. Both descriptions
    // share panelmask.
    if (GameObject* o = aboutNormal.Get()) o->SetActive(true);
    if (GameObject* o = panelmask.Get()) o->SetActive(true);
}

void MainMenuManager::OnClickAboutHigh()
{
    if (GameObject* o = aboutHighScore.Get()) o->SetActive(true);
    if (GameObject* o = panelmask.Get()) o->SetActive(true);
}

void MainMenuManager::CloseAboutMessage()
{
    // Closes whichever description is open; hiding the other as well does no harm.
    for (const Ref<GameObject>* r : {&aboutNormal, &aboutHighScore, &panelmask})
        if (GameObject* o = r->Get()) o->SetActive(false);
}

void MainMenuManager::OnClickQuitYes()
{
    // Saving comes first so that changes such as the chosen mode are written out before the engine
    // is told to stop.
    Prefs::Get().Save();
    Engine::Current().Quit();
}

void MainMenuManager::OnClickPrivacyPolicy()
{
    const std::string address = PrivacyPolicyAddress();
    const bool opened = OpenWebAddress(address);
    GameObject* notice = privacyNotice.Get();
    if (!notice) return;
    // Set on success too, which hides the notice left by an earlier failed try.
    notice->SetActive(!opened);
    if (opened) return;
    // The address without its scheme is what a player types into a browser by hand.
    std::string_view shown = address;
    // Skips the separator's three characters as well: found at position 5, it costs the first 8.
    // Without one the address is shown whole. The view points into address, which lives to the end
    // of the method.
    if (const size_t scheme = shown.find("://"); scheme != std::string_view::npos)
        shown.remove_prefix(scheme + 3);
    if (Text* text = notice->GetComponent<Text>())
        text->text = shown.empty() ? Tr("menu.privacy.noBrowser")
                                   : Strings::Get().Format("menu.privacy.visit", shown);
}

}  // namespace nr
