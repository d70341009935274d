/*
 * Keeps the lists of live renderers and cameras, computes world bounds, and converts points
 * between world, viewport and screen. Each object stores its own place in its list, which makes
 * joining twice or leaving twice harmless. The camera conversions build on one another: screen
 * points go through viewport points, and both directions use the same aspect and field of view, so
 * one undoes the other.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"

namespace nr {

// ============================================================================
// Live lists: components add themselves when enabled and leave when disabled
// ============================================================================

namespace {

template <class T>
void JoinList(std::vector<T*>& list, T* item, size_t& index)
{
    // SIZE_MAX marks an item that isn't listed.
    if (index != SIZE_MAX) return;
    index = list.size();
    list.push_back(item);
}

// Keeps the order in which items went live, which sorting uses as its last tie-break.
template <class T, class IndexOf>
void LeaveList(std::vector<T*>& list, size_t& index, IndexOf indexOf)
{
    if (index == SIZE_MAX) return;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    // Everything behind the gap moved down one place, so its stored index must follow: when B
    // leaves A, B, C, D, C becomes 1 and D becomes 2. A stale index would later remove the wrong
    // item.
    for (size_t i = index; i < list.size(); ++i)
        indexOf(list[i]) = i;
    index = SIZE_MAX;
}

// Created on first use, so it exists however early a caller comes. The pointers aren't owned; an
// object has to leave the list before it is destroyed.
std::vector<Renderer*>& Renderers()
{
    static std::vector<Renderer*> list;
    return list;
}

std::vector<Camera*>& Cameras()
{
    static std::vector<Camera*> list;
    return list;
}

// Starts at 1, so a creation index of 0 means that Awake hasn't run.
uint64_t g_nextCreation = 1;

}  // namespace

// ============================================================================
// Renderer
// ============================================================================

const std::vector<Renderer*>& Renderer::All()
{
    return Renderers();
}

// Classes that override this must call it, or they keep index 0. Disabling and enabling again
// changes the place in the live list but not this number.
void Renderer::Awake()
{
    creationIndex_ = g_nextCreation++;
}

void Renderer::OnEnable()
{
    JoinList(Renderers(), this, listIndex_);
}

void Renderer::OnDisable()
{
    LeaveList(Renderers(), listIndex_, [](Renderer* r) -> size_t& { return r->listIndex_; });
}

Box Renderer::WorldBounds() const
{
    const Box local = LocalBounds();
    const Mat4 m = transform().LocalToWorld();
    const Vec3 c = Vec3(m * Vec4(local.center, 1));
    // Extents of a transformed box: the absolute matrix applied to the local extents.
    Vec3 e{0};
    // m[k][axis] is how far local axis k reaches along a world axis. A unit cube turned 45 degrees
    // about y grows from 0.5 to 0.354 + 0.354 = 0.707 in x; without abs, opposite signs would
    // cancel out.
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 3; ++k)
            e[axis] += std::abs(m[k][axis]) * local.extents[k];
    return {c, e};
}

// ============================================================================
// Camera
// ============================================================================

const std::vector<Camera*>& Camera::All()
{
    return Cameras();
}

void Camera::OnEnable()
{
    JoinList(Cameras(), this, listIndex_);
}

void Camera::OnDisable()
{
    LeaveList(Cameras(), listIndex_, [](Camera* c) -> size_t& { return c->listIndex_; });
}

// Takes the first tagged camera in the order they went live, else the first live one. Null when no
// camera is live.
Camera* Camera::Main()
{
    for (Camera* c : Cameras())
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return Cameras().empty() ? nullptr : Cameras().front();
}

// Falls back from the screen to the configured window size and then to a fixed size, so
// conversions also work without graphics.
Vec2 Camera::PixelSize() const
{
    if (Graphics* g = Graphics::Get()) return g->ScreenSize();
    if (Engine* e = Engine::CurrentOrNull())
        return {static_cast<float>(e->config.windowWidth),
                static_cast<float>(e->config.windowHeight)};
    return {1280, 720};
}

float Camera::Aspect() const
{
    const Vec2 s = PixelSize();
    return s.y > 0 ? s.x / s.y : 1.0f;
}

// Widens the view on narrow screens until the minimum horizontal angle fits. For a minimum of 90
// degrees at aspect 0.5, tan 45 / 0.5 = 2 gives about 127 degrees. The cap at 179 keeps the
// tangent finite and positive.
float Camera::VerticalFieldOfView(float aspect) const
{
    if (MinimumHorizontalFieldOfView <= 0 || aspect <= 0) return FieldOfView;
    const float halfWide = glm::radians(std::min(MinimumHorizontalFieldOfView, 179.0f)) * 0.5f;
    const float needed = glm::degrees(2.0f * std::atan(std::tan(halfWide) / aspect));
    return std::max(FieldOfView, needed);
}

Mat4 Camera::ViewMatrix() const
{
    // The camera looks along +z of its object; GL looks along -z, hence the mirrored z.
    const Transform& t = transform();
    // Leaves out the object's scale, which would otherwise distort the picture.
    const Mat4 world = glm::translate(Mat4(1), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix() const
{
    const float aspect = Aspect();
    if (Orthographic) {
        // OrthographicSize is half the visible height: size 5 at aspect 2 shows 20 by 10 units.
        const float h = OrthographicSize, w = OrthographicSize * aspect;
        return glm::ortho(-w, w, -h, h, NearClipPlane, FarClipPlane);
    }
    return glm::perspective(glm::radians(VerticalFieldOfView(aspect)), aspect, NearClipPlane,
                            FarClipPlane);
}

// (0, 0) is the bottom left and (1, 1) the top right; z is the depth along the view direction.
// Behind the camera z is negative and, in perspective, x and y come out mirrored, so check z
// first.
Vec3 Camera::WorldToViewportPoint(const Vec3& world) const
{
    const Vec4 view = ViewMatrix() * Vec4(world, 1);
    const Vec4 clip = ProjectionMatrix() * view;
    // In perspective, w is 0 for points level with the camera; the tiny value avoids dividing by
    // it.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, -view.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const
{
    const Vec3 v = WorldToViewportPoint(world);
    const Vec2 size = PixelSize();
    // Screen y runs downwards: (0.25, 0.75) on 1280 x 720 becomes (320, 180).
    return {v.x * size.x, (1 - v.y) * size.y, v.z};
}

// viewport.z is depth along the view direction, not distance along the slanted ray. With a 90
// degree vertical field and depth 10, the top edge lies 10 units above the centre.
Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const
{
    const float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1, dist = viewport.z;
    Vec3 view;
    if (Orthographic) {
        view = {nx * OrthographicSize * Aspect(), ny * OrthographicSize, -dist};
    } else {
        const float tanHalf = std::tan(glm::radians(VerticalFieldOfView(Aspect())) * 0.5f);
        view = {nx * tanHalf * Aspect() * dist, ny * tanHalf * dist, -dist};
    }
    return Vec3(glm::inverse(ViewMatrix()) * Vec4(view, 1));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const
{
    const Vec2 size = PixelSize();
    return ViewportToWorldPoint({screen.x / size.x, 1 - screen.y / size.y, screen.z});
}

// Two points one unit apart in depth give the direction, which serves both projections:
// orthographic rays come out parallel. The ray starts on the near plane, not at the camera.
Ray Camera::ScreenPointToRay(const Vec2& screen) const
{
    const Vec3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, NearClipPlane});
    const Vec3 farPoint = ScreenToWorldPoint({screen.x, screen.y, NearClipPlane + 1});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

}  // namespace nr
