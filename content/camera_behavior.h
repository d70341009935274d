#pragma once
// The level camera: follows the first live character (or a set target) on chosen axes, zooms
// out as the level speeds up, keeps the view inside the level and shakes when asked.

#include "core/level_camera.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"

namespace nr {

class Camera;

class CameraBehavior : public LevelCamera
{
    NR_COMPONENT(CameraBehavior, LevelCamera)
public:
    Vec3 MinimumZoom{0, 0, 0};  // offset from the followed point at level speed 0
    float MinimumZoomOrthographic = 3;
    Vec3 MaximumZoom{0, 0, 0};  // offset at the level's maximum speed
    float MaximumZoomOrthographic = 5;
    bool FollowsPlayerX = false;
    bool FollowsPlayerY = true;
    bool FollowsPlayerZ = false;
    float CameraSpeed = 0;  // blend rate per second towards the followed point
    bool CameraCanOnlyMoveWithinBounds = true;
    Vec2 BottomLeftBounds{0, 0};
    Vec2 TopRightBounds{0, 0};
    Ref<GameObject> TargetOverride;
    // The view is never narrower than this many world units (0: no limit): on a tall screen
    // the camera zooms out until a side-scrolling level still shows what comes.
    float MinimumViewWidth = 0;
    // The view is never taller than this many world units (0: no limit), nor wider than the
    // next (0: no limit): on a tall screen the character stays large enough to read, which
    // wins over MinimumViewWidth where a screen is too narrow for both.
    float MaximumViewHeight = 0;
    float MaximumViewWidth = 0;
    // A view made taller for its width grows upward only, so the ground stays where the level
    // put it on screen and the extra height is sky.
    bool KeepsViewBottom = false;
    // A side-scrolling view slides along until it shows this many world units beyond the
    // character's start (0: no rule), as far as it can while the start stays at least
    // CharacterViewportX across it (a fraction of its width; 0: no rule).
    float MinimumViewAhead = 0;
    float CharacterViewportX = 0;
    // The width the character steers across, centred on its start (0: none). A view narrower
    // than that follows the character sideways without showing past it; a wider one stays
    // centred.
    float SteeringWidth = 0;

    static void Describe(Fields<CameraBehavior>& f);

    void Start() override;
    void SetTargetOverride(GameObject* target) override { TargetOverride = target; }
    virtual void Initialize();
    void LateUpdate() override;
    // (intensity, duration, decay per second); replaces a running shake.
    void Shake(const Vec3& shakeParameters) override;
    virtual void ResetCamera();
    virtual void GetLevelBounds();

    const Vec3& FollowedPoint() const { return _playerPosition; }
    float ShakeDuration() const { return _shakeDuration; }

protected:
    // The half-height of the view on this screen for the zoom the speed asks for.
    float FittedOrthographicSize(float zoomed, float aspect) const;

    Vec3 _initialPosition{0};
    Vec3 _startPosition{0};  // where the level creates its characters
    float _characterX = 0;   // of the followed character, whatever the axes followed
    float _initialSize = 0;
    Ref<Camera> _camera;
    Vec3 _playerPosition{0};
    Vec3 _currentZoomOffset{0};
    float _xMin = 0, _xMax = 0, _yMin = 0, _yMax = 0;
    Vec3 _newCameraPosition{0};
    float _shakeIntensity = 0;
    float _shakeDecay = 0;
    float _shakeDuration = 0;
    Vec3 NextShakeOffset(float dt);
    // The shake added last frame; the follow blends from the position without it, so a shake
    // never leaves the camera displaced.
    Vec3 _shakeOffset{0};
};

}  // namespace nr
