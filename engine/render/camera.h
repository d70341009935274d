#pragma once
// Cameras: orthographic (2D levels) or perspective (3D levels). A camera looks along its
// object's forward axis (+z). Screen points are in pixels with the origin at the top left and
// y down, like pointer positions and the user interface; their z is the distance in front of
// the camera along its forward axis.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"

namespace nr {

enum class CameraClear : uint8_t
{
    SolidColor,
    DepthOnly,
    Nothing
};

template <>
struct EnumTraits<CameraClear>
{
    static constexpr EnumEntry entries[] = {{"SolidColor", 0}, {"DepthOnly", 1}, {"Nothing", 2}};
};

struct Ray
{
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component
{
    NR_COMPONENT(Camera, Component)
public:
    bool Orthographic = true;
    float OrthographicSize = 5;  // half the view's height in world units
    float FieldOfView = 60;      // vertical, degrees
    // Horizontal, degrees; on a tall screen the view widens to keep at least this much
    // (0: the vertical field of view alone decides).
    float MinimumHorizontalFieldOfView = 0;
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000;
    Color BackgroundColor{0.19f, 0.30f, 0.47f, 1};
    CameraClear ClearFlags = CameraClear::SolidColor;
    int Depth = 0;  // cameras draw in increasing depth
    LayerMask CullingMask = LayerMask::All();

    static void Describe(Fields<Camera>& f)
    {
        f.Add("Orthographic", &Camera::Orthographic);
        f.Add("OrthographicSize", &Camera::OrthographicSize, {0.01, 10000});
        f.Add("FieldOfView", &Camera::FieldOfView, {1, 179});
        f.Add("MinimumHorizontalFieldOfView", &Camera::MinimumHorizontalFieldOfView, {0, 179});
        f.Add("NearClipPlane", &Camera::NearClipPlane, {0.001, 10000});
        f.Add("FarClipPlane", &Camera::FarClipPlane, {0.01, 1000000});
        f.Add("BackgroundColor", &Camera::BackgroundColor);
        f.Add("ClearFlags", &Camera::ClearFlags);
        f.Add("Depth", &Camera::Depth);
        f.Add("CullingMask", &Camera::CullingMask);
    }

    // The enabled camera tagged "MainCamera", else the first enabled camera; null if none.
    static Camera* Main();
    // Every enabled camera, in the order they went live.
    static const std::vector<Camera*>& All();

    // Width / height of the screen it draws to.
    float Aspect() const;
    // The vertical field of view it draws with on a screen of this aspect, in degrees.
    float VerticalFieldOfView(float aspect) const;
    Vec2 PixelSize() const;

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
    Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;   // screen.z: distance in front
    Vec3 WorldToViewportPoint(const Vec3& world) const;  // (0, 0) bottom left, (1, 1) top right
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Ray ScreenPointToRay(const Vec2& screen) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    size_t listIndex_ = SIZE_MAX;
};

}  // namespace nr
