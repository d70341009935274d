#include "content/fill_camera_view.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "platform/object_bounds.h"

namespace nr {

namespace {
// The enabled backdrops; a handful at most, held by checked handles.
std::vector<Ref<FillCameraView>>& Enabled()
{
    static std::vector<Ref<FillCameraView>> enabled = [] {
        std::vector<Ref<FillCameraView>> v;
        v.reserve(8);
        return v;
    }();
    return enabled;
}
}  // namespace

void FillCameraView::Start()
{
    _scale = transform().LocalScale();
    _position = transform().Position();
    bool found = false;
    _picture = BoundsOf(gameObject(), BoundsKind::Renderer, nullptr, &found);
    _measured = found && _picture.extents.x > 0 && _picture.extents.y > 0;
}

void FillCameraView::OnEnable()
{
    Enabled().push_back(this);
}

void FillCameraView::OnDisable()
{
    std::erase_if(Enabled(),
                  [this](const Ref<FillCameraView>& r) { return !r.Get() || r.Get() == this; });
}

void FillCameraView::FitAll()
{
    for (const Ref<FillCameraView>& backdrop : Enabled())
        if (FillCameraView* live = backdrop.Get()) live->Fit();
}

// For a camera that nothing moves; a moved one fits its backdrops again after its move.
void FillCameraView::LateUpdate()
{
    Fit();
}

void FillCameraView::Fit()
{
    const Camera* camera = Camera::Main();
    if (!_measured || !camera) return;
    const FitFor wanted{camera,
                        camera->transform().WorldStamp(),
                        transform().WorldStamp(),
                        camera->PixelSize(),
                        camera->Orthographic,
                        camera->OrthographicSize,
                        camera->FieldOfView,
                        camera->MinimumHorizontalFieldOfView};
    if (wanted == _fitted) return;
    const float depth = _position.z - camera->transform().Position().z;
    const Vec3 low = camera->ViewportToWorldPoint({0, 0, depth});
    const Vec3 high = camera->ViewportToWorldPoint({1, 1, depth});
    const Vec3 from = _picture.center - _picture.extents;
    const Vec3 to = _picture.center + _picture.extents;
    const Vec2 min{std::min(from.x, low.x), std::min(from.y, low.y)};
    const Vec2 max{std::max(to.x, high.x), std::max(to.y, high.y)};
    const Vec2 grow = (max - min) / (2.0f * Vec2(_picture.extents));
    const Vec2 centre = (min + max) * 0.5f;
    // The picture's centre sits off its pivot by an offset that grows with it.
    const Vec2 offset = Vec2(_picture.center - _position) * grow;
    transform().SetLocalScale({_scale.x * grow.x, _scale.y * grow.y, _scale.z});
    transform().SetPosition({centre.x - offset.x, centre.y - offset.y, _position.z});
    _fitted = wanted;
    // Read once so the pose is fresh: a later move of a parent then raises the stamp.
    (void)transform().Position();
    _fitted.ownStamp = transform().WorldStamp();
}

}  // namespace nr
