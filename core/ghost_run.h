#pragma once
// The ghost of the player's best run in a level: records this run's path (the character's
// transform and the pose of the part that draws it, at a fixed rate of play time) and shows the
// stored best run as a faint copy of the character moving beside it, with a HUD line that says
// how many points this run is ahead of or behind the best at the same time of play.
//
// One per level scene, made by the level manager, so every level has it without a line in its
// scene file. The copy is made of renderers only: no collider, no behaviour, tagged "Ghost",
// so neither the physics, the bot's eyes nor the run's state hash ever meet it. The record is
// booked with the level's best score (see GUIManager::BookScore), never on its own.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "platform/ghost_record.h"
#include "platform/prefs.h"
#include "platform/singleton.h"

namespace nr {

class GameObject;
class Transform;

class GhostRun : public SceneSingleton<GhostRun>
{
    NR_COMPONENT(GhostRun, Behaviour)
public:
    // The setting: 1 shows the ghost (the default), 0 hides it. Runs are recorded either way,
    // so switching it on later shows the best run made meanwhile.
    static constexpr const char* kSettingKey = "GhostState";
    static constexpr const char* kTag = "Ghost";
    static constexpr float kAlpha = 0.35f;  // how much of the character the copy shows

    static void Describe(Fields<GhostRun>& /*f*/) {}
    static bool SettingOn();

    void Start() override;
    void LateUpdate() override;

    // This run's ghost for booking with its score: false when the run is not to be stored
    // (attract mode) or nothing was recorded.
    bool TakeRecord(std::string_view level, Prefs::RunGhost& out) const;
    // The ghost of this scene's level for booking with its best; false when there is none.
    static bool RecordForBooking(Prefs::RunGhost& out);

    const GhostTrack& Recorded() const { return _recorded; }
    const GhostTrack& Best() const { return _best; }
    bool Showing() const { return _showing; }
    // Points this run is ahead of the best one at the same time of play (negative: behind).
    float Lead() const { return _lead; }
    GameObject* Figure() const { return _figure.Get(); }
    Text* LeadLabel() const { return _leadLabel.Get(); }

private:
    struct Character
    {
        Ref<GameObject> root;
        Ref<GameObject> posePart;  // the first part that draws; empty when the root draws itself
        Ref<SpriteRenderer> sprite;
    };
    GameObject* FindCharacter();
    GhostSample Capture() const;
    void Record(double t);
    void Show(double t);
    void BuildFigure();
    void BuildLeadLabel();
    void WriteLead();

    GhostTrack _recorded;
    GhostTrack _best;
    bool _showing = false;
    float _lead = 0;

    Character _character;
    GhostSample _previous;
    double _previousTime = -1;

    Ref<GameObject> _figure;
    Ref<GameObject> _figurePose;
    Ref<SpriteRenderer> _figureSprite;
    Ref<Text> _leadLabel;
    int64_t _shownLead = INT64_MIN;
};

}  // namespace nr
