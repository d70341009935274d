/*
 * Moves the HUD between title, play, pause and game over by sliding elements and fading canvas
 * groups with half-second routines. Initialize records the rest positions before it slides the
 * title elements in; OnGameStart slides them out, and SetPause and SetGameOverScreen go back to
 * the recorded positions. The score takes its own path: RefreshPoints rewrites the label and
 * starts a pop only when none is running. Fields left empty are skipped, as the helpers accept
 * null and the slides end on an empty target.
 */
#include "core/revovirud_gui_manager.h"

#include <fmt/format.h>

#include <cmath>

#include "core/game_manager.h"
#include "core/ghost_run.h"
#include "core/run_state.h"
#include "core/single_high_score_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/io/strings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/fades.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace nr {

namespace {
// Each names a side of the screen: MoveIn comes from it and MoveOut leaves toward it.
constexpr Vec3 kUp{0, 1, 0};
constexpr Vec3 kDown{0, -1, 0};
constexpr Vec3 kLeft{-1, 0, 0};
constexpr Vec3 kRight{1, 0, 0};

// A number as the game writes a plain value: the shortest text that reads back the same.
std::string NumberText(float value)
{
    return fmt::format("{}", value);
}
}  // namespace

void RevOvirudGUIManager::Awake()
{
    GUIManager::Awake();
    if (Text* points = PointsText.Get()) points->ExpectScale(kPointsPop);
}

void RevOvirudGUIManager::Describe(Fields<RevOvirudGUIManager>& f)
{
    f.Add("UnderGUIFader", &RevOvirudGUIManager::UnderGUIFader);
    f.Add("Logo", &RevOvirudGUIManager::Logo);
    f.Add("TapToFly", &RevOvirudGUIManager::TapToFly);
    f.Add("PauseButton", &RevOvirudGUIManager::PauseButton);
    f.Add("Instructions", &RevOvirudGUIManager::Instructions);
    f.Add("HomeHighscore", &RevOvirudGUIManager::HomeHighscore);
    f.Add("HomeHighScoreTitle", &RevOvirudGUIManager::HomeHighScoreTitle);
    f.Add("HomeHighScoreDisplay", &RevOvirudGUIManager::HomeHighScoreDisplay);
    f.Add("NewRecordImage", &RevOvirudGUIManager::NewRecordImage);
    f.Add("ScoreTitle", &RevOvirudGUIManager::ScoreTitle);
    f.Add("ScoreDisplay", &RevOvirudGUIManager::ScoreDisplay);
    f.Add("HighscoreTitle", &RevOvirudGUIManager::HighscoreTitle);
    f.Add("HighscoreDisplay", &RevOvirudGUIManager::HighscoreDisplay);
    f.Add("StartAgainImage", &RevOvirudGUIManager::StartAgainImage);
    f.Add("GameOverScore", &RevOvirudGUIManager::GameOverScore);
    f.Add("ResetHighScoreText", &RevOvirudGUIManager::ResetHighScoreText);
}

// ============================================================================
// Canvas groups and positions
// ============================================================================

CanvasGroup* RevOvirudGUIManager::GroupOf(const GameObject* object)
{
    return object ? object->GetComponent<CanvasGroup>() : nullptr;
}

void RevOvirudGUIManager::SetAlpha(const GameObject* object, float alpha)
{
    if (CanvasGroup* group = GroupOf(object)) group->alpha = alpha;
}

void RevOvirudGUIManager::FadeGroup(const GameObject* object, float alpha)
{
    // The fade outlives this call by many frames, so it holds a Ref rather than the raw pointer.
    if (CanvasGroup* group = GroupOf(object))
        StartRoutine(FadeAlpha(Ref<CanvasGroup>(group), alpha, kSlideSeconds));
}

GameObject* RevOvirudGUIManager::InstructionsObject() const
{
    const Text* label = Instructions.Get();
    return label ? &label->gameObject() : nullptr;
}

Vec3 RevOvirudGUIManager::PositionOf(const GameObject* object)
{
    return object ? object->transform().Position() : Vec3(0);
}

// ============================================================================
// Title screen and play
// ============================================================================

void RevOvirudGUIManager::Initialize()
{
    // Before the base refreshes the score: that starts a pop, whose first step already
    // grows the label.
    if (const Text* points = PointsText.Get())
        _originalPointsScale = points->transform().LocalScale();
    GUIManager::Initialize();
    if (UiImage* under = UnderGUIFader.Get()) under->color = Color{0, 0, 0, 0.8f};
    // Read before the slides below begin, since MoveIn shifts each element 2400 units away at its
    // start and that place would be recorded instead.
    _logoInitialPosition = PositionOf(Logo.Get());
    _tapToFlyInitialPosition = PositionOf(TapToFly.Get());
    _instructionsInitialPosition = PositionOf(InstructionsObject());
    _homeHighscoreInitialPosition = PositionOf(HomeHighscore.Get());

    SetAlpha(PauseButton.Get(), 0);
    SetAlpha(PointsText.Get() ? &PointsText->gameObject() : nullptr, 0);
    SetAlpha(Logo.Get(), 1);
    SetAlpha(TapToFly.Get(), 1);
    StartRoutine(MoveIn(Logo, _logoInitialPosition, kUp, kSlideSeconds));
    StartRoutine(MoveIn(TapToFly, _tapToFlyInitialPosition, kDown, kSlideSeconds));
    StartRoutine(MoveIn(InstructionsObject(), _instructionsInitialPosition, kRight, kSlideSeconds));

    const float best = SingleHighScoreManager::GetHighScore();
    // Zero means no record yet, so the instructions show in place of the high-score panel. They
    // slide in either way, but stay transparent once a record exists.
    if (best == 0) {
        SetAlpha(HomeHighscore.Get(), 0);
        SetAlpha(InstructionsObject(), 1);
        return;
    }
    SetAlpha(HomeHighscore.Get(), 1);
    SetAlpha(InstructionsObject(), 0);
    StartRoutine(MoveIn(HomeHighscore, _homeHighscoreInitialPosition, kRight, kSlideSeconds));
    if (Text* title = HomeHighScoreTitle.Get()) title->text = Tr("revOvirud.highscore");
    if (Text* value = HomeHighScoreDisplay.Get()) value->text = NumberText(best);
}

// Sends each title element back to the side it came from. The high-score panel ends 2400 units
// right of its rest position, where SetPause puts it again when a pause ends.
void RevOvirudGUIManager::OnGameStart()
{
    FadeGroup(PauseButton.Get(), 1);
    FadeGroup(PointsText.Get() ? &PointsText->gameObject() : nullptr, 1);
    if (UiImage* under = UnderGUIFader.Get())
        StartRoutine(Fade(Ref<Graphic>(under), Color::Clear(), kSlideSeconds));
    StartRoutine(MoveOut(Logo, kUp, kSlideSeconds));
    StartRoutine(MoveOut(TapToFly, kDown, kSlideSeconds));
    StartRoutine(MoveOut(InstructionsObject(), kRight, kSlideSeconds));
    StartRoutine(MoveOut(HomeHighscore, kRight, kSlideSeconds));
}

void RevOvirudGUIManager::HandleGameEvent(const GameEvent& e)
{
    GUIManager::HandleGameEvent(e);
    if (e.EventName == "HighScoreReset") HighScoreReset();
}

void RevOvirudGUIManager::HighScoreReset()
{
    SetAlpha(HomeHighscore.Get(), 0);
}

// ============================================================================
// Pause and game over
// ============================================================================

void RevOvirudGUIManager::SetPause(bool state)
{
    if (GameObject* screen = PauseScreen.Get()) screen->SetActive(state);
    // With no stored score there is nothing to reset, so the text is hidden.
    if (SingleHighScoreManager::GetHighScore() == 0) SetAlpha(ResetHighScoreText.Get(), 0);
    if (GameObject* panel = HomeHighscore.Get())
        panel->transform().SetPosition(state ? _homeHighscoreInitialPosition
                                             : _homeHighscoreInitialPosition +
                                                   kRight * kSlideDistance);
    SetAlpha(PauseButton.Get(), state ? 0.0f : 1.0f);
}

// The run is not booked into the accumulated points or the level's best: this level keeps
// only the one all-time high score.
void RevOvirudGUIManager::SetGameOverScreen(bool state)
{
    // After OnGameStart the logo stands off screen, so the slide needs the recorded position, not
    // the current one.
    StartRoutine(MoveIn(Logo, _logoInitialPosition, kUp, kSlideSeconds));
    FadeGroup(PauseButton.Get(), 0);
    FadeGroup(PointsText.Get() ? &PointsText->gameObject() : nullptr, 0);
    if (UiImage* under = UnderGUIFader.Get())
        StartRoutine(Fade(Ref<Graphic>(under), Color{0.1f, 0, 0, 0.8f}, kSlideSeconds));
    const float points = GameManager::Instance().Points;
    Prefs::RunGhost ghost;
    const bool withGhost = GhostRun::RecordForBooking(ghost);
    // In an attract run the left side is false, so SaveNewHighScore is not called and the plain
    // high-score title stays. The points are passed unrounded; only the displayed score is
    // rounded.
    const bool newRecord = !RunState::Get().attractRun && SingleHighScoreManager::SaveNewHighScore(
                                                              points, withGhost ? &ghost : nullptr);
    if (GameObject* screen = GameOverScreen.Get()) screen->SetActive(state);

    const char* highscoreKey = "revOvirud.highscore";
    if (newRecord) {
        SetAlpha(NewRecordImage.Get(), 1);
        // This image and the two elements below are moved nowhere else in this class, so their
        // current position still serves as the rest position.
        StartRoutine(
            MoveIn(NewRecordImage, PositionOf(NewRecordImage.Get()), kLeft, kSlideSeconds));
        highscoreKey = "revOvirud.newHighscore";
    }
    StartRoutine(MoveIn(StartAgainImage, PositionOf(StartAgainImage.Get()), kDown, kSlideSeconds));
    StartRoutine(MoveIn(GameOverScore, PositionOf(GameOverScore.Get()), kRight, kSlideSeconds));
    if (Text* title = ScoreTitle.Get()) title->text = Tr("revOvirud.gameOverScore.scoreTitle");
    if (Text* value = ScoreDisplay.Get()) value->text = NumberText(RoundedScore(points));
    if (Text* title = HighscoreTitle.Get()) title->text = Tr(highscoreKey);
    // Read after the save above, so a record set by this run is the value shown.
    if (Text* value = HighscoreDisplay.Get())
        value->text = NumberText(SingleHighScoreManager::GetHighScore());
}

// ============================================================================
// Score and its pop
// ============================================================================

// The automatic score changes it nearly every frame: a pop that is under way carries on
// rather than a new one stacking on it, so the label beats at the pop's own pace at any frame
// rate and no pile of routines builds up.
void RevOvirudGUIManager::RefreshPoints()
{
    Text* points = PointsText.Get();
    if (!points) return;
    FormatGrouped(GameManager::Instance().Points, points->text);
    if (!IsRoutineRunning(_pop)) _pop = StartRoutine(MakeTextPop(kPointsPop));
}

// Grows the label to newSize, a local scale, then returns it to the scale stored by Initialize.
// While deltaTime is zero the size holds and the routine keeps waiting.
Routine RevOvirudGUIManager::MakeTextPop(float newSize)
{
    // Takes one step toward size; false means it has arrived or the label is gone. The label is
    // looked up each time because it may be destroyed between frames.
    const auto stepToward = [this](float size) {
        Text* label = PointsText.Get();
        if (!label) return false;
        Transform& t = label->transform();
        float x = t.LocalScale().x;
        // Within 0.1 counts as arrived, so a pop may stop slightly short; both targets are fixed,
        // so these gaps do not add up.
        if (std::fabs(x - size) <= 0.1f) return false;
        const float step = kPopRate * Time().deltaTime;
        // The clamp keeps a long frame from overshooting. With frames of 0.05 s a step is 0.4: the
        // label goes from 1 to 1.4, 1.8 and 2, then back through 1.6 and 1.2 to 1.
        x = x < size ? std::fmin(x + step, size) : std::fmax(x - step, size);
        t.SetLocalScale(Vec3(x));
        return true;
    };
    while (stepToward(newSize))
        co_await NextFrame();
    while (stepToward(_originalPointsScale.x))
        co_await NextFrame();
}

void RevOvirudGUIManager::FormatGrouped(float points, std::string& out)
{
    WriteWholeNumber(points, {}, out);
}

// ============================================================================
// Slides
// ============================================================================

Routine RevOvirudGUIManager::MoveIn(Ref<GameObject> target, Vec3 originalPosition, Vec3 direction,
                                    float duration)
{
    GameObject* object = target.Get();
    if (!object) co_return;
    // The direction is the side the element comes from, not its motion: with kUp and a rest y of
    // 300 it starts at 2700 and descends.
    const Vec3 from = originalPosition + direction * kSlideDistance;
    object->transform().SetPosition(from);
    // The wait comes first, so the starting place holds until the next frame. A duration of zero
    // skips the loop and its division; the last line then places the element.
    for (float t = 0; t < duration;) {
        co_await NextFrame();
        object = target.Get();
        if (!object) co_return;
        // With frames of 0.1 s and a duration of 0.5 s the first step covers a fifth of the way,
        // from 2400 units off to 1920. The cap at 1 stops a late last frame from passing the rest
        // position.
        t += Time().deltaTime;
        object->transform().SetPosition(
            glm::mix(from, originalPosition, std::fmin(t / duration, 1.0f)));
    }
    if (GameObject* done = target.Get()) done->transform().SetPosition(originalPosition);
}

// Leaves from wherever the element stands when the routine begins, so a second call would carry it
// another 2400 units out. The object stays active off screen.
Routine RevOvirudGUIManager::MoveOut(Ref<GameObject> target, Vec3 direction, float duration)
{
    GameObject* object = target.Get();
    if (!object) co_return;
    const Vec3 from = object->transform().Position();
    const Vec3 to = from + direction * kSlideDistance;
    for (float t = 0; t < duration;) {
        co_await NextFrame();
        object = target.Get();
        if (!object) co_return;
        t += Time().deltaTime;
        object->transform().SetPosition(glm::mix(from, to, std::fmin(t / duration, 1.0f)));
    }
    // Matters for a zero duration; otherwise the capped last step already ended here.
    if (GameObject* done = target.Get()) done->transform().SetPosition(to);
}

}  // namespace nr
