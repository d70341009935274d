#pragma once
// The heads-up display of a level scene: score, hearts, level name and countdown.
//
// The engine's text widget is not in yet, so each label's text is kept here (PointsLabel() and
// friends) and the label fields are the objects that will carry the widgets. The pause and
// game-over screens and the fader come with the rest of the HUD.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"
#include "platform/singleton.h"

namespace nr {

class GameObject;

class GUIManager : public SceneSingleton<GUIManager>
{
    NR_COMPONENT(GUIManager)
public:
    // ---- Fields, in declaration order; each may be left empty
    Ref<GameObject> PauseScreen;
    Ref<GameObject> GameOverScreen;
    Ref<GameObject> HeartsContainer;
    Ref<GameObject> PointsText;
    Ref<GameObject> LevelText;
    Ref<GameObject> CountdownText;
    Ref<GameObject> Fader;
    Ref<GameObject> soundPage;

    static void Describe(Fields<GUIManager>& f);

    // Heart icons, copied from templates.
    static constexpr const char* kHeartFull = "GUI/GUIHeartFull";
    static constexpr const char* kHeartEmpty = "GUI/GUIHeartEmpty";

    // ---- Operations, in order
    virtual void Initialize();
    virtual void InitializeLives();
    virtual void SetCountdownActive(bool state);
    virtual void SetCountdownText(std::string_view newText);
    virtual void RefreshPoints();
    virtual void SetLevelName(std::string_view name);

    // What the labels show.
    const std::string& PointsLabel() const { return _pointsLabel; }
    const std::string& LevelLabel() const { return _levelLabel; }
    const std::string& CountdownLabel() const { return _countdownLabel; }
    bool CountdownLabelEnabled() const { return _countdownEnabled; }

    // The score as the HUD writes it: rounded, at least nine digits, "000 000 000".
    // Writes into out without allocating once out has room (the score refreshes every frame).
    static void FormatPoints(float points, std::string& out);

private:
    std::string _pointsLabel;
    std::string _levelLabel;
    std::string _countdownLabel;
    bool _countdownEnabled = true;
};

}  // namespace nr
