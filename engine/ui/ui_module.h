#pragma once
// The interface as an engine module: lays out every canvas (each frame, also headless), sends
// pointer and submit events, runs the interface pass's focus requests and builds the frame's
// draw list for the renderer.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/draw_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"

namespace nr {

class Canvas;
class Graphic;
class Selectable;
struct Pointer;

// One graphic as the last layout pass found it, in drawing order.
struct UiElement
{
    Graphic* graphic = nullptr;  // as laid out; read it through ref, which knows if it is gone
    Ref<Graphic> ref;
    GameObject* object = nullptr;
    ScreenRect rect;
    ScreenRect clip;  // width 0: not clipped
    float scale = 1;
    float alpha = 1;
    bool blocksRaycasts = true;
};

struct UiModuleDef
{
    std::string fontDir = Fonts::DefaultDir();
};

class UiModule : public EngineModule
{
public:
    explicit UiModule(const UiModuleDef& def = {});
    ~UiModule() override;

    static UiModule& Get();
    static UiModule* GetOrNull();

    // ---- Screen
    // The renderer's drawable size, unless a size was set here (tests, tools).
    Vec2 ScreenSize() const;
    void SetScreenSize(Vec2 size) { screenOverride_ = size; }
    // Pixels free of notches and rounded corners (the whole screen unless set by the platform).
    ScreenRect SafeAreaRect() const;
    void SetSafeArea(const ScreenRect& r) { safeArea_ = r; }

    // ---- Layout and hit tests
    // Lays every canvas out now and refreshes the element list. The frame lays out once, before
    // drawing; pointer events reuse that layout unless something changed since.
    void UpdateLayout();
    // The graphics of the last layout, back to front.
    const std::vector<UiElement>& Elements() const { return elements_; }
    // The object of the topmost graphic under the point that takes pointer hits, or null.
    GameObject* Raycast(Vec2 screenPoint) const;

    // ---- Events and selection
    GameObject* Selected() const { return selected_.Get(); }
    void SetSelected(GameObject* object);
    bool IsPointerOverUi(int64_t pointerId) const;
    float dragThreshold = 10;

    // ---- Drawing
    // The draw list built by the last Render hook (also handed to the renderer).
    const UiDrawList& DrawList() const { return drawList_; }
    void BuildDrawList();
    Fonts& GetFonts() { return *fonts_; }

    // Selected at the next frame's events (the event system's first selection).
    void SelectNextFrame(GameObject* object) { pendingFirstSelected_ = object; }

    // ---- Registration, by the components
    void AddCanvas(Canvas& c);
    void RemoveCanvas(Canvas& c);

    // ---- Engine hooks
    void UiEvents(Engine& engine) override;
    void InterfacePass(Engine& engine) override;
    void Render(Engine& engine) override;
    void SceneUnloaded(Engine& engine) override;
    void SceneLoaded(Engine& engine) override;

private:
    struct PointerState
    {
        int64_t id = 0;
        bool active = false;
        bool seen = false;
        bool pressed = false;
        PointerEventData data;
        Ref<GameObject> enter, press, drag, click;
        std::vector<Ref<GameObject>>
            hovered;  // the hit object and its ancestors with enter handlers
    };
    struct Walk;
    struct Inherited  // what the canvas groups and masks above an object give it
    {
        GroupState group;
        ScreenRect clip;
    };

    static uint64_t LiveVersionNow();
    bool LayoutCurrent() const;
    static bool PressBegins();
    void LayoutCanvas(Canvas& canvas, Walk& walk);
    void LayoutObject(GameObject& object, const Rect& parentRect, Vec2 parentScale,
                      const Inherited& parent, Walk& walk);
    void SortCanvases();

    void ProcessPointers(Engine& engine);
    void ProcessPointer(PointerState& s, const Pointer& p);
    void Press(PointerState& s, GameObject* hit);
    void Release(PointerState& s, GameObject* hit);
    void Drag(PointerState& s);
    void UpdateHover(PointerState& s, GameObject* hit);
    void ExitAll(PointerState& s);
    PointerState& StateFor(int64_t id);
    void ProcessSubmit();
    void RefreshSelectables();

    std::unique_ptr<Fonts> fonts_;
    std::vector<Canvas*> canvases_;
    uint64_t nextCanvasIndex_ = 1;
    std::vector<UiElement> elements_;
    std::vector<PointerState> pointers_;
    Ref<GameObject> selected_;
    bool selecting_ = false;
    std::vector<Ref<GameObject>> hoverScratch_;
    std::string appliedFocus_;
    UiDrawList drawList_;
    Vec2 screenOverride_{0};
    ScreenRect safeArea_;
    Ref<GameObject> pendingFirstSelected_;
    // What the last layout was made for.
    struct LaidOut
    {
        bool valid = false;
        Vec2 screen{0};
        uint64_t liveVersion = 0;
    };
    LaidOut laidOut_;
};

}  // namespace nr
