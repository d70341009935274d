#pragma once
// The heads-up display of a level scene: score, hearts, level name, countdown, the pause and
// game-over screens, the full-screen fader, the sound page and a short notice line. At game
// over it books the run's score into the stored totals.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/io/fields.h"
#include "platform/game_event.h"
#include "platform/prefs.h"
#include "platform/singleton.h"

namespace nr {

class GameObject;
class Text;
class UiImage;

class GUIManager : public SceneSingleton<GUIManager>
{
    NR_COMPONENT(GUIManager, Behaviour)
public:
    // ---- Fields, in declaration order; each may be left empty
    Ref<GameObject> PauseScreen;
    Ref<GameObject> GameOverScreen;
    Ref<GameObject> HeartsContainer;
    Ref<Text> PointsText;
    Ref<Text> LevelText;
    Ref<Text> CountdownText;
    Ref<UiImage> Fader;
    Ref<GameObject> soundPage;
    // A line that tells the player why something they asked for did not happen.
    Ref<Text> NoticeText;
    // Shown while the run waits for the player to start the next life.
    Ref<GameObject> LifeLostPrompt;

    static void Describe(Fields<GUIManager>& f);

    // Heart icons, copied from templates.
    static constexpr const char* kHeartFull = "GUI/GUIHeartFull";
    static constexpr const char* kHeartEmpty = "GUI/GUIHeartEmpty";
    // The child of the game-over screen that shows the score.
    static constexpr const char* kGameOverText = "GameOverScreenText";
    // Seconds of real time a notice stays up.
    static constexpr float kNoticeSeconds = 3;

    // ---- Operations, in order
    void Awake() override;
    virtual void HandleGameEvent(const GameEvent& e);
    virtual void Initialize();
    virtual void InitializeLives();
    virtual void OnGameStart();
    virtual void SetPause(bool state);
    virtual void SetCountdownActive(bool state);
    virtual void SetCountdownText(std::string_view newText);
    virtual void SetGameOverScreen(bool state);
    virtual void RefreshPoints();
    virtual void SetLevelName(std::string_view name);
    // The name a level goes by for players ("Rozazo" for its scene), from the game's level
    // table; the scene's own name where the table has none. The front end, which owns the
    // table, installs the look-up.
    using TitleLookup = std::string (*)(std::string_view scene);
    static void SetTitleLookup(TitleLookup lookup);
    static std::string DisplayName(std::string_view scene);
    // What the level name and the countdown will read; the points always need every digit.
    void ExpectTexts(std::string_view levelName, std::string_view countdown);
    virtual void FaderOn(bool state, float duration);
    virtual void FaderTo(Color newColor, float duration);
    void OnEnable() override;
    void OnDisable() override;

    // The HUD's pause button: pauses a running game and resumes a paused one, except over the
    // game-over screen and while the continue offer waits for an answer.
    void OnClickPause();
    void OnClickSound();
    void OnClickCloseSound();
    // The run is paused at its last life, waiting for the continue offer to be answered (or
    // for its video): leaving that pause any other way would hand out a free life.
    static bool ContinueOfferPending();
    // Shows text on the notice line for a few seconds (works while paused).
    void ShowNotice(std::string_view text);

    // The score as the HUD writes it: rounded, at least nine digits, "000 000 000".
    // Writes into out without allocating once out has room (the score refreshes every frame).
    static void FormatPoints(float points, std::string& out);
    // How a whole number is written: zero-padded to a number of digits, and a separator before
    // each of the last `groups` groups of three.
    struct NumberLayout
    {
        size_t minimumDigits = 1;
        char separator = ',';
        size_t groups = 64;
    };
    // Writes into out without allocating once out has room.
    static void WriteWholeNumber(float points, const NumberLayout& layout, std::string& out);
    // The score booked at game over: the nearest whole number, halves to the even one.
    static float RoundedScore(float points);
    // Adds a finished run's score to the stored totals: the accumulated points and, when
    // higher, the best score stored under the level's name. False when it could not be stored
    // now (the next booking that succeeds carries it).
    // The run's ghost, when given, replaces the stored one if the run raises the best.
    static bool BookScore(float roundedScore, std::string_view levelName,
                          const Prefs::RunGhost* ghost = nullptr);
    // Added to the game-over text when the score could not be stored.

private:
    Routine HideNoticeLater();
    // Both icons of every heart, made when the number of lives changes; a lost or won life
    // then only switches which of a heart's two shows.
    struct Heart
    {
        Ref<GameObject> full, empty;
    };
    bool HeartsMade(const GameObject& container, int32_t count) const;
    void MakeHearts(GameObject& container, int32_t count);
    std::vector<Heart> _hearts;

    GameEventSubscription _events;
    RoutineHandle _fade;
    RoutineHandle _notice;
};

}  // namespace nr
