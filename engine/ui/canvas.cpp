/*
 * Turns the screen size into canvas units and folds canvas groups together up the parent chain.
 * ScaleFactor reads the scaler on the root canvas, so nested canvases share one scale, and Size
 * divides the screen by it. Enabling or disabling a canvas adds it to or removes it from the
 * UiModule. Without that module the screen counts as zero and these calls do nothing.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/ui_module.h"

namespace nr {

float CanvasScaler::ScaleFor(Vec2 screen) const
{
    return BaseScaleFor(screen) * (sizeMultiplier > 0 ? sizeMultiplier : 1);
}

float CanvasScaler::BaseScaleFor(Vec2 screen) const
{
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    // The logarithms below need positive ratios; a zero screen, as when there is no UiModule, ends
    // here with scale 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1;
    // Blending the logarithms keeps the scale fair between a wide and a tall screen.
    const float w = std::log2(screen.x / referenceResolution.x);
    const float h = std::log2(screen.y / referenceResolution.y);
    if (expand) return std::exp2(std::min(w, h));
    const float m = Clamp01(matchWidthOrHeight);
    // With a 1920x1080 reference, a 3840x1080 screen gives w = 1 and h = 0; a match of 0.5 yields
    // 2^0.5, about 1.41.
    return std::exp2(w + (h - w) * m);
}

float Canvas::ScaleFactor() const
{
    const Canvas* root = RootCanvas();
    const CanvasScaler* scaler = root->GetComponent<CanvasScaler>();
    if (!scaler) return 1;
    const UiModule* ui = UiModule::GetOrNull();
    const float s = scaler->ScaleFor(ui ? ui->ScreenSize() : Vec2(0));
    return s > 0 ? s : 1;
}

Vec2 Canvas::Size() const
{
    const UiModule* ui = UiModule::GetOrNull();
    const Vec2 screen = ui ? ui->ScreenSize() : Vec2(0);
    return screen / ScaleFactor();
}

Canvas* Canvas::RootCanvas() const
{
    Canvas* root = const_cast<Canvas*>(this);
    // No early exit: each canvas found higher up replaces the last, so the topmost wins.
    for (const Transform* t = transform().Parent(); t; t = t->Parent())
        if (Canvas* c = t->GetGameObject().GetComponent<Canvas>()) root = c;
    return root;
}

void Canvas::ForceUpdateCanvases()
{
    if (UiModule* ui = UiModule::GetOrNull()) ui->UpdateLayout();
}

void Canvas::OnEnable()
{
    if (UiModule* ui = UiModule::GetOrNull()) ui->AddCanvas(*this);
}

void Canvas::OnDisable()
{
    if (UiModule* ui = UiModule::GetOrNull()) ui->RemoveCanvas(*this);
}

GroupState ComputeGroupState(const GameObject& object)
{
    GroupState s;
    for (const Transform* t = &object.transform(); t; t = t->Parent()) {
        const GameObject& o = t->GetGameObject();
        for (const auto& c : o.Components()) {
            const auto* g = c->As<CanvasGroup>();
            if (!g || !g->IsActiveAndEnabled()) continue;
            s.alpha *= g->alpha;
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            // This group's own values are already combined, so only the groups above it are
            // dropped.
            if (g->ignoreParentGroups) return s;
        }
        if (o.GetComponent<Canvas>() && !t->Parent()) break;
    }
    return s;
}

}  // namespace nr
