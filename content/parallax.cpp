/*
 * Scrolls a layer and its copy as one endless strip. Start measures the layer along its axis of
 * travel, places the copy one width away and remembers the starting position. Update shifts both
 * by the same step and, when ShouldResetPosition reports more than a width travelled, moves both
 * back by that width. Applying every movement to both keeps their spacing.
 */
#include "content/parallax.h"

#include "content/scene_object_copy.h"
#include "core/level_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace nr {

void Parallax::Describe(Fields<Parallax>& f)
{
    f.Add("ParallaxSpeed", &Parallax::ParallaxSpeed);
    f.Add("ParallaxDirection", &Parallax::ParallaxDirection);
}

namespace {

// Axis of travel: 0 x, 1 y, 2 z.
int AxisOf(Parallax::PossibleDirections d)
{
    // Relies on the enumerators coming in pairs per axis: Down is 3, and 3 / 2 gives 1, the y
    // axis.
    return static_cast<int>(d) / 2;
}

Vec3 UnitOf(Parallax::PossibleDirections d)
{
    switch (d) {
        case Parallax::PossibleDirections::Left:
            return {-1, 0, 0};
        case Parallax::PossibleDirections::Right:
            return {1, 0, 0};
        case Parallax::PossibleDirections::Up:
            return {0, 1, 0};
        case Parallax::PossibleDirections::Down:
            return {0, -1, 0};
        case Parallax::PossibleDirections::Forwards:
            return {0, 0, 1};
        case Parallax::PossibleDirections::Backwards:
            return {0, 0, -1};
    }
    return {-1, 0, 0};
}

}  // namespace

void Parallax::Start()
{
    Transform& t = transform();
    const int axis = AxisOf(ParallaxDirection);
    _width = GetBounds().Size()[axis];
    // The copy goes to the positive side of the axis whatever the direction of travel.
    _newPosition = t.Position();
    _newPosition[axis] += _width;
    _direction = UnitOf(ParallaxDirection);
    _initialPosition = t.Position();

    GameObject* clone = CopySceneObject(gameObject(), _newPosition, t.Rotation());
    // Without a copy the layer still scrolls, alone. A Parallax left on the copy would run its own
    // Start and make a further copy.
    if (!clone) return;
    // Only the layer itself drives the pair.
    if (Parallax* copied = clone->GetComponent<Parallax>()) clone->GetScene().Destroy(*copied);
    _clone = clone;
}

void Parallax::Update()
{
    float factor = ParallaxSpeed / 10.0f;
    if (const LevelManager* level = LevelManager::TryInstance()) factor *= level->Speed;
    _movement = _direction * factor * Time().deltaTime;
    Transform& t = transform();
    GameObject* clone = _clone.Get();
    if (clone) clone->transform().Translate(_movement, Space::Self);
    t.Translate(_movement, Space::Self);
    if (!ShouldResetPosition()) return;
    // Stepping back by exactly one width keeps the overshoot: with width 20, travelling left from
    // 0, a layer at -20.5 returns to -0.5, so the scroll does not hitch.
    const Vec3 back = -_direction * _width;
    t.Translate(back, Space::Self);
    if (clone) clone->transform().Translate(back, Space::Self);
}

bool Parallax::ShouldResetPosition() const
{
    const Vec3 p = transform().Position();
    const Vec3& s = _initialPosition;
    switch (ParallaxDirection) {
        case PossibleDirections::Left:
            return p.x + _width < s.x;
        case PossibleDirections::Right:
            return p.x - _width > s.x;
        case PossibleDirections::Up:
            return p.y - _width > s.y;
        case PossibleDirections::Down:
            return p.y + _width < s.y;
        case PossibleDirections::Forwards:
            return p.z - _width > s.z;
        case PossibleDirections::Backwards:
            return p.z + _width < s.z;
    }
    return false;
}

}  // namespace nr
