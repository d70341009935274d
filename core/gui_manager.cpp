#include "core/gui_manager.h"

#include <fmt/format.h>

#include <cmath>
#include <vector>

#include "core/game_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/io/assets.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace nr {

void GUIManager::Describe(Fields<GUIManager>& f)
{
    f.Add("PauseScreen", &GUIManager::PauseScreen);
    f.Add("GameOverScreen", &GUIManager::GameOverScreen);
    f.Add("HeartsContainer", &GUIManager::HeartsContainer);
    f.Add("PointsText", &GUIManager::PointsText);
    f.Add("LevelText", &GUIManager::LevelText);
    f.Add("CountdownText", &GUIManager::CountdownText);
    f.Add("Fader", &GUIManager::Fader);
    f.Add("soundPage", &GUIManager::soundPage);
}

void GUIManager::Initialize()
{
    RefreshPoints();
    InitializeLives();
    // A countdown label that was never given a text stays out of the way until the countdown.
    if (Text* countdown = CountdownText.Get(); countdown && countdown->text.empty())
        countdown->SetEnabled(false);
}

void GUIManager::InitializeLives()
{
    GameObject* container = HeartsContainer.Get();
    if (!container) return;
    Scene& scene = container->GetScene();
    for (Transform* child : container->transform().Children())
        scene.Destroy(child->GetGameObject());

    const GameManager& game = GameManager::Instance();
    const int32_t lost = game.TotalLives - game.CurrentLives;
    const RectTransform* containerRect = container->GetComponent<RectTransform>();
    const float containerWidth = containerRect ? containerRect->sizeDelta.x : 0;
    for (int32_t i = 0; i < game.TotalLives; ++i) {
        const TemplateRef icon{i < lost ? kHeartEmpty : kHeartFull};
        GameObject* heart = Instantiate(icon, &container->transform());
        if (!heart) continue;
        const RectTransform* iconRect = heart->GetComponent<RectTransform>();
        const float iconWidth = iconRect ? iconRect->sizeDelta.x : 0;
        heart->transform().SetLocalPosition(
            {containerWidth * 0.5f - 75.0f * iconWidth * static_cast<float>(i), 0, 0});
    }
}

void GUIManager::SetCountdownActive(bool state)
{
    // The label component, not its object: the object may hold other parts of the countdown.
    if (Text* countdown = CountdownText.Get()) countdown->SetEnabled(state);
}

void GUIManager::SetCountdownText(std::string_view newText)
{
    if (Text* countdown = CountdownText.Get()) countdown->text.assign(newText);
}

void GUIManager::RefreshPoints()
{
    if (Text* points = PointsText.Get()) FormatPoints(GameManager::Instance().Points, points->text);
}

void GUIManager::SetLevelName(std::string_view name)
{
    if (Text* level = LevelText.Get()) level->text.assign(name);
}

void GUIManager::FormatPoints(float points, std::string& out)
{
    // Whole number, half away from zero, as number formats round.
    const double rounded = std::round(static_cast<double>(points));
    char digits[64];
    const auto written = fmt::format_to_n(digits, sizeof digits, "{:.0f}", std::fabs(rounded));
    const size_t count = written.size < sizeof digits ? written.size : sizeof digits;

    out.clear();
    if (rounded < 0) out.push_back('-');
    // At least nine digits, zero-padded; any beyond nine stay in front of the first group.
    const size_t total = count < 9 ? 9 : count;
    const size_t padding = total - count;
    for (size_t k = 0; k < total; ++k) {
        const size_t fromEnd = total - k;  // digits still to write, this one included
        if (k > 0 && (fromEnd == 6 || fromEnd == 3)) out.push_back(' ');
        out.push_back(k < padding ? '0' : digits[k - padding]);
    }
}

}  // namespace nr
