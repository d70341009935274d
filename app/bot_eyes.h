#pragma once
// The bot's eyes: every enabled collider inside the main camera's view, in the 2D or the 3D
// physics world, as a box in the world at the moment it looked, with the layer, tag and trigger
// flag a player tells things apart by. Collider bounds come from transforms and shape fields
// alone, so looking never moves a body: a replay without the bot steps the same world.
//
// In 2D the view is the camera's rectangle at the character's plane; in 3D a collider is in
// view when part of it projects inside the viewport in front of the camera.

#include <span>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace nr {

class Collider;
class Collider2D;
class Component;
class Engine;
class GameObject;

struct SeenCollider
{
    Box box;
    const Component* collider = nullptr;  // the same collider from one frame to the next
    const GameObject* object = nullptr;
    int layer = 0;
    bool trigger = false;
    bool in3D = false;

    Vec3 Min() const { return box.Min(); }
    Vec3 Max() const { return box.Max(); }
};

class BotEyes
{
public:
    BotEyes();

    // Looks at the frame just run from the character's point of view.
    void Look(Engine& engine, const GameObject& character);

    std::span<const SeenCollider> Seen() const { return seen_; }
    // What the last look before this one saw, to follow things from frame to frame.
    std::span<const SeenCollider> SeenBefore() const { return before_; }
    const SeenCollider* FindBefore(const Component* collider) const;

    // The view: in 2D the visible rectangle (z at the camera's depth), in 3D the world box of the
    // visible part of the frustum up to the far plane. False before the first look or without
    // a main camera (the view is then a box around the character).
    bool HasCamera() const { return hasCamera_; }
    const Box& View() const { return view_; }
    bool PerspectiveView() const { return perspective_; }

    // The character's first solid collider, or a unit box at its position without one.
    const Box& CharacterBounds() const { return character_; }

    // A layer's index by name, found once.
    int Layer(std::string_view name) const;

private:
    void FindView(Engine& engine, const GameObject& character);
    void Look2D(Engine& engine);
    void Look3D(Engine& engine);
    bool InView3D(const Box& box) const;

    std::vector<SeenCollider> seen_, before_;
    std::vector<Collider2D*> colliders2D_;  // reused every frame
    std::vector<Collider*> colliders3D_;
    Box view_;
    Box character_;
    Mat4 viewProjection_{1};
    bool hasCamera_ = false;
    bool perspective_ = false;
    bool warnedNoCamera_ = false;
    Engine* engine_ = nullptr;
};

}  // namespace nr
