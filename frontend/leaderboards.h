#pragma once
// Leaderboards: GpgsScript signs the player in shortly after its scene starts and, once signed
// in, reports every level's stored best score to that level's board on each scene load.
// Leaderboards and GpgsScript open the service's leaderboard screen from buttons; on desktop
// that screen is LeaderboardPanel, listing every level with its best score.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/io/fields.h"
#include "engine/ui/text.h"

namespace nr {

class GpgsScript : public Behaviour
{
    NR_COMPONENT(GpgsScript, Behaviour)
public:
    // Board ids and the stored-score keys (level scene names), paired by position. Left empty
    // in the scene, both come from the level table of the settings.
    std::vector<std::string> gameGPID;
    std::vector<std::string> levelName;

    static void Describe(Fields<GpgsScript>& f)
    {
        f.Add("gameGPID", &GpgsScript::gameGPID);
        f.Add("levelName", &GpgsScript::levelName);
    }

    static constexpr double kSignInDelay = 0.2;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnShowLeaderBoard();
    void addScoreLeaderBoard();
    void OnLevelFinishedLoading(const std::string& scene, int mode);

private:
    Routine LogInEnum();
    Subscription _loaded = 0;
};

class Leaderboards : public Behaviour
{
    NR_COMPONENT(Leaderboards, Behaviour)
public:
    void OnClickLeaderboards();
    void OnShowLeaderBoard();
};

// The desktop leaderboard screen: a canvas over the whole game with one row per level. While
// it shows, the interface below is switched off (as under the service's own screen), and the
// back key or its close button brings it back.
class LeaderboardPanel : public Behaviour
{
    NR_COMPONENT(LeaderboardPanel, Behaviour)
public:
    static constexpr const char* kTemplate = "menu/LeaderboardPanel";

    Ref<GameObject> rows;  // holds one child per level, each with "Title" and "Score" labels
    Ref<Text> player;

    static void Describe(Fields<LeaderboardPanel>& f)
    {
        f.Add("rows", &LeaderboardPanel::rows);
        f.Add("player", &LeaderboardPanel::player);
    }

    // Opens the panel over the current scene (one at a time); the desktop client's presenter.
    static LeaderboardPanel* Open();

    void Start() override;
    void Update() override;
    void Close();
    // Fills the rows from the table of levels and the client's best scores.
    void Refresh();

private:
    std::vector<Ref<GameObject>> hidden_;
};

}  // namespace nr
