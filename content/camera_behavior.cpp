#include "content/camera_behavior.h"

#include "content/fill_camera_view.h"

#include <algorithm>
#include <cmath>

#include "characters/playable_character.h"
#include "content/limit.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "platform/accessibility.h"

namespace nr {

void CameraBehavior::Describe(Fields<CameraBehavior>& f)
{
    f.Add("MinimumZoom", &CameraBehavior::MinimumZoom);
    f.Add("MinimumZoomOrthographic", &CameraBehavior::MinimumZoomOrthographic);
    f.Add("MaximumZoom", &CameraBehavior::MaximumZoom);
    f.Add("MaximumZoomOrthographic", &CameraBehavior::MaximumZoomOrthographic);
    f.Add("FollowsPlayerX", &CameraBehavior::FollowsPlayerX);
    f.Add("FollowsPlayerY", &CameraBehavior::FollowsPlayerY);
    f.Add("FollowsPlayerZ", &CameraBehavior::FollowsPlayerZ);
    f.Add("CameraSpeed", &CameraBehavior::CameraSpeed);
    f.Add("CameraCanOnlyMoveWithinBounds", &CameraBehavior::CameraCanOnlyMoveWithinBounds);
    f.Add("BottomLeftBounds", &CameraBehavior::BottomLeftBounds);
    f.Add("TopRightBounds", &CameraBehavior::TopRightBounds);
    f.Add("TargetOverride", &CameraBehavior::TargetOverride);
    f.Add("MinimumViewWidth", &CameraBehavior::MinimumViewWidth);
    f.Add("MaximumViewHeight", &CameraBehavior::MaximumViewHeight);
    f.Add("MaximumViewWidth", &CameraBehavior::MaximumViewWidth);
    f.Add("KeepsViewBottom", &CameraBehavior::KeepsViewBottom);
    f.Add("MinimumViewAhead", &CameraBehavior::MinimumViewAhead);
    f.Add("CharacterViewportX", &CameraBehavior::CharacterViewportX);
    f.Add("SteeringWidth", &CameraBehavior::SteeringWidth);
}

void CameraBehavior::Start()
{
    Initialize();
}

void CameraBehavior::Initialize()
{
    _camera = GetComponent<Camera>();
    _initialPosition = transform().Position();
    _initialSize = MinimumZoomOrthographic;
    if (const LevelManager* level = LevelManager::TryInstance())
        if (const GameObject* start = level->StartingPosition.Get())
            _playerPosition = start->transform().Position();
    _startPosition = _playerPosition;
    _characterX = _playerPosition.x;
    if (Camera* camera = _camera.Get()) camera->OrthographicSize = _initialSize;
    _shakeOffset = Vec3(0);
    transform().SetPosition(MinimumZoom);
}

namespace {

// Null for an empty list or a lost front character; the caller then keeps the last followed point.
const GameObject* FirstLiveCharacter(const LevelManager& level)
{
    if (level.CurrentPlayableCharacters.empty()) return nullptr;
    const LevelCharacter* first = level.CurrentPlayableCharacters.front().Get();
    return first ? &first->gameObject() : nullptr;
}

// A uniform point inside the unit sphere.
Vec3 InsideUnitSphere(Random& rng)
{
    // Draws from the cube and rejects the corners, which keeps the density even; about half of the
    // draws pass, so the number used per call varies.
    for (;;) {
        const Vec3 p(rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace

void CameraBehavior::LateUpdate()
{
    if (const GameManager* game = GameManager::TryInstance();
        game && game->Status == GameManager::GameStatus::Paused)
        return;
    const float dt = Time().deltaTime;
    const LevelManager* level = LevelManager::TryInstance();

    if (level)
        if (const GameObject* first = FirstLiveCharacter(*level))
            _playerPosition = first->transform().Position();
    if (const GameObject* target = TargetOverride.Get())
        _playerPosition = target->transform().Position();
    _characterX = _playerPosition.x;
    if (!FollowsPlayerX) _playerPosition.x = 0;
    if (!FollowsPlayerY) _playerPosition.y = 0;
    if (!FollowsPlayerZ) _playerPosition.z = 0;

    // Not limited: a speed bonus above the maximum zooms out further. Without a level
    // manager the view stays at its closest zoom.
    float r = 0;
    if (level && level->MaximumSpeed != 0) r = level->Speed / level->MaximumSpeed;
    float grown = 0;      // half-height added (or taken) to fit the view to the screen
    float halfWidth = 0;  // of the view, for an orthographic camera
    if (Camera* camera = _camera.Get()) {
        const float zoomed =
            MinimumZoomOrthographic + (MaximumZoomOrthographic - MinimumZoomOrthographic) * r;
        const float aspect = camera->Aspect();
        camera->OrthographicSize = FittedOrthographicSize(zoomed, aspect);
        grown = camera->OrthographicSize - zoomed;
        if (camera->Orthographic) halfWidth = camera->OrthographicSize * aspect;
    }
    _currentZoomOffset = MinimumZoom + (MaximumZoom - MinimumZoom) * r;
    if (KeepsViewBottom) _currentZoomOffset.y += grown;
    Vec3 target = _playerPosition + _currentZoomOffset;
    // Far enough along to show MinimumViewAhead beyond the character, but never so far that
    // its start stands less than CharacterViewportX across: on a screen too narrow for both,
    // the view is taken from behind the character.
    float furthest = INFINITY;
    if (halfWidth > 0 && MinimumViewAhead > 0)
        target.x = std::max(target.x, _startPosition.x + MinimumViewAhead - halfWidth);
    if (halfWidth > 0 && CharacterViewportX > 0)
        furthest = _startPosition.x + halfWidth * (1 - 2 * CharacterViewportX);
    target.x = std::min(target.x, furthest);
    if (const float room = SteeringWidth / 2 - halfWidth; SteeringWidth > 0 && halfWidth > 0)
        target.x = _startPosition.x +
                   (room > 0 ? std::clamp(_characterX - _startPosition.x, -room, room) : 0.0f);

    GetLevelBounds();
    Transform& t = transform();
    _newCameraPosition = glm::mix(t.Position() - _shakeOffset, target, Clamp01(CameraSpeed * dt));

    Vec3 position = _newCameraPosition;
    position.x = std::min(position.x, furthest);  // at once: the character never leaves the view
    if (CameraCanOnlyMoveWithinBounds) {
        position.x = Limit(position.x, _xMin, _xMax);
        position.y = Limit(position.y, _yMin, _yMax);
    }
    _shakeOffset = NextShakeOffset(dt);
    t.SetPosition(position + _shakeOffset);
    FillCameraView::FitAll();  // the backdrops follow the view it shows now
}

float CameraBehavior::FittedOrthographicSize(float zoomed, float aspect) const
{
    if (!(aspect > 0)) return zoomed;
    float size = zoomed;
    if (MinimumViewWidth > 0) size = std::max(size, MinimumViewWidth / (2 * aspect));
    if (MaximumViewHeight > 0) size = std::min(size, MaximumViewHeight / 2);
    if (MaximumViewWidth > 0) size = std::min(size, MaximumViewWidth / (2 * aspect));
    return size;
}

// ============================================================================
// Shake
// ============================================================================

void CameraBehavior::Shake(const Vec3& shakeParameters)
{
    _shakeIntensity = shakeParameters.x;
    _shakeDuration = shakeParameters.y;
    _shakeDecay = shakeParameters.z;
}

// A random offset whose amplitude shrinks with the remaining duration, which runs down by
// the decay per second; none once it has run out, nor while the player has shake off.
Vec3 CameraBehavior::NextShakeOffset(float dt)
{
    if (_shakeDuration <= 0) return Vec3(0);
    // Intensity 0.5 with 2 left gives offsets up to 1 unit long. A decay of 1 ends that shake in 2
    // seconds; a decay of 0 never does.
    const Vec3 offset = InsideUnitSphere(Rng()) * _shakeIntensity * _shakeDuration;
    _shakeDuration -= _shakeDecay * dt;
    // With screen shake off the draw still happens, so a run plays out the same either way.
    return AccessibilityOptions::Current().screenShake ? offset : Vec3(0);
}

// ============================================================================
// Reset and bounds
// ============================================================================

void CameraBehavior::ResetCamera()
{
    // Cleared along with the position, or the next LateUpdate would subtract an offset no longer
    // in it.
    _shakeOffset = Vec3(0);
    transform().SetPosition(_initialPosition);
    if (Camera* camera = _camera.Get()) camera->OrthographicSize = _initialSize;
}

void CameraBehavior::GetLevelBounds()
{
    const Camera* view = Camera::Main();
    if (!view) view = _camera.Get();
    if (!view) return;
    // A perspective view is measured where the followed point stands in front of it.
    float halfHeight = view->OrthographicSize;
    if (!view->Orthographic) {
        const Transform& eye = view->transform();
        const Vec3 forward = eye.Rotation() * Vec3(0, 0, 1);
        // Held at the near plane or beyond, so a point behind the eye cannot give a negative
        // height.
        const float depth =
            std::max(glm::dot(_playerPosition - eye.Position(), forward), view->NearClipPlane);
        halfHeight =
            depth * std::tan(glm::radians(view->VerticalFieldOfView(view->Aspect())) * 0.5f);
    }
    const float h = 2.0f * halfHeight;
    const float w = h * view->Aspect();
    // The limits are for the view's centre: a level from -10 to 10 with a view 8 wide allows -6 to
    // 6.
    _xMin = BottomLeftBounds.x + w / 2;
    _xMax = TopRightBounds.x - w / 2;
    _yMin = BottomLeftBounds.y + h / 2;
    _yMax = TopRightBounds.y - h / 2;
}

}  // namespace nr
