#pragma once
// Pointer, submit and selection events for the interface. Each frame, before the fixed steps,
// every pointer is hit-tested against the canvases: the topmost graphic that is a raycast
// target (in a canvas group that blocks raycasts, on an active object, inside any RectMask2D)
// takes the hit, and each event goes to the nearest object at or above it with a component
// that handles that event. The "Submit" button goes to the selected object.
//
// A component takes events by deriving from the handler interfaces:
//   class TouchZone : public Behaviour, public IPointerDownHandler, public IPointerUpHandler
//
// Scenes hold one object named "EventSystem" with the EventSystem component, through which
// menus read and set the selected object; pointers and submit work without it too.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/io/fields.h"

namespace nr {

struct PointerEventData
{
    int64_t pointerId = 0;
    Vec2 position{0};       // screen pixels, y down
    Vec2 pressPosition{0};  // where it went down
    Vec2 delta{0};          // since the last event of this pointer
    bool isMouse = false;
    bool dragging = false;
    GameObject* pointerEnter = nullptr;  // the object hit now
    GameObject* pointerPress = nullptr;  // the object that took the down
    GameObject* pointerDrag = nullptr;   // the object that takes the drag
};

class IPointerEnterHandler
{
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class IPointerExitHandler
{
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};
class IPointerDownHandler
{
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler
{
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
// Down and up on the same object (the up may land anywhere inside it).
class IPointerClickHandler
{
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IBeginDragHandler
{
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler
{
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler
{
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};
class ISubmitHandler
{
public:
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit() = 0;
};
class ISelectHandler
{
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler
{
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

// The first live component of the object that handles H, or null.
template <class H>
H* FindHandler(const GameObject& object)
{
    for (const auto& c : object.Components())
        if (auto* h = dynamic_cast<H*>(c.get()); h && c->IsActiveAndEnabled() && !c->IsDestroyed())
            return h;
    return nullptr;
}
// The nearest object at or above start with a live handler of H, or null.
template <class H>
GameObject* FindHandlerObject(GameObject* start)
{
    for (GameObject* o = start; o;
         o = o->transform().Parent() ? &o->transform().Parent()->GetGameObject() : nullptr)
        if (FindHandler<H>(*o)) return o;
    return nullptr;
}

class EventSystem : public Component
{
    NR_COMPONENT(EventSystem, Component)

public:
    // Selected when the scene starts (nothing when empty).
    Ref<GameObject> firstSelectedGameObject;
    // Pixels a pointer must move, pressed, before it drags.
    float pixelDragThreshold = 10;

    static void Describe(Fields<EventSystem>& f)
    {
        f.Add("firstSelectedGameObject", &EventSystem::firstSelectedGameObject);
        f.Add("pixelDragThreshold", &EventSystem::pixelDragThreshold);
    }

    // The live event system of the scene, or null.
    static EventSystem* current();

    GameObject* currentSelectedGameObject() const;
    // Deselects the old object and selects the new one (null: nothing selected).
    void SetSelectedGameObject(GameObject* object);
    // Is a pointer (any, when id is negative) over an element that takes pointer hits?
    bool IsPointerOverGameObject(int64_t pointerId = -1) const;

    void OnEnable() override;
};

// Sends a submit to the object itself (a button is pressed exactly as by the submit key).
// False when nothing on it handles submit.
bool SendSubmit(GameObject& object);

}  // namespace nr
