/*
 * Carries game state onto the HUD's widgets and, at game over, turns the run's points into a
 * stored score. Game events arrive through the subscription held while the component is enabled
 * and switch the pause screen and the life-lost prompt; the remaining updates are direct calls
 * that read GameManager. Widgets are looked up on each call, and a widget left empty makes its
 * step do nothing. Fades and notices run as routines whose handles are kept, so a newer one can
 * stop the older.
 */
#include "core/gui_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/game_manager.h"
#include "core/ghost_run.h"
#include "core/run_state.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/io/assets.h"
#include "engine/io/strings.h"
#include "engine/ui/fades.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/prefs.h"

namespace nr {

void GUIManager::Describe(Fields<GUIManager>& f)
{
    f.Add("PauseScreen", &GUIManager::PauseScreen);
    f.Add("GameOverScreen", &GUIManager::GameOverScreen);
    f.Add("HeartsContainer", &GUIManager::HeartsContainer);
    f.Add("PointsText", &GUIManager::PointsText);
    f.Add("LevelText", &GUIManager::LevelText);
    f.Add("CountdownText", &GUIManager::CountdownText);
    f.Add("Fader", &GUIManager::Fader);
    f.Add("soundPage", &GUIManager::soundPage);
    f.Add("NoticeText", &GUIManager::NoticeText);
    f.Add("LifeLostPrompt", &GUIManager::LifeLostPrompt);
}

// ============================================================================
// Game events
// ============================================================================

void GUIManager::Awake()
{
    SceneSingleton<GUIManager>::Awake();
    // Both icons are requested ahead of the first MakeHearts, which instantiates them by the same
    // paths.
    PreloadTemplate(TemplateRef{kHeartFull});
    PreloadTemplate(TemplateRef{kHeartEmpty});
}

void GUIManager::OnEnable()
{
    // The handler captures this, so the subscription must end in OnDisable.
    _events.Listen([this](const GameEvent& e) { HandleGameEvent(e); });
}

void GUIManager::OnDisable()
{
    _events.Stop();
}

// The two parts are independent: GameStart runs OnGameStart first and then also hides the prompt.
void GUIManager::HandleGameEvent(const GameEvent& e)
{
    if (e.EventName == "PauseOn")
        SetPause(true);
    else if (e.EventName == "PauseOff")
        SetPause(false);
    else if (e.EventName == "GameStart")
        OnGameStart();
    // The prompt is up from a lost life until the player plays on (the new life's characters
    // arrive, before its countdown) or the run is over.
    if (GameObject* prompt = LifeLostPrompt.Get()) {
        if (e.EventName == "LifeLost")
            prompt->SetActive(true);
        else if (e.EventName == "PlayableCharactersInstantiated" || e.EventName == "GameStart" ||
                 e.EventName == "GameOver")
            prompt->SetActive(false);
    }
}

// Does nothing here; a derived HUD can override it to react to GameStart.
void GUIManager::OnGameStart() {}

void GUIManager::SetPause(bool state)
{
    if (GameObject* screen = PauseScreen.Get()) screen->SetActive(state);
}

// ============================================================================
// Score, hearts, countdown
// ============================================================================

void GUIManager::Initialize()
{
    RefreshPoints();
    InitializeLives();
    // A countdown label that was never given a text stays out of the way until the countdown.
    if (Text* countdown = CountdownText.Get(); countdown && countdown->text.empty())
        countdown->SetEnabled(false);
}

// Hearts empty from index 0 upward, which MakeHearts places at the high-x end. With TotalLives 3
// and CurrentLives 2, lost is 1: heart 0 shows its empty icon, hearts 1 and 2 their full ones.
// More current than total lives makes lost negative, and every heart shows full.
void GUIManager::InitializeLives()
{
    GameObject* container = HeartsContainer.Get();
    if (!container) return;
    const GameManager& game = GameManager::Instance();
    if (!HeartsMade(*container, game.TotalLives)) MakeHearts(*container, game.TotalLives);
    const int32_t lost = game.TotalLives - game.CurrentLives;
    for (int32_t i = 0; i < static_cast<int32_t>(_hearts.size()); ++i) {
        const Heart& heart = _hearts[static_cast<size_t>(i)];
        if (GameObject* full = heart.full.Get()) full->SetActive(i >= lost);
        if (GameObject* empty = heart.empty.Get()) empty->SetActive(i < lost);
    }
}

bool GUIManager::HeartsMade(const GameObject& container, int32_t count) const
{
    // MakeHearts makes no hearts for a negative count, so the comparison treats it as zero;
    // otherwise such a count would rebuild on every refresh.
    if (static_cast<int32_t>(_hearts.size()) != std::max(count, 0)) return false;
    for (const Heart& heart : _hearts)
        for (const Ref<GameObject>& icon : {heart.full, heart.empty}) {
            // An icon that failed to instantiate, was destroyed or sits under another parent makes
            // the whole set count as missing, so the next InitializeLives rebuilds it.
            const GameObject* o = icon.Get();
            if (!o || o->IsDestroyed() || o->transform().Parent() != &container.transform())
                return false;
        }
    return true;
}

void GUIManager::MakeHearts(GameObject& container, int32_t count)
{
    Scene& scene = container.GetScene();
    // Removes whatever the container holds, not just icons listed in _hearts, so nothing else
    // should be kept under it.
    for (Transform* child : container.transform().Children())
        scene.Destroy(child->GetGameObject());
    _hearts.clear();
    const RectTransform* containerRect = container.GetComponent<RectTransform>();
    const float containerWidth = containerRect ? containerRect->sizeDelta.x : 0;
    const auto make = [&](const char* icon, int32_t i) -> GameObject* {
        GameObject* heart = Instantiate(TemplateRef{icon}, &container.transform());
        if (!heart) return nullptr;
        const RectTransform* iconRect = heart->GetComponent<RectTransform>();
        const float iconWidth = iconRect ? iconRect->sizeDelta.x : 0;
        // Hearts run from the container's half width towards lower x, 75 icon widths apart. A
        // container 400 wide with icons 1 wide gives x = 200, 125, 50.
        heart->transform().SetLocalPosition(
            {containerWidth * 0.5f - 75.0f * iconWidth * static_cast<float>(i), 0, 0});
        return heart;
    };
    _hearts.reserve(static_cast<size_t>(std::max(count, 0)));
    // Both icons of a heart share one index and so one position, which lets InitializeLives swap
    // them without anything moving. A failed icon still takes its slot, keeping later hearts
    // aligned.
    for (int32_t i = 0; i < count; ++i)
        _hearts.push_back(
            {Ref<GameObject>(make(kHeartFull, i)), Ref<GameObject>(make(kHeartEmpty, i))});
}

void GUIManager::SetCountdownActive(bool state)
{
    // The label component, not its object: the object may hold other parts of the countdown.
    if (Text* countdown = CountdownText.Get()) countdown->SetEnabled(state);
}

void GUIManager::SetCountdownText(std::string_view newText)
{
    if (Text* countdown = CountdownText.Get()) countdown->text.assign(newText);
}

// Also books the run, after the screen and its label are found and whatever state is. Call it once
// per finished run, because the booking adds to a running total.
void GUIManager::SetGameOverScreen(bool state)
{
    GameObject* screen = GameOverScreen.Get();
    if (!screen) return;
    screen->SetActive(state);
    GameObject* label = screen->Find(kGameOverText);
    Text* text = label ? label->GetComponent<Text>() : nullptr;
    if (!text) return;
    const float rounded = RoundedScore(GameManager::Instance().Points);
    Prefs::RunGhost ghost;
    const bool withGhost = GhostRun::RecordForBooking(ghost);
    // An attract run skips BookScore and counts as saved, so it leaves the totals alone and shows
    // no "not saved" line.
    const bool saved =
        RunState::Get().attractRun ||
        BookScore(rounded, Engine::Current().ActiveSceneName(), withGhost ? &ghost : nullptr);
    text->text = Strings::Get().Format("hud.gameOver.score", rounded);
    if (!saved) text->text += "\n" + Tr("hud.gameOver.notSaved");
}

// 2.5 becomes 2 and 3.5 becomes 4 in the default rounding mode. WriteWholeNumber rounds 2.5 to 3,
// so the HUD and the booked score can differ by one on a tie.
float GUIManager::RoundedScore(float points)
{
    // Ties go to the even neighbour so that a run of halves does not drift the totals upward.
    return std::nearbyint(points);
}

bool GUIManager::BookScore(float roundedScore, std::string_view levelName,
                           const Prefs::RunGhost* ghost)
{
    Prefs* prefs = Prefs::TryGet();
    // Without a store there is nothing to fail, so the game-over text gets no "not saved" line.
    if (!prefs) return true;
    // Level keys hold whole numbers; a score beyond their range is kept at the largest one.
    constexpr float kLargest = 2147483520.0f;  // the largest float below 2^31
    // The next float up is 2^31 itself, which does not fit the int32_t cast below. Only the
    // level's best is capped; the total receives the full rounded score.
    const float best = std::fmin(roundedScore, kLargest);
    // The total, the level's best and the best run's ghost in one transaction: a kill between
    // them cannot count the run in one and lose it in the other.
    return prefs->BookRun("TotalPoints", roundedScore, levelName, static_cast<int32_t>(best),
                          ghost);
}

void GUIManager::RefreshPoints()
{
    if (Text* points = PointsText.Get()) FormatPoints(GameManager::Instance().Points, points->text);
}

namespace {
// One look-up shared by SetTitleLookup and DisplayName, null until something is installed.
GUIManager::TitleLookup& InstalledTitleLookup()
{
    static GUIManager::TitleLookup lookup = nullptr;
    return lookup;
}
}  // namespace

void GUIManager::SetTitleLookup(TitleLookup lookup)
{
    InstalledTitleLookup() = lookup;
}

// Falls back to the scene's name both when no look-up is installed and when it returns an empty
// title.
std::string GUIManager::DisplayName(std::string_view scene)
{
    const TitleLookup lookup = InstalledTitleLookup();
    std::string title = lookup ? lookup(scene) : std::string();
    return title.empty() ? std::string(scene) : title;
}

void GUIManager::SetLevelName(std::string_view name)
{
    if (Text* level = LevelText.Get()) level->text.assign(name);
}

void GUIManager::ExpectTexts(std::string_view levelName, std::string_view countdown)
{
    if (Text* level = LevelText.Get()) level->ExpectGlyphs(levelName);
    if (Text* text = CountdownText.Get()) text->ExpectGlyphs(countdown);
    // Covers what FormatPoints can write for a finite score: digits, the space between groups and
    // a minus sign.
    if (Text* points = PointsText.Get()) points->ExpectGlyphs("0123456789 ,-");
}

// ============================================================================
// Fader, sound page, notices
// ============================================================================

void GUIManager::FaderOn(bool state, float duration)
{
    FaderTo(state ? Color::Black() : Color::Clear(), duration);
}

void GUIManager::FaderTo(Color newColor, float duration)
{
    UiImage* fader = Fader.Get();
    if (!fader) return;
    fader->gameObject().SetActive(true);
    // A new fade replaces the one under way, so two fades never fight over the alpha.
    StopRoutine(_fade);
    _fade = StartRoutine(Fade(Ref<Graphic>(fader), newColor, duration));
}

void GUIManager::OnClickPause()
{
    // Tests the hierarchy rather than the object's own flag, so a game-over screen under an
    // inactive parent does not block the button.
    if (GameObject* over = GameOverScreen.Get(); over && over->ActiveInHierarchy()) return;
    if (ContinueOfferPending()) return;
    GameManager::Instance().Pause();
}

// LevelManager sets LifeLost and takes the life before it pauses for the offer, so the status
// before the pause identifies it. The lives test excludes a pause made after losing a life with
// others left.
bool GUIManager::ContinueOfferPending()
{
    const GameManager* game = GameManager::TryInstance();
    return game && game->Status == GameManager::GameStatus::Paused &&
           game->StatusBeforePause() == GameManager::GameStatus::LifeLost &&
           game->CurrentLives <= 0;
}

void GUIManager::OnClickSound()
{
    if (GameObject* page = soundPage.Get()) page->SetActive(true);
}

void GUIManager::OnClickCloseSound()
{
    if (GameObject* page = soundPage.Get()) page->SetActive(false);
}

void GUIManager::ShowNotice(std::string_view text)
{
    Text* notice = NoticeText.Get();
    if (!notice) return;
    notice->text.assign(text);
    notice->gameObject().SetActive(true);
    // The earlier timer would otherwise hide the newer text. A notice at 0 s and another at 2 s
    // keep the line up until 5 s, not 3 s.
    StopRoutine(_notice);
    _notice = StartRoutine(HideNoticeLater());
}

Routine GUIManager::HideNoticeLater()
{
    co_await RealSeconds(kNoticeSeconds);
    // The label is looked up again because it may have gone during the wait.
    if (Text* notice = NoticeText.Get()) notice->gameObject().SetActive(false);
}

// 12345 becomes "000 012 345" and 1234567890 becomes "1234 567 890".
void GUIManager::FormatPoints(float points, std::string& out)
{
    // At least nine digits, zero-padded; any beyond nine stay in front of the first group.
    WriteWholeNumber(points, {.minimumDigits = 9, .separator = ' ', .groups = 2}, out);
}

void GUIManager::WriteWholeNumber(float points, const NumberLayout& layout, std::string& out)
{
    // Whole number, half away from zero, as number formats round.
    const double rounded = std::round(static_cast<double>(points));
    // Room for any finite float, whose whole part has at most 39 digits.
    char digits[64];
    const auto written = fmt::format_to_n(digits, sizeof digits, "{:.0f}", std::fabs(rounded));
    // format_to_n reports the untruncated length, so it is capped before being used to index
    // digits.
    const size_t count = written.size < sizeof digits ? written.size : sizeof digits;

    out.clear();
    // The digits come from the absolute value, so the sign takes no place in the padding or
    // grouping. A value such as -0.4 rounds to negative zero, which is not below 0 and gets no
    // minus.
    if (rounded < 0) out.push_back('-');
    const size_t total = count < layout.minimumDigits ? layout.minimumDigits : count;
    const size_t padding = total - count;
    for (size_t k = 0; k < total; ++k) {
        const size_t fromEnd = total - k;  // digits still to write, this one included
        // k > 0 prevents a leading separator. For ten digits with groups = 2, fromEnd 9 would be a
        // third group and is skipped; separators go in at 6 and 3.
        if (k > 0 && fromEnd % 3 == 0 && fromEnd / 3 <= layout.groups)
            out.push_back(layout.separator);
        out.push_back(k < padding ? '0' : digits[k - padding]);
    }
}

}  // namespace nr
