#include "core/level_manager.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/character_selector_manager.h"
#include "core/game_manager.h"
#include "core/ghost_run.h"
#include "core/gui_manager.h"
#include "core/rewarded_offer.h"
#include "core/run_state.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"
#include "engine/ui/rect_transform.h"
#include "platform/accessibility.h"
#include "platform/body_adapter.h"
#include "platform/effect_pools.h"
#include "platform/game_event.h"
#include "platform/object_bounds.h"
#include "platform/prefs.h"
#include "platform/scene_loader.h"
#include "platform/steady_tint.h"

namespace nr {

namespace {
using GameStatus = GameManager::GameStatus;

// Level names with a behaviour of their own.
constexpr std::string_view kInvulnerableRestartLevel = "RozazoVuDirAdivezozo";
constexpr std::string_view kNarrowedContinueLevel = "RevOvirud";

const std::string& ActiveSceneName()
{
    return Engine::Current().ActiveSceneName();
}

// Any stored value but 0 means normal mode; a key never written means high-score mode.
bool IsNormalMode()
{
    const Prefs* prefs = Prefs::TryGet();
    return prefs && prefs->GetInt("NormalMode") != 0;
}
}  // namespace

void LevelManager::Describe(Fields<LevelManager>& f)
{
    f.Add("StartingPosition", &LevelManager::StartingPosition);
    f.Add("PlayableCharacters", &LevelManager::PlayableCharacters);
    f.Add("DistanceBetweenCharacters", &LevelManager::DistanceBetweenCharacters);
    f.Add("PointsPerSecond", &LevelManager::PointsPerSecond);
    f.AddShownText("InstructionsText", &LevelManager::InstructionsText);
    f.Add("tempBounds", &LevelManager::tempBounds);
    f.Add("RecycleBounds", &LevelManager::RecycleBounds);
    f.Add("DeathBounds", &LevelManager::DeathBounds);
    f.Add("InitialSpeed", &LevelManager::InitialSpeed, {0, 1000});
    f.Add("MaximumSpeed", &LevelManager::MaximumSpeed, {0, 1000});
    f.Add("SpeedAcceleration", &LevelManager::SpeedAcceleration, {0, 1000});
    f.Add("IntroFadeDuration", &LevelManager::IntroFadeDuration);
    f.Add("OutroFadeDuration", &LevelManager::OutroFadeDuration);
    f.Add("StartCountdown", &LevelManager::StartCountdown);
    f.AddShownText("StartText", &LevelManager::StartText);
    f.Add("ControlScheme", &LevelManager::ControlScheme);
    f.Add("LifeLostExplosion", &LevelManager::LifeLostExplosion);
    f.Add("pickedPoint", &LevelManager::pickedPoint);
    f.Add("watchAdScreen", &LevelManager::watchAdScreen);
}

const char* LevelManager::ControlsPath(Controls scheme)
{
    switch (scheme) {
        case Controls::SingleButton:
            return "Canvas/MainActionButton";
        case Controls::LeftRight:
            return "Canvas/LeftRight";
        case Controls::Swipe:
            return "Canvas/SwipeZone";
    }
    return nullptr;
}

// ============================================================================
// Start of the level and of each life
// ============================================================================

namespace {
// Texts hidden at load that the level shows in play as they are.
void ExpectShownAsTheyAre(GameObject& hidden)
{
    std::vector<Text*> texts;
    hidden.GetComponentsInChildren(texts, true);
    for (Text* t : texts)
        t->ExpectGlyphs(t->text);
}
}  // namespace

// The HUD learns at load what the level will show as it starts and in play, so those glyphs
// are drawn with the scene instead of in the first frame or mid-run.
void LevelManager::Awake()
{
    SceneSingleton<LevelManager>::Awake();
    std::string countdown = StartText;  // "GO!" and the numbers; past 10 every digit is in
    for (int32_t n = 1; n <= std::min(StartCountdown, 10); ++n)
        countdown += std::to_string(n);
    GUIManager* hud = GUIManager::TryInstance();
    if (hud) hud->ExpectTexts(GUIManager::DisplayName(ActiveSceneName()), countdown);
    if (RectTransform* label = pickedPoint.Get()) ExpectShownAsTheyAre(label->gameObject());
    const char* controls = ControlsPath(ControlScheme);
    if (GameObject* zones = hud && controls ? hud->gameObject().Find(controls) : nullptr)
        ExpectShownAsTheyAre(*zones);
}

void LevelManager::Start()
{
    Speed = InitialSpeed;
    DistanceTraveled = 0;
    InstantiateCharacters();
    StartGhost();
    ManageControlScheme();
    WaitForStart();
    if (GUIManager* hud = GUIManager::TryInstance()) {
        hud->SetLevelName(GUIManager::DisplayName(ActiveSceneName()));
        hud->FaderOn(false, IntroFadeDuration);
    }
    PrepareStart();
    // The burst is made with the level, not in the frame a life is lost.
    WarmEffect(LifeLostExplosion);
    RunState::Get().myCodes = CurrentScene().Find("AdManager", true);
    if (RectTransform* label = pickedPoint.Get()) originalPos = label->transform().LocalPosition();
}

void LevelManager::StartGhost()
{
    GhostRun::Instance().gameObject().tag = GhostRun::kTag;
}

void LevelManager::WaitForStart()
{
    GameManager& game = GameManager::Instance();
    _savedPoints = game.Points;
    game.SetStatus(GameStatus::BeforeGameStart);
    game.SetPointsPerSecond(PointsPerSecond);
}

void LevelManager::StartPointPlus()
{
    StartRoutine(PointEarned());
}

void LevelManager::PrepareStart()
{
    if (StartCountdown < 1) {
        LevelStart();
        return;
    }
    GameManager::Instance().SetStatus(GameStatus::BeforeGameStart);
    _countdown = StartRoutine(PrepareStartCountdown());
}

Routine LevelManager::PrepareStartCountdown()
{
    if (GUIManager* hud = GUIManager::TryInstance()) hud->SetCountdownActive(true);
    for (int32_t n = StartCountdown; n > 0; --n) {
        if (GUIManager* hud = GUIManager::TryInstance()) hud->SetCountdownText(std::to_string(n));
        co_await Seconds(1);
    }
    if (!StartText.empty()) {
        if (GUIManager* hud = GUIManager::TryInstance()) hud->SetCountdownText(StartText);
        co_await Seconds(1);
    }
    if (GUIManager* hud = GUIManager::TryInstance()) hud->SetCountdownActive(false);
    LevelStart();
}

void LevelManager::LevelStart()
{
    GameManager& game = GameManager::Instance();
    game.SetStatus(GameStatus::GameInProgress);
    game.AutoIncrementScore(true);
    GameEventBus::Instance().Publish("GameStart");
}

namespace {
// The character on a fresh copy of a template, or null (logged) when the template has none.
LevelCharacter* CharacterOn(GameObject* copy, const TemplateRef& from)
{
    if (!copy) return nullptr;  // the reason is logged by the instantiation
    LevelCharacter* character = copy->GetComponent<LevelCharacter>();
    if (!character) log::Error("character template '{}' has no character component", from.path);
    return character;
}
}  // namespace

void LevelManager::InstantiateCharacters()
{
    CurrentPlayableCharacters.clear();
    const GameObject* start = StartingPosition.Get();
    const Vec3 origin = start ? start->transform().Position() : Vec3(0);

    // A character chosen in a menu replaces the level's own.
    if (const TemplateRef stored = CharacterSelectorManager::Stored(); !stored.IsEmpty()) {
        const Quat rotation = start ? start->transform().Rotation() : kIdentityRotation;
        GameObject* copy = Instantiate(stored, origin, rotation);
        if (LevelCharacter* character = CharacterOn(copy, stored)) {
            character->SetInitialPosition(copy->transform().Position());
            CurrentPlayableCharacters.push_back(character);
        }
        GameEventBus::Instance().Publish("PlayableCharactersInstantiated");
        return;
    }
    if (PlayableCharacters.empty()) return;

    for (size_t k = 0; k < PlayableCharacters.size(); ++k) {
        const TemplateRef& from = PlayableCharacters[k];
        GameObject* copy = Instantiate(from);
        if (!copy) continue;
        const Vec3 at = origin + Vec3(DistanceBetweenCharacters * static_cast<float>(k), 0, 0);
        copy->transform().SetPosition(at);
        if (LevelCharacter* character = CharacterOn(copy, from)) {
            character->SetInitialPosition(at);
            CurrentPlayableCharacters.push_back(character);
        }
    }
    GameEventBus::Instance().Publish("PlayableCharactersInstantiated");
}

float LevelManager::CountdownSeconds() const
{
    if (StartCountdown < 1) return 0;
    return static_cast<float>(StartCountdown) + (StartText.empty() ? 0.0f : 1.0f);
}

float LevelManager::ScrollDistanceOver(float seconds) const
{
    if (seconds <= 0) return 0;
    if (Speed >= MaximumSpeed || SpeedAcceleration <= 0) return Speed * seconds;
    const float untilMaximum = std::min(seconds, (MaximumSpeed - Speed) / SpeedAcceleration);
    const float rising =
        Speed * untilMaximum + 0.5f * SpeedAcceleration * untilMaximum * untilMaximum;
    return rising + MaximumSpeed * (seconds - untilMaximum);
}

void LevelManager::ResetLevel()
{
    InstantiateCharacters();
    PrepareStart();
    if (ActiveSceneName() != kInvulnerableRestartLevel) return;
    player = CurrentScene().FindWithTag("Player");
    StartRoutine(InvulnerableTime());
}

void LevelManager::ManageControlScheme()
{
    const char* path = ControlsPath(ControlScheme);
    if (!path) return;
    GUIManager* hud = GUIManager::TryInstance();
    if (!hud) return;
    if (GameObject* controls = hud->gameObject().Find(path)) controls->SetActive(true);
}

// ============================================================================
// Run loop
// ============================================================================

void LevelManager::Update()
{
    const FrameTime& time = Time();
    _savedPoints = GameManager::Instance().Points;
    // The fixed step length, unscaled: distance keeps growing while the game is paused.
    DistanceTraveled += Speed * time.fixedDeltaTime;
    if (Speed < MaximumSpeed) Speed += SpeedAcceleration * time.deltaTime;
    HandleSpeedFactor();
    RunningTime += time.deltaTime;
}

void LevelManager::SetSpeed(float newSpeed)
{
    Speed = newSpeed;
}

void LevelManager::AddSpeed(float speedAdded)
{
    Speed += speedAdded;
}

void LevelManager::TemporarilyMultiplySpeed(float factor, float duration)
{
    _temporarySpeedFactor = factor;
    _temporarySpeedFactorRemainingTime = duration;
    // A second factor during the first multiplies the speed from before the first.
    if (!_temporarySpeedFactorActive) _temporarySavedSpeed = Speed;
    Speed = _temporarySavedSpeed * factor;
    _temporarySpeedFactorActive = true;
}

void LevelManager::HandleSpeedFactor()
{
    if (!_temporarySpeedFactorActive) return;
    if (_temporarySpeedFactorRemainingTime > 0) {
        _temporarySpeedFactorRemainingTime -= Time().deltaTime;
        return;
    }
    _temporarySpeedFactorActive = false;
    Speed = _temporarySavedSpeed;
}

bool LevelManager::CheckRecycleCondition(const Box& objectBounds, float destroyDistance)
{
    _tmpRecycleBounds = RecycleBounds;
    _tmpRecycleBounds.extents += Vec3(destroyDistance);
    return !objectBounds.Intersects(_tmpRecycleBounds);
}

bool LevelManager::CheckRecycleCondition(const ObjectBounds& object, float destroyDistance)
{
    _tmpRecycleBounds = RecycleBounds;
    _tmpRecycleBounds.extents += Vec3(destroyDistance);
    return !object.Meets(_tmpRecycleBounds);
}

bool LevelManager::CheckDeathCondition(const Box& objectBounds)
{
    return !objectBounds.Intersects(DeathBounds);
}

// ============================================================================
// Leaving the level
// ============================================================================

void LevelManager::GotoLevel(const std::string& levelName)
{
    if (GUIManager* hud = GUIManager::TryInstance()) hud->FaderOn(true, OutroFadeDuration);
    StartRoutine(GotoLevelCo(levelName));
}

Routine LevelManager::GotoLevelCo(std::string levelName)
{
    // Paused means no time passes: leave at once rather than wait for a fade that cannot run.
    if (Time().timeScale > 0) co_await Seconds(OutroFadeDuration);
    GameManager::Instance().UnPause();
    const std::string_view target =
        levelName.empty() ? std::string_view("StartScreen") : std::string_view(levelName);
    if (SceneLoader::Load(target)) co_return;
    // The scene is not there: the player stays in a level that still runs, with the picture
    // back and a word on what happened, rather than a black screen.
    if (GUIManager* hud = GUIManager::TryInstance()) {
        hud->FaderOn(false, IntroFadeDuration);
        hud->ShowNotice(std::string(target) + " is not available");
    }
}

void LevelManager::GameOverAction()
{
    // The decline belonged to the run that ended: the next run may offer a continue again,
    // whichever way the player restarts.
    RunState::Get().boolNoAd = false;
    GameManager::Instance().UnPause();
    GotoLevel(ActiveSceneName());
}

void LevelManager::LifeLostAction()
{
    ResetLevel();
}

// ============================================================================
// Death and the continue offer
// ============================================================================

void LevelManager::KillCharacter(LevelCharacter* character)
{
    StartRoutine(KillCharacterCo(character));
}

Routine LevelManager::KillCharacterCo(LevelCharacter* character)
{
    // Two hazards touched in one step kill the same character twice: only the first counts,
    // or one death would cost two lives.
    const bool wasAlive =
        std::any_of(CurrentPlayableCharacters.begin(), CurrentPlayableCharacters.end(),
                    [character](const Ref<LevelCharacter>& c) { return c.Get() == character; });
    // Characters destroyed by other means leave the list too, so they cannot keep a run alive.
    std::erase_if(CurrentPlayableCharacters, [character](const Ref<LevelCharacter>& c) {
        const LevelCharacter* live = c.Get();
        return !live || live == character || live->IsDestroyed();
    });
    if (character) character->Die();
    if (!wasAlive) co_return;
    co_await Seconds(0);
    if (CurrentPlayableCharacters.empty()) AllCharactersAreDead();
}

void LevelManager::AllCharactersAreDead()
{
    // A character that dies during the countdown must not leave a run going with nobody in it.
    if (IsRoutineRunning(_countdown)) {
        StopRoutine(_countdown);
        if (GUIManager* hud = GUIManager::TryInstance()) hud->SetCountdownActive(false);
    }
    TakeLife();
    if (GameManager::Instance().CurrentLives > 0) return;
    if (RunState::Get().boolNoAd || !IsNormalMode())
        EndRun();
    else
        OfferContinue();
}

void LevelManager::TakeLife()
{
    if (!LifeLostExplosion.IsEmpty()) {
        Vec3 at{0};
        if (GameObject* camera = CurrentScene().FindWithTag("MainCamera"))
            at = {camera->transform().Position().x, camera->transform().Position().y, 0};
        SpawnEffect(LifeLostExplosion, at, kIdentityRotation);
    }
    GameManager& game = GameManager::Instance();
    game.SetStatus(GameStatus::LifeLost);
    GameEventBus::Instance().Publish("LifeLost");
    game.SetPoints(_savedPoints);
    game.LoseLives(1);
}

void LevelManager::EndRun()
{
    GameManager& game = GameManager::Instance();
    game.UnPause();
    if (GameObject* screen = watchAdScreen.Get()) screen->SetActive(false);
    if (GUIManager* hud = GUIManager::TryInstance()) hud->SetGameOverScreen(true);
    game.SetStatus(GameStatus::GameOver);
    GameEventBus::Instance().Publish("GameOver");
}

void LevelManager::OfferContinue()
{
    if (GameObject* screen = watchAdScreen.Get()) screen->SetActive(true);
    GameManager::Instance().Pause();
}

void LevelManager::OnClickContinueNoAd()
{
    if (ActiveSceneName() == kNarrowedContinueLevel) DeathBounds = tempBounds;
    RunState::Get().boolNoAd = true;
    AllCharactersAreDead();
}

void LevelManager::OnClickWatchAd()
{
    RunState::Get().boolAddLife = true;
    GameObject* adObject = RunState::Get().myCodes.Get();
    RewardedVideoOffer* ads = adObject ? adObject->GetComponent<RewardedVideoOffer>() : nullptr;
    // Without the ad object nothing can be shown: the offer stays up and only the decline
    // leaves it.
    if (!ads) return;
    ads->OnClickWatchAd();
    if (ActiveSceneName() == kNarrowedContinueLevel) DeathBounds = tempBounds;
    if (GameObject* screen = watchAdScreen.Get()) screen->SetActive(false);
}

// ============================================================================
// Invulnerability after a restart
// ============================================================================

namespace {
void SetPlayerCollider(GameObject* player, bool enabled)
{
    if (!player) return;
    if (BodyAdapter* body = player->GetComponent<BodyAdapter>()) body->SetColliderEnabled(enabled);
}
}  // namespace

Routine LevelManager::InvulnerableTime()
{
    SetPlayerCollider(player.Get(), false);
    isBlinking = true;
    StartRoutine(Blinking());
    co_await Seconds(3.5);
    isBlinking = false;
    SetPlayerCollider(player.Get(), true);
    co_await NextFrame();
}

Routine LevelManager::Blinking()
{
    if (AccessibilityOptions::Current().reducedFlashing) {
        // Reduced flashing: the character shows a steady tint for as long as it would blink.
        SteadyTint tint;
        if (GameObject* p = player.Get()) tint.Apply(*p);
        while (isBlinking && GameManager::Instance().CurrentLives != 0)
            co_await NextFrame();
        tint.Restore();
        co_return;
    }
    for (;;) {
        if (!isBlinking || GameManager::Instance().CurrentLives == 0) co_return;
        if (GameObject* p = player.Get()) p->transform().SetLocalScale(Vec3(0));
        co_await Seconds(0.1);
        if (GameObject* p = player.Get()) p->transform().SetLocalScale(Vec3(1));
        co_await Seconds(0.1);
    }
}

// ============================================================================
// Point-earned label
// ============================================================================

Routine LevelManager::PointEarned()
{
    co_await Seconds(0.01);
    StartRoutine(PointEarned2());
    if (RectTransform* label = pickedPoint.Get()) label->gameObject().SetActive(true);
}

Routine LevelManager::PointEarned2()
{
    RectTransform* label = pickedPoint.Get();
    if (!label) co_return;
    from = originalPos;
    to = label->transform().LocalPosition() + Vec3(0, 20, 0);
    float t = 0;
    for (;;) {
        label = pickedPoint.Get();
        if (!label) co_return;
        if (t >= 0.5f) break;
        t += Time().deltaTime;
        label->transform().SetLocalPosition(glm::mix(from, to, t));
        co_await NextFrame();
    }
    label->transform().SetLocalPosition(to);
    label->transform().SetLocalPosition(originalPos);
    label->gameObject().SetActive(false);
}

}  // namespace nr
