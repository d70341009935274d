/*
 * Fills the game-over label with the level's best, the total and the distance to the next closed
 * level. Update gathers the stored values once after each enabling, and Text turns them into two
 * lines without touching the store.
 */
#include "frontend/run_progress.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/io/strings.h"
#include "engine/ui/text.h"
#include "frontend/level_selection.h"
#include "frontend/level_table.h"
#include "platform/prefs.h"

namespace nr {

std::string RunProgress::Text(int32_t best, float total, const LevelInfo* next)
{
    // Total rounds down here and the distance rounds up below, so the two add up to the threshold:
    // 350.5 toward 1000 gives 350 and 650.
    const auto whole = static_cast<int64_t>(std::floor(total));
    Strings& strings = Strings::Get();
    std::string text =
        strings.Format("hud.progress.bestTotal", FormatThousands(best), FormatThousands(whole));
    if (!next) return text + "\n" + Tr("hud.progress.allOpen");
    std::string title = next->title;
    // The unsigned char parameter matters: toupper is undefined for negative values, which bytes
    // above 127 can be as plain char.
    std::transform(title.begin(), title.end(), title.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const auto missing = static_cast<int64_t>(std::ceil(static_cast<float>(next->points) - total));
    return text + "\n" +
           strings.Format(missing == 1 ? "hud.progress.opensInOne" : "hud.progress.opensIn", title,
                          FormatThousands(missing));
}

void RunProgress::Update()
{
    if (!pending_) return;
    // Cleared before the checks, so a missing label or store is not tried again until the next
    // enabling.
    pending_ = false;
    auto* label = GetComponent<nr::Text>();
    const Prefs* prefs = Prefs::TryGet();
    if (!label || !prefs) return;
    const float total = prefs->GetFloat("TotalPoints");
    const int32_t best = prefs->GetInt(Engine::Current().ActiveSceneName());
    const std::vector<LevelInfo> levels = LevelTable();
    label->text = Text(best, total, NextLevelToOpen(levels, total));
}

}  // namespace nr
