/*
 * Computes a scale from the root canvas's scaler, the screen and the design box, and writes it to
 * the object's transform on enable and in each LateUpdate. Gain only reads, Apply only writes.
 */
#include "engine/ui/shape_fit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_module.h"

namespace nr {

float ShapeFit::Gain() const
{
    const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    if (!canvas) return 1;
    const Canvas* root = canvas->RootCanvas();
    const CanvasScaler* scaler = root->GetComponent<CanvasScaler>();
    const UiModule* ui = UiModule::GetOrNull();
    if (!scaler || !scaler->expand || scaler->uiScaleMode != ScaleMode::ScaleWithScreenSize || !ui)
        return 1;
    const Vec2 screen = ui->ScreenSize();
    const Vec2 reference = scaler->referenceResolution;
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;

    // Expanding takes the smaller of the two log-scales; an even blend takes their mean, which
    // is larger by half their difference.
    const float w = std::log2(screen.x / reference.x);
    const float h = std::log2(screen.y / reference.y);
    // Screen 1080x1920 on reference 1920x1080 gives logs of -0.83 and 0.83, so a gain of about
    // 1.78. On a root 1920 units wide, a 960 box allows 0.94 * 1920 / 960 = 1.88, so 1.78 stands.
    float gain = std::exp2(std::abs(w - h) / 2);
    const Vec2 room = root->Size() * fit;
    if (designSize.x > 0) gain = std::min(gain, room.x / designSize.x);
    if (designSize.y > 0) gain = std::min(gain, room.y / designSize.y);
    return std::max(gain, 1.0f);
}

void ShapeFit::Apply()
{
    const float gain = Gain();
    const Vec3& now = transform().LocalScale();
    // An unchanged gain leaves the transform untouched.
    if (now.x == gain && now.y == gain) return;
    transform().SetLocalScale({gain, gain, now.z});
}

}  // namespace nr
