#pragma once
// FillCameraView: a backdrop (a sky) that always fills the main camera's view. A window taller
// or wider than the picture was drawn for would show the camera's flat clear colour above or
// beside it; this stretches the backdrop out to the view's edges instead, keeping its own edges
// where the view does not reach past them (a sky's bottom stays behind the landscape).
//
//   {"name": "Sky", "components": [{"type": "SpriteRenderer", "Sprite": "Sky"},
//                                  {"type": "FillCameraView"}]}

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"
#include "engine/render/camera.h"

namespace nr {

class FillCameraView : public Behaviour
{
    NR_COMPONENT(FillCameraView, Behaviour)
public:
    static void Describe(Fields<FillCameraView>&) {}

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Fits the backdrop to the main camera's view as it is now.
    void Fit();
    // Fits every enabled backdrop: the camera's own mover calls it once it has moved, since a
    // backdrop's late update may come before the camera's in the frame.
    static void FitAll();

private:
    Vec3 _scale{1};     // as laid out in the scene
    Vec3 _position{0};  // world
    Box _picture;       // the backdrop's world box as laid out
    bool _measured = false;

    // What the last fit was made for: the same camera, view and pose need no new one.
    struct FitFor
    {
        const Camera* camera = nullptr;
        uint64_t cameraStamp = 0, ownStamp = 0;
        Vec2 pixels{0};
        bool orthographic = true;
        float size = 0, fieldOfView = 0, minimumHorizontal = 0;
        bool operator==(const FitFor&) const = default;
    };
    FitFor _fitted;
};

}  // namespace nr
