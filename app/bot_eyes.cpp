/*
 * Collects the colliders the main camera can show and keeps the previous look's list beside the
 * new one, so callers can follow things between frames. Each look first settles the character's
 * box and the view, then runs the 2D and 3D passes, which both test against that view and append
 * to one list, 2D entries first. The entries hold bare pointers to scene objects and own nothing.
 */
#include "app/bot_eyes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics3d/physics3d.h"
#include "engine/render/camera.h"

namespace nr {

// ============================================================================
// Looking
// ============================================================================

namespace {

// Goes by component order, so a character with several solid colliders is measured by the first
// enabled one.
template <class C>
const C* FirstSolid(const GameObject& object)
{
    for (const auto& component : object.Components()) {
        const C* collider = component->template As<C>();
        if (collider && collider->IsEnabled() && !collider->isTrigger) return collider;
    }
    return nullptr;
}

}  // namespace

BotEyes::BotEyes()
{
    seen_.reserve(256);
    before_.reserve(256);
    colliders2D_.reserve(256);
    colliders3D_.reserve(256);
}

int BotEyes::Layer(std::string_view name) const
{
    // Before the first Look there is no engine to ask, so the answer is -1; the brains ask again
    // while their stored index is negative.
    return engine_ ? engine_->Layers().NameToLayer(name) : -1;
}

// Matches by address alone and never dereferences the stored pointer. The result points into
// before_, so it holds only until the next Look.
const SeenCollider* BotEyes::FindBefore(const Component* collider) const
{
    for (const SeenCollider& s : before_)
        if (s.collider == collider) return &s;
    return nullptr;
}

void BotEyes::Look(Engine& engine, const GameObject& character)
{
    engine_ = &engine;
    if (const Collider2D* c = FirstSolid<Collider2D>(character))
        character_ = c->WorldBounds();
    else if (const Collider* c3 = FirstSolid<Collider>(character))
        character_ = c3->WorldBounds();
    else
        character_ = Box{character.transform().Position(), Vec3(0.5f)};

    FindView(engine, character);
    // The swap hands last frame's list to before_ and reuses the older storage; clearing first
    // would lose the history.
    before_.swap(seen_);
    seen_.clear();
    Look2D(engine);
    Look3D(engine);
}

// What the screen shows: the main camera's view in world units.
void BotEyes::FindView(Engine& engine, const GameObject& character)
{
    GameObject* cameraObject = engine.GetScene().FindWithTag("MainCamera");
    const Camera* camera = cameraObject ? cameraObject->GetComponent<Camera>() : nullptr;
    hasCamera_ = camera != nullptr;
    if (!camera) {
        if (!warnedNoCamera_) log::Warning("bot: no main camera; it cannot see the level");
        warnedNoCamera_ = true;
        const Vec3 p = character.transform().Position();
        view_ = Box{p, {20, 12, 20}};
        perspective_ = false;
        return;
    }
    perspective_ = !camera->Orthographic;
    if (!perspective_) {
        // The camera's distance from z = 0 is the depth at which the rectangle is measured: a
        // camera at z = -10 gives 10.
        const float depth = std::abs(cameraObject->transform().Position().z);
        const Vec3 a = camera->ViewportToWorldPoint({0, 0, depth});
        const Vec3 b = camera->ViewportToWorldPoint({1, 1, depth});
        // The huge z range lets InView3D reuse this box for an orthographic camera without depth
        // ruling anything out.
        view_ = Box::FromMinMax({std::min(a.x, b.x), std::min(a.y, b.y), -1e6f},
                                {std::max(a.x, b.x), std::max(a.y, b.y), 1e6f});
        hasCamera_ = view_.extents.x > 0 && view_.extents.y > 0;
        if (!hasCamera_) view_ = Box{character.transform().Position(), {20, 12, 20}};
        return;
    }
    viewProjection_ = camera->ViewProjection();
    // The frustum's corners at the near and the far plane.
    Vec3 lo(1e30f), hi(-1e30f);
    // The bits of i pick the corner: i = 5 (binary 101) is right, bottom, far.
    for (int i = 0; i < 8; ++i) {
        const float d = (i & 4) ? camera->FarClipPlane : camera->NearClipPlane;
        const Vec3 w =
            camera->ViewportToWorldPoint({(i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f, d});
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    view_ = Box::FromMinMax(lo, hi);
}

void BotEyes::Look2D(Engine& engine)
{
    colliders2D_.clear();
    engine.GetScene().FindObjectsOfType(colliders2D_);
    const Vec3 vlo = view_.Min(), vhi = view_.Max();
    for (const Collider2D* c : colliders2D_) {
        if (!c->IsActiveAndEnabled()) continue;
        const Box b = c->WorldBounds();
        const Vec3 lo = b.Min(), hi = b.Max();
        // Only x and y decide, and a box that just touches the edge still counts as seen.
        if (hi.x < vlo.x || lo.x > vhi.x || hi.y < vlo.y || lo.y > vhi.y) continue;
        seen_.push_back({b, c, &c->gameObject(), c->gameObject().layer, c->isTrigger, false});
    }
}

bool BotEyes::InView3D(const Box& box) const
{
    if (!perspective_) return box.Intersects(view_);
    Vec2 lo(1e30f), hi(-1e30f);
    bool inFront = false;
    const Vec3 bmin = box.Min(), bmax = box.Max();
    for (int i = 0; i < 8; ++i) {
        const Vec4 clip =
            viewProjection_ * Vec4((i & 1) ? bmax.x : bmin.x, (i & 2) ? bmax.y : bmin.y,
                                   (i & 4) ? bmax.z : bmin.z, 1);
        // Corners at or behind the camera plane have no usable projection: dividing by a w near
        // zero or below would blow up or mirror the point.
        if (clip.w <= 1e-4f) continue;
        inFront = true;
        const Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
    }
    // Tests the overlap of ranges, not single corners, so a wall spanning -3 to 3 in x is seen
    // though no corner lies within -1 to 1.
    return inFront && hi.x >= -1 && lo.x <= 1 && hi.y >= -1 && lo.y <= 1;
}

void BotEyes::Look3D(Engine& engine)
{
    colliders3D_.clear();
    engine.GetScene().FindObjectsOfType(colliders3D_);
    for (const Collider* c : colliders3D_) {
        if (!c->IsActiveAndEnabled()) continue;
        const Box b = c->WorldBounds();
        if (!InView3D(b)) continue;
        seen_.push_back({b, c, &c->gameObject(), c->gameObject().layer, c->isTrigger, true});
    }
}

}  // namespace nr
