#pragma once
// The level-selection strip: one level button per level of the table, three to a slide, with
// arrows between the slides. A
// level opens once the accumulated points reach its threshold; until then a mask over its
// button catches taps and opens a popup with the points it needs. Points are never spent, so
// an open level stays open.
//
// LevelStripSetup, on the same object before LevelSelection, fills the strip from the level
// table of the settings: titles, thresholds, popup texts and the scenes the buttons start. A
// level whose scene is not there yet stays masked as "coming soon" and cannot be started; it
// opens by itself once its scene is added. A table longer than the scene's cards grows the
// strip: each further card, its mask and its popup message are copied from the card one slide
// before, and a slide is added for every three, so a new level needs only its table row.

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"
#include "engine/ui/rect_transform.h"

namespace nr {

class LevelSelection : public Behaviour
{
    NR_COMPONENT(LevelSelection, Behaviour)
public:
    static constexpr int kCardsPerSlide = 3;

    Ref<GameObject> next;
    Ref<GameObject> previous;
    std::vector<int32_t> pointNeeded;   // threshold of level k+1 at k
    std::vector<Ref<GameObject>> mask;  // over the button of level k+1; first child: the lock sign
    std::vector<Ref<GameObject>> info;  // popup message of level k+2 at k
    Ref<GameObject> panelMask;
    Ref<GameObject> popUp;
    Ref<GameObject> tra;  // the object being slid, set when a slide starts
    Vec3 from{0};
    Vec3 to{0};
    Ref<RectTransform> slide1;
    float width = 0;
    int32_t nextPrevButtonCount = 0;

    static void Describe(Fields<LevelSelection>& f);

    void OnEnable() override;

    void OnClickNext();
    void OnClickPrev();
    void OnClick1();
    void OnClick2();
    void OnClick3();
    void OnClick4();
    void OnClick5();
    void OnClick6();
    void OnClick7();
    void OnClick8();
    void OnClick9();
    void OnClickOK();

    // Level 2 and on: the popup with that level's message over the backdrop.
    void ShowPointsNeeded(int level);
    bool IsSliding() const { return IsRoutineRunning(_slide); }
    // Puts that slide in view at once (opening the strip where the player left it).
    void ShowSlide(int32_t slide);
    // The slide of the last masked card, counted from 0.
    int32_t LastSlide() const;

private:
    Routine Next();
    Routine Prev();
    Routine Slide(float step);
    void Unlock();
    void ShowArrows();
    RoutineHandle _slide;
    bool sliding_ = false;  // a slide began and has not reached its end
};

class LevelStripSetup : public Behaviour
{
    NR_COMPONENT(LevelStripSetup, Behaviour)
public:
    // The level buttons, each with a LevelSelector, a "Title" label and a "Best" label; grown
    // at start to the length of the level table.
    std::vector<Ref<GameObject>> levelButtons;
    // The popup's message for a level that is not available yet, shown by its mask.
    Ref<GameObject> comingSoon;

    static void Describe(Fields<LevelStripSetup>& f)
    {
        f.Add("levelButtons", &LevelStripSetup::levelButtons);
        f.Add("comingSoon", &LevelStripSetup::comingSoon);
    }

    // Threshold given to a level that cannot be played yet: no total of points reaches it.
    static constexpr int32_t kNeverOpens = INT32_MAX;

    static constexpr int kCardsPerSlide = LevelSelection::kCardsPerSlide;

    void Awake() override;
    // A level selected with the keyboard or a pad on another slide brings its slide into view;
    // a slide by the arrows moves the focus onto the slide in view.
    void Update() override;
    void OnDisable() override;

    // Whether level k+1 was found missing at this scene's start.
    bool IsComingSoon(int k) const;

private:
    void GrowTo(size_t levels, LevelSelection& strip);
    bool AddCard(LevelSelection& strip);
    Transform* AddSlide(const GameObject& model, size_t k);
    void ShowComingSoon(int k);
    int CardIndex(const GameObject* object) const;
    void FocusCard(int k);
    void PressMaskOfLockedCard(int k);
    // Brings the card of the level just played into view and focus, once, as the strip opens.
    bool OpenAtLevelPlayed();
    std::vector<bool> comingSoon_;
    int focusedCard_ = -1;  // the card the strip last followed
};

// "1 000" style: groups of three digits split by a thin space.
std::string FormatThousands(int64_t value);
// A closed level's card: the points so far toward its threshold, "350 / 1 000 points".
std::string ProgressCaption(float total, int32_t points);

}  // namespace nr
