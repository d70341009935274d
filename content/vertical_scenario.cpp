/*
 * Books three timed events that each hand the platform pool over to one colour. EnablePlatform
 * sets all three templates on every change, so the colour before goes off without being
 * remembered.
 */
#include "content/vertical_scenario.h"

namespace nr {

void VerticalScenario::Scenario()
{
    AddTimeEvent("00:00:20:000", [this] { EnablePlatform("blue"); });
    AddTimeEvent("00:00:40:000", [this] { EnablePlatform("green"); });
    AddTimeEvent("00:01:00:000", [this] { EnablePlatform("red"); });
}

void VerticalScenario::EnablePlatform(std::string_view platformColor)
{
    MultipleObjectPool* pool = PlatformSpawner.Get();
    if (!pool) return;
    const bool blue = platformColor == "blue";
    const bool green = platformColor == "green";
    const bool red = platformColor == "red";
    // Leaves before any template is touched; an unknown word would otherwise switch all three off.
    if (!blue && !green && !red) return;
    pool->EnableTemplate("VerticalPlatformRed", red);
    pool->EnableTemplate("VerticalPlatformGreen", green);
    pool->EnableTemplate("VerticalPlatformBlue", blue);
}

}  // namespace nr
