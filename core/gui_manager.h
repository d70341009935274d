#pragma once
// The heads-up display of a level scene: score, hearts, level name and countdown. The pause
// and game-over screens, the fader and the sound page come with the rest of the HUD.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"
#include "platform/singleton.h"

namespace nr {

class GameObject;
class Text;
class UiImage;

class GUIManager : public SceneSingleton<GUIManager>
{
    NR_COMPONENT(GUIManager)
public:
    // ---- Fields, in declaration order; each may be left empty
    Ref<GameObject> PauseScreen;
    Ref<GameObject> GameOverScreen;
    Ref<GameObject> HeartsContainer;
    Ref<Text> PointsText;
    Ref<Text> LevelText;
    Ref<Text> CountdownText;
    Ref<UiImage> Fader;
    Ref<GameObject> soundPage;

    static void Describe(Fields<GUIManager>& f);

    // Heart icons, copied from templates.
    static constexpr const char* kHeartFull = "GUI/GUIHeartFull";
    static constexpr const char* kHeartEmpty = "GUI/GUIHeartEmpty";

    // ---- Operations, in order
    virtual void Initialize();
    virtual void InitializeLives();
    virtual void SetCountdownActive(bool state);
    virtual void SetCountdownText(std::string_view newText);
    virtual void RefreshPoints();
    virtual void SetLevelName(std::string_view name);

    // The score as the HUD writes it: rounded, at least nine digits, "000 000 000".
    // Writes into out without allocating once out has room (the score refreshes every frame).
    static void FormatPoints(float points, std::string& out);
};

}  // namespace nr
