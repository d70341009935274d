#pragma once
// Runs one level scene: the scroll speed with its acceleration and temporary speed factors,
// the distance and running time, the recycle and death bounds, the start of the level and of
// each life, and the end of lives and runs. One per level scene; it ends with its scene.

#include <cstdint>
#include <string>
#include <vector>

#include "core/level_character.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/io/fields.h"
#include "engine/io/template_ref.h"
#include "platform/singleton.h"

namespace nr {

class GameObject;
class ObjectBounds;
class RectTransform;

class LevelManager : public SceneSingleton<LevelManager>
{
    NR_COMPONENT(LevelManager, Behaviour)
public:
    // The on-screen controls a level shows.
    enum class Controls : int32_t
    {
        SingleButton = 0,
        LeftRight = 1,
        Swipe = 2
    };

    // ---- Fields, in declaration order
    float Speed = 0;
    float DistanceTraveled = 0;
    Ref<GameObject> StartingPosition;
    std::vector<TemplateRef> PlayableCharacters;
    std::vector<Ref<LevelCharacter>> CurrentPlayableCharacters;  // alive, in creation order
    float DistanceBetweenCharacters = 1;
    float RunningTime = 0;
    float PointsPerSecond = 20;
    std::string InstructionsText;
    Box tempBounds;  // death bounds that replace DeathBounds once the continue offer is answered
    Box RecycleBounds;
    Box DeathBounds;
    float InitialSpeed = 10;
    float MaximumSpeed = 50;
    float SpeedAcceleration = 1;
    float IntroFadeDuration = 1;
    float OutroFadeDuration = 1;
    int32_t StartCountdown = 0;
    std::string StartText;
    Controls ControlScheme = Controls::SingleButton;
    TemplateRef LifeLostExplosion;

protected:
    float _savedPoints = 0;  // the score as of the latest frame; a lost life goes back to it
    Box _tmpRecycleBounds;
    bool _temporarySpeedFactorActive = false;
    float _temporarySpeedFactor = 0;
    float _temporarySpeedFactorRemainingTime = 0;
    float _temporarySavedSpeed = 0;
    RoutineHandle _countdown;  // the running start countdown, ended when a life is lost during it

public:
    Ref<GameObject> player;          // the character made invulnerable after a restart
    Ref<RectTransform> pickedPoint;  // the point-earned label
    Vec3 from{0};
    Vec3 to{0};
    Vec3 originalPos{0};
    bool isBlinking = false;
    Ref<GameObject> watchAdScreen;

    static void Describe(Fields<LevelManager>& f);

    // ---- Overridable operations, in order
    void Awake() override;
    void Start() override;
    virtual void StartPointPlus();
    virtual void PrepareStart();
    virtual Routine PrepareStartCountdown();
    virtual void LevelStart();
    virtual void InstantiateCharacters();
    virtual void ResetLevel();
    virtual void ManageControlScheme();
    void Update() override;
    virtual void SetSpeed(float newSpeed);
    virtual void AddSpeed(float speedAdded);
    virtual void TemporarilyMultiplySpeed(float factor, float duration);
    virtual void HandleSpeedFactor();
    virtual bool CheckRecycleCondition(const Box& objectBounds, float destroyDistance);
    // The same for an object asked every frame: its box is kept between frames.
    virtual bool CheckRecycleCondition(const ObjectBounds& object, float destroyDistance);
    virtual bool CheckDeathCondition(const Box& objectBounds);
    virtual void GotoLevel(const std::string& levelName);
    virtual Routine GotoLevelCo(std::string levelName);
    virtual void GameOverAction();
    virtual void LifeLostAction();
    virtual void KillCharacter(LevelCharacter* player);
    virtual Routine KillCharacterCo(LevelCharacter* player);
    virtual void AllCharactersAreDead();

    // ---- Not overridable
    void OnClickContinueNoAd();
    void OnClickWatchAd();
    Routine PointEarned();
    Routine PointEarned2();
    Routine InvulnerableTime();
    Routine Blinking();

protected:
    // The steps of a lost life that the level variants share: the burst, the status, the
    // score back to the last frame's and one life less; the game-over screen; the offer.
    // The score as it stands is the one to go back to; the run waits for its start.
    void WaitForStart();
    // The best run's ghost of this level: recorded and shown in every level.
    void StartGhost();
    void TakeLife();
    void EndRun();
    void OfferContinue();

public:
    // Read access for tests and tools.
    float SavedPoints() const { return _savedPoints; }
    bool TemporarySpeedFactorActive() const { return _temporarySpeedFactorActive; }
    float TemporarySpeedFactorRemainingTime() const { return _temporarySpeedFactorRemainingTime; }
    float TemporarySavedSpeed() const { return _temporarySavedSpeed; }
    const Box& TmpRecycleBounds() const { return _tmpRecycleBounds; }

    // The HUD descendant that holds the controls of a scheme, or null for an unknown one.
    static const char* ControlsPath(Controls scheme);

    // Seconds from the start of a life until play begins: the countdown and the start text.
    float CountdownSeconds() const;
    // How far the level scrolls over the next `seconds` from its present speed, accelerating
    // up to MaximumSpeed (no temporary speed factor is foreseen).
    float ScrollDistanceOver(float seconds) const;
};

template <>
struct EnumTraits<LevelManager::Controls>
{
    static constexpr EnumEntry entries[] = {{"SingleButton", 0}, {"LeftRight", 1}, {"Swipe", 2}};
};

}  // namespace nr
