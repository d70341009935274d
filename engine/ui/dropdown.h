#pragma once
// A choice among text options: the caption shows the chosen one; a tap opens a list of the
// options over everything (a tap outside closes it), and choosing one sets value.

#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace nr {

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler
{
    NR_COMPONENT(Dropdown, Selectable)

public:
    std::vector<std::string> options;
    // Shows the chosen option's text.
    Ref<Text> captionText;
    // Height of one row of the open list, canvas units (0: the dropdown's own height).
    float itemHeight = 0;
    float captionFontSize = 0;  // of the list's rows; 0: the caption's size (or 24)
    Color listColor{1, 1, 1, 1};
    Color itemTextColor{0.1f, 0.1f, 0.1f, 1};
    // Runs with the new index, only when the index actually changes.
    UiEvent<int> onValueChanged;

    static void Describe(Fields<Dropdown>& f)
    {
        f.Add("options", &Dropdown::options);
        f.Add("value", &Dropdown::value_);
        f.Add("captionText", &Dropdown::captionText);
        f.Add("itemHeight", &Dropdown::itemHeight);
        f.Add("captionFontSize", &Dropdown::captionFontSize);
        f.Add("listColor", &Dropdown::listColor);
        f.Add("itemTextColor", &Dropdown::itemTextColor);
        f.Add("onValueChanged", &Dropdown::onValueChanged);
    }

    int Value() const { return value_; }
    // Clamped to the options (-1 with none).
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    // Puts the chosen option's text into the caption (after changing options from code).
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list_); }
    // The open list's object (its rows are children named "Item 0", "Item 1", ...), or null.
    GameObject* ListObject() const { return list_.Get(); }

    void OnPointerClick(const PointerEventData& e) override;
    void OnSubmit() override;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(int index, bool notify);
    int value_ = 0;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

}  // namespace nr
