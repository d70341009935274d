/*
 * Keeps a chosen index within the options and builds the open list from ordinary UI objects. Show
 * creates a blocker and a list with one button per option under the root canvas; the buttons call
 * back into Hide and SetValue. Both setters go through Set, which clamps, updates the caption and
 * then notifies if asked. list_ doubles as the open flag, so Show does nothing while it is set and
 * Hide clears it.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>
#include <string>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"

namespace nr {

namespace {

GameObject& MakeChild(Scene& scene, const char* name, GameObject& parent)
{
    return scene.CreateObject(name, &parent.transform());
}

}  // namespace

void Dropdown::SetValue(int index)
{
    Set(index, true);
}

void Dropdown::SetValueWithoutNotify(int index)
{
    Set(index, false);
}

void Dropdown::Set(int index, bool notify)
{
    // With three options, 7 becomes 2 and -4 becomes 0. The empty case is split off because clamp
    // needs a low bound no greater than the high one.
    index = options.empty() ? -1 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    if (index == value_) {
        // The index is the same, but the option's text may have been edited, so the caption is
        // still rewritten; no event runs.
        RefreshShownValue();
        return;
    }
    // Stored before the event, so listeners that read Value() see the new index.
    value_ = index;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue()
{
    Text* caption = captionText.Get();
    if (!caption) return;
    if (value_ >= 0 && value_ < static_cast<int>(options.size()))
        caption->text = options[value_];
    else
        caption->text.clear();
}

// The list goes on the root canvas, last, so it draws over everything; a clear full-screen
// blocker under it closes it when the player taps anywhere else.
void Dropdown::Show()
{
    if (IsExpanded() || !IsInteractable() || options.empty()) return;
    RectTransform* own = GetComponent<RectTransform>();
    Canvas* canvas = own ? own->GetCanvas() : nullptr;
    if (!canvas) return;
    GameObject& root = canvas->RootCanvas()->gameObject();
    Scene& scene = gameObject().GetScene();
    const Rect at = own->CanvasRect();
    const float rowHeight = itemHeight > 0 ? itemHeight : at.height;
    const Text* caption = captionText.Get();
    const float fontSize = captionFontSize > 0 ? captionFontSize
                           : caption           ? caption->fontSize
                                               : 24.0f;

    // Created before the list because later siblings draw over earlier ones; the other way round
    // it would cover the rows.
    GameObject& blocker = MakeChild(scene, "Blocker", root);
    blocker.AddComponent<RectTransform>().Stretch();
    blocker.AddComponent<UiImage>().color = Color::Clear();
    // The listeners hold a Ref instead of a bare pointer, so a press after the dropdown is gone
    // finds null and does nothing.
    Ref<Dropdown> self(this);
    blocker.AddComponent<Button>().onClick.AddListener([self] {
        if (Dropdown* d = self.Get()) d->Hide();
    });
    blocker_ = &blocker;

    GameObject& list = MakeChild(scene, "Dropdown List", root);
    auto& lr = list.AddComponent<RectTransform>();
    lr.anchorMin = lr.anchorMax = {0, 0};
    // The pivot is the top-left corner, so the list hangs down from the position given next.
    lr.pivot = {0, 1};
    lr.anchoredPosition = {at.x, at.y};
    lr.sizeDelta = {at.width, rowHeight * static_cast<float>(options.size())};
    list.AddComponent<UiImage>().color = listColor;
    list_ = &list;

    for (size_t i = 0; i < options.size(); ++i) {
        const std::string name = "Item " + std::to_string(i);
        GameObject& item = scene.CreateObject(name, &list.transform());
        auto& ir = item.AddComponent<RectTransform>();
        ir.anchorMin = {0, 1};
        ir.anchorMax = {1, 1};
        ir.pivot = {0.5f, 1};
        // Rows stack down from the list's top edge: at a row height of 30, row 2 sits at -60. The
        // anchors span the full width, so sizeDelta adds none.
        ir.anchoredPosition = {0, -rowHeight * static_cast<float>(i)};
        ir.sizeDelta = {0, rowHeight};
        auto& bg = item.AddComponent<UiImage>();
        bg.color = static_cast<int>(i) == value_ ? Color{0.85f, 0.9f, 1, 1} : listColor;
        const int index = static_cast<int>(i);
        item.AddComponent<Button>().onClick.AddListener([self, index] {
            if (Dropdown* d = self.Get()) {
                // Closes first, so onValueChanged listeners find the dropdown already collapsed.
                d->Hide();
                d->SetValue(index);
            }
        });
        GameObject& label = MakeChild(scene, "Label", item);
        label.AddComponent<RectTransform>().Stretch(10, 0, 10, 0);
        auto& text = label.AddComponent<Text>();
        text.text = options[i];
        text.fontSize = fontSize;
        text.color = itemTextColor;
        text.alignment = TextAnchor::MiddleLeft;
        text.raycastTarget = false;
    }
}

// Harmless when nothing is open, since both references are then null; OnDisable relies on this.
void Dropdown::Hide()
{
    if (GameObject* l = list_.Get()) l->GetScene().Destroy(*l);
    if (GameObject* b = blocker_.Get()) b->GetScene().Destroy(*b);
    list_.Reset();
    blocker_.Reset();
}

void Dropdown::OnPointerClick(const PointerEventData&)
{
    Show();
}

void Dropdown::OnSubmit()
{
    if (IsExpanded())
        Hide();
    else
        Show();
}

void Dropdown::OnEnable()
{
    Selectable::OnEnable();
    // The stored value may not fit the current options, so it is clamped here directly, without
    // running onValueChanged.
    value_ = options.empty() ? -1 : std::clamp(value_, 0, static_cast<int>(options.size()) - 1);
    RefreshShownValue();
}

void Dropdown::OnDisable()
{
    // The list and blocker live under the root canvas, not under this object, so they would stay
    // on screen if not removed here.
    Hide();
    Selectable::OnDisable();
}

}  // namespace nr
