#pragma once
// Buttons that move the player between scenes or out of a paused run, and the level map.
//
// LevelSelector sits on a button and names its target scene; its operations are bound to the
// button's click. Map loads a named scene through the scene loader at once, without the level
// manager's fade; MapButton asks the map to load its scene.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"
#include "engine/ui/text.h"
#include "platform/singleton.h"

namespace nr {

class LevelSelector : public Behaviour
{
    NR_COMPONENT(LevelSelector, Behaviour)
public:
    std::string LevelName;  // empty: "StartScreen"

    static void Describe(Fields<LevelSelector>& f)
    {
        f.Add("LevelName", &LevelSelector::LevelName);
    }

    virtual void GoToLevel();
    virtual void RestartLevelGameOver();
    virtual void RestartLevel();
    virtual void Resume();
    virtual void ResetScore();
};

class Map : public SceneSingleton<Map>
{
    NR_COMPONENT(Map, Behaviour)
public:
    Ref<Text> LevelNameText;  // names the scene that the "MainAction" input starts

    static void Describe(Fields<Map>& f) { f.Add("LevelNameText", &Map::LevelNameText); }

    void Update() override;
    virtual void GoToLevel(std::string_view levelName);
    virtual void RestartLevel();
};

class MapButton : public Behaviour
{
    NR_COMPONENT(MapButton, Behaviour)
public:
    std::string LevelName;

    static void Describe(Fields<MapButton>& f) { f.Add("LevelName", &MapButton::LevelName); }

    virtual void PressMapButton();
};

// Loads a scene through the scene loader; when it cannot, the player stays where they are and
// the HUD says why. False when the scene was not loaded.
bool LoadSceneOrTell(std::string_view sceneName);

}  // namespace nr
