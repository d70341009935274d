#pragma once
// The rule both physics worlds put moved content by (header only). Content is a collider
// without a rigidbody that game code moves through its transform (scrolling ground, platforms,
// coins). It is put where its transform says only when something could meet it there: a body
// that hears about touches during the coming step (2D: the dynamic bodies; 3D: the bodies of
// rigidbodies), or a query looking at the place. Until then it waits where the world last had
// it, however far it scrolls: no broad-phase update, no pair search, no island.
//
// Whether it could meet something: its box where the world has it, grown by the length of the
// move and by the sweep of its farthest corner through the turn, overlaps one of the areas.

#include <cmath>
#include <span>

#include "engine/core/math.h"

namespace nr {

// An area in world space by its corners; 2D areas have z at 0 on both.
struct ReachArea
{
    Vec3 lo{0}, hi{0};
};

// How far a box may spread on its way to a new pose: the move, and the turn (radians) of its
// farthest corner about the pivot. Most content slides without turning: no corner to measure.
inline float ReachGrowth(const ReachArea& box, const Vec3& pivot, float move, float turn)
{
    if (turn == 0) return move;
    const Vec3 far = glm::max(glm::abs(box.lo - pivot), glm::abs(box.hi - pivot));
    return move + std::abs(turn) * glm::length(far);
}

inline bool Overlap(const ReachArea& a, const ReachArea& b)
{
    return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y &&
           a.lo.z <= b.hi.z && b.lo.z <= a.hi.z;
}

// Whether the box, grown by grow on every side, overlaps one of the areas.
inline bool MayReach(ReachArea box, float grow, std::span<const ReachArea> areas)
{
    box.lo -= Vec3(grow);
    box.hi += Vec3(grow);
    for (const ReachArea& area : areas)
        if (Overlap(box, area)) return true;
    return false;
}

}  // namespace nr
