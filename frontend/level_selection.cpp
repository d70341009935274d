/*
 * Runs the strip of level cards: it slides between groups of cards, removes the masks of levels
 * the player has points for, and explains the ones still locked. LevelStripSetup::Awake adds cards
 * the scene lacks, then fills labels, thresholds and click handlers from the level table and
 * Prefs. LevelSelection moves the strip, with nextPrevButtonCount as the slide in view and
 * sliding_ as the guard against overlapping moves. LevelStripSetup::Update keeps that slide and
 * the focused card in step. Cards, masks and pointNeeded share one index, while info starts at the
 * second level and so lies one behind.
 */
#include "frontend/level_selection.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/run_state.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/io/assets.h"
#include "engine/io/object_file.h"
#include "engine/io/strings.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "frontend/button_navigation.h"
#include "frontend/level_selector.h"
#include "frontend/level_table.h"
#include "platform/prefs.h"

namespace nr {

namespace {

void SetActive(const Ref<GameObject>& ref, bool active)
{
    if (GameObject* o = ref.Get()) o->SetActive(active);
}

void SetLabel(GameObject* object, std::string_view childName, std::string_view text)
{
    // Missing objects, children or Text components are passed over silently, so callers need not
    // check the layout. An empty childName means the label sits on object itself.
    if (!object) return;
    GameObject* child = childName.empty() ? object : object->Find(childName);
    if (Text* label = child ? child->GetComponent<Text>() : nullptr) label->text.assign(text);
}

// A copy of model under parent, named name; references inside model point into the
// copy, others stay where they were.
GameObject* CopyObject(const GameObject& model, Transform* parent, const std::string& name)
{
    // The copy goes through a written description, so the new name is in place before the object
    // is made.
    Json description = WriteObject(model);
    description["name"] = name;
    return InstantiateDescription(description, model.Path(), parent);
}

// The strip's bound click handlers ("LevelSelection.OnClick4") give way to one for level.
void RebindLevelClick(GameObject& mask, LevelSelection& strip, int level)
{
    auto* press = mask.GetComponent<Button>();
    if (!press) return;
    // Only the calls bound to the strip's OnClick methods go; other calls bound to the button,
    // whatever they do, stay.
    std::erase_if(press->onClick.persistentCalls, [](const PersistentCall& call) {
        return call.method.starts_with("LevelSelection.OnClick");
    });
    // The strip is captured by reference and must outlive this button's listener. The level is
    // captured by value, since it is only a parameter here.
    press->onClick.AddListener([&strip, level] {
        if (level == 1)
            strip.OnClick1();
        else
            strip.ShowPointsNeeded(level);
    });
}

// A new card goes into the navigation beside the card before it, in the list's own direction.
void AddToNavigation(ButtonNavigation& navigation, const GameObject& before,
                     const GameObject& beforeThat, Button& card)
{
    auto& list = navigation.ButtonList;
    auto indexOf = [&list](const GameObject& object) -> std::ptrdiff_t {
        for (size_t i = 0; i < list.size(); ++i)
            if (const Selectable* entry = list[i].Get(); entry && &entry->gameObject() == &object)
                return static_cast<std::ptrdiff_t>(i);
        return -1;
    };
    const std::ptrdiff_t i = indexOf(before);
    if (i < 0) return;
    // The two earlier cards show which way the list runs. In {1, 2, 3} card 4 goes in at index 3;
    // in {3, 2, 1} card 2 lies after card 3, so card 4 goes in at index 0. If beforeThat is not
    // listed, its -1 counts as forward order.
    const bool lastFirst = indexOf(beforeThat) > i;
    const std::ptrdiff_t at = lastFirst ? i : i + 1;
    list.insert(list.begin() + at, Ref<Selectable>(&card));
    // An insertion at or before the first selected entry pushes that entry along. In {3, 2, 1}
    // with FirstSelected 2, putting card 4 in front makes it 3, which is still card 1.
    if (at <= navigation.FirstSelected) ++navigation.FirstSelected;
}

}  // namespace

std::string FormatThousands(int64_t value)
{
    // The sign is set aside so that only digits are counted for the grouping.
    const std::string digits = fmt::format("{}", value < 0 ? -value : value);
    std::string out = value < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A space goes in wherever the digits left are a multiple of three, but not in front of
        // the first. 1234567 has 6 left at i = 1 and 3 left at i = 4, giving "1 234 567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

std::string ProgressCaption(float total, int32_t points)
{
    // Capped at the goal and rounded down, so the caption does not claim a goal that is not
    // reached: 1999.9 of 2000 shows 1 999, and 2500 of 2000 shows 2 000. A negative total shows 0.
    const auto have = static_cast<int64_t>(std::floor(std::min(total, static_cast<float>(points))));
    return Strings::Get().Format("menu.levels.progress",
                                 FormatThousands(std::max<int64_t>(have, 0)),
                                 FormatThousands(points));
}

// ============================================================================
// LevelSelection
// ============================================================================

void LevelSelection::Describe(Fields<LevelSelection>& f)
{
    f.Add("next", &LevelSelection::next);
    f.Add("previous", &LevelSelection::previous);
    f.Add("pointNeeded", &LevelSelection::pointNeeded);
    f.Add("mask", &LevelSelection::mask);
    f.Add("info", &LevelSelection::info);
    f.Add("panelMask", &LevelSelection::panelMask);
    f.Add("popUp", &LevelSelection::popUp);
    f.Add("tra", &LevelSelection::tra);
    f.Add("from", &LevelSelection::from);
    f.Add("to", &LevelSelection::to);
    f.Add("slide1", &LevelSelection::slide1);
    f.Add("width", &LevelSelection::width);
    f.Add("nextPrevButtonCount", &LevelSelection::nextPrevButtonCount);
}

void LevelSelection::OnEnable()
{
    Unlock();
    // A slide cut short by hiding the page ends where it was going, arrows back.
    if (sliding_) {
        // The slide counter was already changed when the slide began, so finishing at the stored
        // target makes position and counter agree again.
        transform().SetLocalPosition(to);
        ShowArrows();
    }
    if (nextPrevButtonCount == 0) SetActive(previous, false);
    // The step of a slide is the measured width of slide1, taken again at each enable; without
    // slide1 the set width is kept.
    if (RectTransform* slide = slide1.Get()) width = slide->rect().width;
}

void LevelSelection::Unlock()
{
    const size_t count = std::min(pointNeeded.size(), mask.size());
    for (size_t k = 0; k < count; ++k) {
        const float total = Prefs::Get().GetFloat("TotalPoints");
        // Reaching the threshold exactly opens the level. Masks are only ever switched off here,
        // so a threshold must be in pointNeeded before this runs; raising it later does not lock
        // the card again.
        if (total < static_cast<float>(pointNeeded[k])) continue;
        GameObject* m = mask[k].Get();
        if (!m) continue;
        // The mask's first child is switched off along with the mask itself.
        if (m->transform().ChildCount() > 0)
            m->transform().Child(0)->GetGameObject().SetActive(false);
        m->SetActive(false);
    }
}

void LevelSelection::OnClickNext()
{
    _slide = StartRoutine(Next());
}

void LevelSelection::OnClickPrev()
{
    _slide = StartRoutine(Prev());
}

Routine LevelSelection::Next()
{
    // The counter names the destination from the start of the move, not its end. OnEnable relies
    // on this when it completes an interrupted slide. No range is checked here: the hidden arrows
    // and the comparisons in LevelStripSetup::Update keep it within the strip.
    ++nextPrevButtonCount;
    co_await Slide(-width);
}

Routine LevelSelection::Prev()
{
    --nextPrevButtonCount;
    co_await Slide(width);
}

void LevelSelection::ShowArrows()
{
    sliding_ = false;
    // Both arrows come on first, then the one with nowhere to go is taken away. A strip with a
    // single slide ends with neither.
    SetActive(previous, true);
    SetActive(next, true);
    if (nextPrevButtonCount >= LastSlide()) SetActive(next, false);
    if (nextPrevButtonCount <= 0) SetActive(previous, false);
}

void LevelSelection::ShowSlide(int32_t slide)
{
    // A jump during a slide would be overwritten by the routine's next frame, so it is refused, as
    // are slides outside the strip.
    if (sliding_ || slide < 0 || slide > LastSlide() || slide == nextPrevButtonCount) return;
    Transform& strip = transform();
    // The move is relative to where the strip stands, and going right in the list shifts it left.
    // With a width of 1000, going from slide 0 to 2 adds -2000, and from 2 back to 1 adds +1000.
    strip.SetLocalPosition(strip.LocalPosition() +
                           Vec3(-width * static_cast<float>(slide - nextPrevButtonCount), 0, 0));
    nextPrevButtonCount = slide;
    ShowArrows();
}

// One slide width in one second of game time, whatever the frame rate; the arrows are hidden
// meanwhile so no second slide can start.
Routine LevelSelection::Slide(float step)
{
    Transform& strip = transform();
    tra = &gameObject();
    // Both ends are kept in fields rather than locals, so that OnEnable can still find the target
    // if this routine does not finish.
    from = strip.LocalPosition();
    to = from + Vec3(step, 0, 0);
    sliding_ = true;
    SetActive(previous, false);
    SetActive(next, false);
    float t = 0;
    while (t < 1) {
        t += Time().deltaTime;
        // The last frame usually carries t past 1, so it is clamped to avoid overshooting. With a
        // step of -1000, t = 0.25 puts the strip 250 left of its start.
        strip.SetLocalPosition(glm::mix(from, to, std::min(t, 1.0f)));
        co_await NextFrame();
    }
    strip.SetLocalPosition(to);
    ShowArrows();
}

void LevelSelection::OnClick1()
{
    SetActive(panelMask, true);
}

void LevelSelection::ShowPointsNeeded(int level)
{
    SetActive(popUp, true);
    // The first level has no message, so level 2 uses info[0] and level 9 uses info[7]. If the
    // message is missing, the popup and panel mask still open and the error is logged.
    const int index = level - 2;
    if (index >= 0 && index < static_cast<int>(info.size()))
        SetActive(info[static_cast<size_t>(index)], true);
    else
        log::Error("{}: no points-needed message for level {}", gameObject().Path(), level);
    SetActive(panelMask, true);
}

void LevelSelection::OnClick2()
{
    ShowPointsNeeded(2);
}
void LevelSelection::OnClick3()
{
    ShowPointsNeeded(3);
}
void LevelSelection::OnClick4()
{
    ShowPointsNeeded(4);
}
void LevelSelection::OnClick5()
{
    ShowPointsNeeded(5);
}
void LevelSelection::OnClick6()
{
    ShowPointsNeeded(6);
}
void LevelSelection::OnClick7()
{
    ShowPointsNeeded(7);
}
void LevelSelection::OnClick8()
{
    ShowPointsNeeded(8);
}
void LevelSelection::OnClick9()
{
    ShowPointsNeeded(9);
}

int32_t LevelSelection::LastSlide() const
{
    // The empty case must return early, because size() - 1 would wrap round to a huge unsigned
    // number.
    if (mask.empty()) return 0;
    // One is subtracted so that a full last slide does not count as one more. With three cards a
    // slide, 9 masks give 8 / 3 = 2, the third slide, and 10 masks give 3.
    return static_cast<int32_t>((mask.size() - 1) / kCardsPerSlide);
}

void LevelSelection::OnClickOK()
{
    // Which message is open is not remembered, so all of them are switched off.
    for (const Ref<GameObject>& message : info)
        SetActive(message, false);
    SetActive(popUp, false);
    SetActive(panelMask, false);
}

// ============================================================================
// LevelStripSetup
// ============================================================================

void LevelStripSetup::Awake()
{
    const std::vector<LevelInfo> levels = LevelTable();
    const Assets* assets = Engine::Current().GetModule<Assets>();
    LevelSelection* strip = GetComponent<LevelSelection>();
    const Prefs& prefs = Prefs::Get();
    const float total = prefs.GetFloat("TotalPoints");
    // Growing comes first, because the counts and the loop below must take in the added cards and
    // masks.
    if (strip) GrowTo(levels.size(), *strip);
    if (levels.size() < levelButtons.size())
        log::Error("settings: the level table lists {} levels, the strip shows {}", levels.size(),
                   levelButtons.size());

    const size_t count = std::min(levels.size(), levelButtons.size());
    comingSoon_.assign(count, false);
    // Makes index k valid for each card handled below; the zeros are placeholders that the loop
    // overwrites.
    if (strip && strip->pointNeeded.size() < count) strip->pointNeeded.resize(count, 0);

    for (size_t k = 0; k < count; ++k) {
        const LevelInfo& level = levels[k];
        // A level counts as playable only if its scene can be found, so a table entry may be
        // listed before its scene exists.
        const bool playable = assets && assets->SceneExists(level.scene);
        comingSoon_[k] = !playable;
        GameObject* button = levelButtons[k].Get();
        SetLabel(button, "Title", level.title);
        const int32_t best = prefs.GetInt(level.scene);
        SetLabel(button, "Best",
                 !playable  ? std::string()
                 : best > 0 ? Strings::Get().Format("menu.levels.best", FormatThousands(best))
                            : Tr("menu.levels.notPlayed"));
        if (button) {
            if (auto* selector = button->GetComponent<LevelSelector>())
                selector->LevelName = level.scene;
            // The mask stops taps; this stops the submit key of a keyboard or pad as well.
            if (auto* press = button->GetComponent<Button>())
                press->interactable = playable && total >= static_cast<float>(level.points);
        }
        if (!strip) continue;
        // Unlock reads this value, so a level without a scene gets kNeverOpens in place of its
        // points from the table.
        strip->pointNeeded[k] = playable ? level.points : kNeverOpens;
        GameObject* m = k < strip->mask.size() ? strip->mask[k].Get() : nullptr;
        SetLabel(m, "Caption",
                 playable ? ProgressCaption(total, level.points) : Tr("menu.levels.comingSoon"));
        SetLabel(m, "Title", level.title);  // the card's own name lies under the mask
        // Card k stands for level k + 1, whose message is info[k - 1], the same pairing
        // ShowPointsNeeded uses.
        if (k > 0 && k - 1 < strip->info.size()) {
            // Held at zero for levels already open. The total is cut to a whole number and the gap
            // rounded to the nearest: with 5000 needed and 4200.4 held, the text says 4 200 held
            // and 800 missing.
            const float missing = std::max(0.0f, static_cast<float>(level.points) - total);
            SetLabel(strip->info[k - 1].Get(), "",
                     Strings::Get().Format("menu.levels.opensAt", level.title,
                                           FormatThousands(level.points),
                                           FormatThousands(static_cast<int64_t>(total)),
                                           FormatThousands(static_cast<int64_t>(missing + 0.5f))));
        }
        // Not built yet: its mask tells so instead of asking for points.
        if (!playable && m)
            if (auto* maskButton = m->GetComponent<Button>()) {
                maskButton->onClick.persistentCalls.clear();
                maskButton->onClick.AddListener([this, k] { ShowComingSoon(static_cast<int>(k)); });
            }
    }
    // The coming-soon message is not part of info, so OnClickOK does not hide it. This extra
    // listener on the first button found in the popup does.
    if (GameObject* popUp = strip ? strip->popUp.Get() : nullptr)
        if (auto* ok = popUp->GetComponentInChildren<Button>(true))
            ok->onClick.AddListener([this] {
                if (GameObject* message = comingSoon.Get()) message->SetActive(false);
            });
}

// Cards for the levels of the table beyond the scene's own, each copied from the card in its
// place one slide before.
void LevelStripSetup::GrowTo(size_t levels, LevelSelection& strip)
{
    while (levelButtons.size() < levels) {
        const size_t k = levelButtons.size();
        // AddCard copies from one slide back, so a full slide must already exist. Masks must match
        // cards in number, or the new mask would land at a different index from its card.
        if (k < kCardsPerSlide || strip.mask.size() != k) {
            log::Error(
                "{}: cannot add a card for level {}: the strip needs a full first slide and "
                "a mask for each card",
                gameObject().Path(), k + 1);
            return;
        }
        // Stops at the first failure: the list would not have grown, and trying again would loop
        // for ever.
        if (!AddCard(strip)) return;
    }
}

bool LevelStripSetup::AddCard(LevelSelection& strip)
{
    const size_t k = levelButtons.size();
    const GameObject* modelCard = levelButtons[k - kCardsPerSlide].Get();
    const GameObject* modelMask = strip.mask[k - kCardsPerSlide].Get();
    Transform* modelSlide = modelCard ? modelCard->transform().Parent() : nullptr;
    if (!modelCard || !modelMask || !modelSlide) return false;
    // The first card of a group opens a new slide, and the others join the slide of the card
    // before. With three cards a slide, card index 9 is copied from index 6 onto a new slide, and
    // index 10 from index 7 onto that same slide.
    Transform* slide = k % kCardsPerSlide == 0 ? AddSlide(modelSlide->GetGameObject(), k)
                                               : levelButtons[k - 1].Get()->transform().Parent();
    if (!slide) return false;
    GameObject* card = CopyObject(*modelCard, slide, fmt::format("Level{}", k + 1));
    GameObject* mask = CopyObject(*modelMask, slide, fmt::format("Mask{}", k + 1));
    if (!card || !mask) return false;
    SetLabel(card, "Number", fmt::format("{}", k + 1));
    RebindLevelClick(*mask, strip, static_cast<int>(k + 1));
    // A message is added only if the list is complete so far, one for each level from 2 to k. For
    // k = 9 that is 8 messages, and the new one becomes info[8], where ShowPointsNeeded(10) looks.
    // Its text is filled in later by Awake.
    if (strip.info.size() + 1 == k && !strip.info.empty())
        if (const GameObject* modelInfo = strip.info.back().Get())
            strip.info.emplace_back(CopyObject(*modelInfo, modelInfo->transform().Parent(),
                                               fmt::format("Info{}", k + 1)));
    if (auto* navigation = gameObject().GetComponentInParent<ButtonNavigation>())
        if (auto* press = card->GetComponent<Button>())
            AddToNavigation(*navigation, *levelButtons[k - 1].Get(), *levelButtons[k - 2].Get(),
                            *press);
    // The lists grow together and only after both copies exist, which keeps their lengths equal
    // for GrowTo's next check.
    levelButtons.emplace_back(card);
    strip.mask.emplace_back(mask);
    return true;
}

// An empty slide right of model, for the cards from k on.
Transform* LevelStripSetup::AddSlide(const GameObject& model, size_t k)
{
    Json description = WriteObject(model);
    // Without this the new slide would come with copies of all the model's cards and masks.
    description.erase("children");
    description["name"] = fmt::format("Slide{}", k / kCardsPerSlide + 1);
    GameObject* slide =
        InstantiateDescription(description, model.Path(), model.transform().Parent());
    if (!slide) return nullptr;
    // The copy starts at the model's own position, so it is moved right by its own sizeDelta.x to
    // lie beside it.
    if (auto* rect = slide->GetComponent<RectTransform>())
        rect->anchoredPosition.x += rect->sizeDelta.x;
    return &slide->transform();
}

int LevelStripSetup::CardIndex(const GameObject* object) const
{
    // A null object must not reach the loop, where it would match a card whose reference is empty.
    if (!object) return -1;
    for (size_t k = 0; k < levelButtons.size(); ++k)
        if (levelButtons[k].Get() == object) return static_cast<int>(k);
    return -1;
}

// The strip follows whatever the player did last: a card newly focused by the keys or a pad
// brings its slide into view; a slide by the arrows (a tap or a click) takes the focus to the
// first card of the slide now in view, so the old focus never pulls the strip back.
void LevelStripSetup::Update()
{
    LevelSelection* strip = GetComponent<LevelSelection>();
    const EventSystem* events = EventSystem::current();
    // During a slide the counter already names the destination while the strip is still moving, so
    // nothing is compared or started until it ends.
    if (!strip || !events || strip->IsSliding()) return;
    if (OpenAtLevelPlayed()) return;
    const int card = CardIndex(events->currentSelectedGameObject());
    if (card < 0) return;
    const auto slide = static_cast<int32_t>(card / kCardsPerSlide);
    // With three cards a slide, focusing card 3 while slide 0 is in view starts a move to slide 1.
    // If the player then taps the arrow back, card 3 is still the remembered focus but slide 0 is
    // in view, so the focus goes to card 0.
    if (card != focusedCard_) {
        focusedCard_ = card;
        if (slide > strip->nextPrevButtonCount) strip->OnClickNext();
        if (slide < strip->nextPrevButtonCount) strip->OnClickPrev();
    } else if (slide != strip->nextPrevButtonCount) {
        FocusCard(strip->nextPrevButtonCount * kCardsPerSlide);
    }
    PressMaskOfLockedCard(card);
}

bool LevelStripSetup::OpenAtLevelPlayed()
{
    std::string& played = RunState::Get().levelStripAt;
    if (played.empty()) return false;
    const std::vector<LevelInfo> levels = LevelTable();
    // Taken out and cleared in one step, so the request is served once, even when no level matches
    // it.
    const std::string scene = std::exchange(played, std::string());
    for (size_t k = 0; k < levels.size() && k < levelButtons.size(); ++k) {
        if (levels[k].scene != scene) continue;
        // ShowSlide jumps without animation, and FocusCard then records the card, so the next
        // Update finds both in agreement and starts no slide.
        if (LevelSelection* strip = GetComponent<LevelSelection>())
            strip->ShowSlide(static_cast<int32_t>(k) / kCardsPerSlide);
        FocusCard(static_cast<int>(k));
        return true;
    }
    return false;
}

void LevelStripSetup::OnDisable()
{
    // Forgetting the card makes the focus count as new when the page returns, so the strip moves
    // towards it.
    focusedCard_ = -1;
}

void LevelStripSetup::FocusCard(int k)
{
    if (k < 0 || k >= static_cast<int>(levelButtons.size())) return;
    ButtonNavigation* navigation = gameObject().GetComponentInParent<ButtonNavigation>();
    if (!navigation) return;
    const GameObject* target = levelButtons[static_cast<size_t>(k)].Get();
    // The navigation's order may differ from the card order, even run backwards, so the entry is
    // looked up by its object.
    for (size_t i = 0; i < navigation->ButtonList.size(); ++i) {
        const Selectable* entry = navigation->ButtonList[i].Get();
        if (!entry || &entry->gameObject() != target) continue;
        navigation->SelectIndex(static_cast<int32_t>(i));
        // Recorded here so that Update does not take this focus for a move by the player. It stays
        // unchanged if the card is not in the navigation.
        focusedCard_ = k;
        return;
    }
}

// Return or pad A on a locked card does what a tap on it does: its mask tells what it needs.
void LevelStripSetup::PressMaskOfLockedCard(int k)
{
    const Input* input = Input::GetOrNull();
    if (!input || !input->GetButtonDown("Submit")) return;
    const ButtonNavigation* navigation = gameObject().GetComponentInParent<ButtonNavigation>();
    // While another navigation is on top, the submit key belongs to that screen and must not press
    // a mask beneath it.
    if (navigation && !navigation->IsOnTop()) return;
    const LevelSelection* strip = GetComponent<LevelSelection>();
    if (!strip || k >= static_cast<int>(strip->mask.size())) return;
    GameObject* m = strip->mask[static_cast<size_t>(k)].Get();
    // Unlock switches off the masks of open levels, so an active mask is what marks the card as
    // locked. k must not be negative; Update returns before this call if no card is focused.
    if (!m || !m->ActiveInHierarchy()) return;
    if (auto* press = m->GetComponent<Button>()) press->Press();
}

bool LevelStripSetup::IsComingSoon(int k) const
{
    // Any index outside the list answers false, and so does every index before Awake has filled
    // it.
    return k >= 0 && k < static_cast<int>(comingSoon_.size()) &&
           comingSoon_[static_cast<size_t>(k)];
}

void LevelStripSetup::ShowComingSoon(int k)
{
    const std::vector<LevelInfo> levels = LevelTable();
    const std::string title =
        k < static_cast<int>(levels.size()) ? levels[static_cast<size_t>(k)].title : "";
    SetLabel(comingSoon.Get(), "",
             fmt::format("{} is coming soon.\nIt opens by itself once it is ready.", title));
    LevelSelection* strip = GetComponent<LevelSelection>();
    // Uses the same popup and panel mask as ShowPointsNeeded, so OnClickOK closes them in both
    // cases.
    if (strip) SetActive(strip->popUp, true);
    SetActive(comingSoon, true);
    if (strip) SetActive(strip->panelMask, true);
}

}  // namespace nr
