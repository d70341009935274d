#pragma once
// The pages of the menu scene: one shown at a time, switched by the buttons' handlers. Also the
// game mode the player picks, the accumulated points, the two mode descriptions, the privacy
// policy and quitting.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace nr {

class MainMenuManager : public Behaviour
{
    NR_COMPONENT(MainMenuManager, Behaviour)
public:
    // Positions in pages; 5 and 6 are only ever hidden by a switch.
    enum Page : int
    {
        kMainPage = 0,
        kSettingsPage = 1,
        kQuitPage = 2,
        kModeSelectionPage = 3,
        kLevelSelectionPage = 4,
        kCreditsPage = 7,
        kPageCount = 8
    };

    std::vector<Ref<GameObject>> pages;
    Ref<GameObject> points;  // carries the label of the accumulated points
    Ref<GameObject> aboutNormal;
    Ref<GameObject> aboutHighScore;
    Ref<GameObject> panelmask;
    // A label on the settings page that says when no browser opened the privacy policy; it
    // hides again with the next page switch. May be unset.
    Ref<GameObject> privacyNotice;

    static void Describe(Fields<MainMenuManager>& f);

    void OnEnable() override;

    void OnClickMainMenu();
    void OnClickSettings();
    void OnClickQuit();
    void OnClickGameModeSelection();
    void OnClickNormalMode();
    void OnClickHighScoreMode();
    void OnClickCredits();
    void OnClickAboutNormal();
    void OnClickAboutHigh();
    void CloseAboutMessage();
    void OnClickQuitYes();
    void OnClickPrivacyPolicy();

    // Hides every page, then shows the one at position page.
    void ShowPage(int page);
    // The points as the label writes them: the shortest text that reads back as the same float.
    static std::string PointsText(float points);
};

}  // namespace nr
