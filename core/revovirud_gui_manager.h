#pragma once
// The HUD of the cave level: a title screen (logo, tap-to-fly prompt, the instructions or the
// stored high score) over a dimmed picture, a score that pops when it changes, a pause screen
// with the high-score panel, and a game-over screen that compares the run with the one
// all-time high score instead of booking the accumulated points.

#include "core/gui_manager.h"

namespace nr {

class CanvasGroup;

class RevOvirudGUIManager : public GUIManager
{
    NR_COMPONENT(RevOvirudGUIManager, GUIManager)
public:
    // ---- Fields, after those of the HUD, in declaration order; each may be left empty
    Ref<UiImage> UnderGUIFader;  // dims the picture under the title and game-over screens
    Ref<GameObject> Logo;
    Ref<GameObject> TapToFly;
    Ref<GameObject> PauseButton;  // shown only in play
    Ref<Text> Instructions;
    Ref<GameObject> HomeHighscore;  // the high-score panel of the title and pause screens
    Ref<Text> HomeHighScoreTitle;
    Ref<Text> HomeHighScoreDisplay;
    Ref<GameObject> NewRecordImage;
    Ref<Text> ScoreTitle;
    Ref<Text> ScoreDisplay;
    Ref<Text> HighscoreTitle;
    Ref<Text> HighscoreDisplay;
    Ref<GameObject> StartAgainImage;
    Ref<GameObject> GameOverScore;
    Ref<GameObject> ResetHighScoreText;

    static void Describe(Fields<RevOvirudGUIManager>& f);

    // How far the title and game-over elements slide in and out, in canvas units: from off
    // the edge of the screen.
    static constexpr float kSlideDistance = 2400;
    // Seconds of the slides and fades.
    static constexpr float kSlideSeconds = 0.5f;
    // Scale units per second of the score pop.
    static constexpr float kPopRate = 8;
    static constexpr float kPointsPop = 2;  // the points label beats up to this times its size

    // ---- Operations replaced
    void Awake() override;
    void HandleGameEvent(const GameEvent& e) override;
    void Initialize() override;
    void OnGameStart() override;
    void SetPause(bool state) override;
    void SetGameOverScreen(bool state) override;
    void RefreshPoints() override;

    // ---- Operations added, in order
    virtual Routine MoveIn(Ref<GameObject> target, Vec3 originalPosition, Vec3 direction,
                           float duration);
    virtual Routine MoveOut(Ref<GameObject> target, Vec3 direction, float duration);
    virtual Routine MakeTextPop(float newSize);
    virtual void HighScoreReset();

    // The score with a group separator every three digits ("12,345"), rounded half away
    // from zero; writes into out without allocating once it has room.
    static void FormatGrouped(float points, std::string& out);
    bool IsPopping() const { return IsRoutineRunning(_pop); }

protected:
    Vec3 _homeHighscoreInitialPosition{0};
    Vec3 _logoInitialPosition{0};
    Vec3 _tapToFlyInitialPosition{0};
    Vec3 _instructionsInitialPosition{0};
    Vec3 _originalPointsScale{1};

private:
    static CanvasGroup* GroupOf(const GameObject* object);
    static void SetAlpha(const GameObject* object, float alpha);
    void FadeGroup(const GameObject* object, float alpha);
    GameObject* InstructionsObject() const;
    static Vec3 PositionOf(const GameObject* object);

    RoutineHandle _pop;
};

}  // namespace nr
