#include "content/albatross_scenario.h"

#include "content/text_pop.h"
#include "engine/core/game_object.h"

namespace nr {

void AlbatrossScenario::Awake()
{
    ScenarioManager::Awake();
    Text* text = ScoreText.Get();
    if (!text) return;
    text->ExpectGlyphs("0123456789");
    if (auto* pop = text->GetComponent<TextPop>()) pop->ExpectPop();
}

void AlbatrossScenario::Scenario()
{
    AddTimeEvent("00:00:30:000", [this] { SwitchToWallsSpawner(); });
    AddTimeEvent("00:01:00:000", [this] { SwitchToRocksSpawner(); });
    AddTimeEvent("00:02:00:000", [this] { SwitchToWallsSpawner(); });
    for (int score = 100; score <= 1000; score += 100)
        AddScoreEvent(static_cast<float>(score),
                      [this, message = std::to_string(score)] { LaunchScoreText(message); });
}

namespace {
// The spawner switched on carries on the chain of the one switched off, so its first object
// keeps a gap behind the last of the other kind instead of landing on top of it.
void Switch(DistanceSpawner* on, DistanceSpawner* off)
{
    if (on) on->gameObject().SetActive(true);
    if (off) off->gameObject().SetActive(false);
    if (!on || !off || on == off) return;
    GameObject* last = off->LastSpawnedObject();
    if (last && last->ActiveInHierarchy()) on->ContinueAfter(*last);
}
}  // namespace

void AlbatrossScenario::SwitchToRocksSpawner()
{
    Switch(RocksSpawner.Get(), WallsSpawner.Get());
}

void AlbatrossScenario::SwitchToWallsSpawner()
{
    Switch(WallsSpawner.Get(), RocksSpawner.Get());
}

void AlbatrossScenario::LaunchScoreText(std::string_view message)
{
    Text* text = ScoreText.Get();
    if (!text) return;
    Transform& t = text->transform();
    const Transform* parent = t.Parent();
    const Vec3 at = t.Position();
    t.SetPosition({at.x, at.y, parent ? parent->Position().z : at.z});
    text->gameObject().SetActive(true);
    text->text = message;
}

}  // namespace nr
