/*
 * Lays out, draws and feeds input to the interface. Layout walks each root canvas and fills
 * elements_, a flat list in drawing order that BuildDrawList reads forwards and Raycast backwards,
 * so the topmost graphic is hit first. Each pointer has a state that carries its hovered, pressed
 * and dragged objects from one frame to the next, held by reference because handlers may destroy
 * them. Canvas rectangles have y running up; screen rectangles are in pixels with y running down
 * from the top.
 */
#include "engine/ui/ui_module.h"

#include <algorithm>
#include <cassert>
#include <iterator>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/graphics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/gui.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace nr {

namespace {

// The one live module: set by the constructor, cleared by the destructor, and null in between.
UiModule* g_ui = nullptr;

ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b)
{
    // A width of zero means no clip has been set yet, so b is taken whole.
    if (a.width <= 0) return b;
    // {0, 0, 100, 100} and {60, 20, 100, 50} overlap in {60, 20, 40, 50}.
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width),
                y1 = std::min(a.y + a.height, b.y + b.height);
    // An empty clip still clips everything: keep a sliver that contains no pixel centre.
    return {x0, y0, std::max(x1 - x0, 1e-4f), std::max(y1 - y0, 1e-4f)};
}

GameObject* ParentOf(GameObject* o)
{
    Transform* p = o->transform().Parent();
    return p ? &p->GetGameObject() : nullptr;
}

template <class H, class Fn>
void Send(GameObject* o, Fn&& fn)
{
    // Callers pass whatever a reference yields, so null and destroyed objects are skipped here
    // once for all events.
    if (!o || o->IsDestroyed()) return;
    if (H* h = FindHandler<H>(*o)) fn(*h);
}

void Append(UiDrawList& dst, const UiDrawList& src)
{
    // Both bases must be read before anything is added. With 4 vertices and 6 indices already in
    // dst, source index 2 becomes 6 and a command's firstIndex 0 becomes 6.
    const auto vbase = static_cast<uint32_t>(dst.vertices.size());
    const auto ibase = static_cast<uint32_t>(dst.indices.size());
    dst.vertices.insert(dst.vertices.end(), src.vertices.begin(), src.vertices.end());
    for (uint32_t i : src.indices)
        dst.indices.push_back(vbase + i);
    for (UiDrawCommand c : src.commands) {
        c.firstIndex += ibase;
        dst.commands.push_back(c);
    }
}

}  // namespace

// Values shared by one canvas' whole walk. It is passed by reference, so the first object visited
// clears atRoot for the rest.
struct UiModule::Walk
{
    float scale = 1;
    float screenHeight = 0;
    bool atRoot = true;  // the canvas object itself fills the canvas
};

UiModule::UiModule(const UiModuleDef& def) : fonts_(std::make_unique<Fonts>(def.fontDir))
{
    assert(!g_ui && "one interface module at a time");
    g_ui = this;
    // Focus is held by gui, outside this object, so a name left from earlier would otherwise be
    // taken up by InterfacePass.
    gui::FocusControl("");
}

UiModule::~UiModule()
{
    if (g_ui == this) g_ui = nullptr;
}

UiModule& UiModule::Get()
{
    assert(g_ui);
    return *g_ui;
}

UiModule* UiModule::GetOrNull()
{
    return g_ui;
}

// ============================================================================
// Screen
// ============================================================================

Vec2 UiModule::ScreenSize() const
{
    // The override counts only with both sides positive. After it come the real screen, the
    // configured window and a fixed size, so layout works without graphics or an engine.
    if (screenOverride_.x > 0 && screenOverride_.y > 0) return screenOverride_;
    if (Graphics* g = Graphics::Get()) return g->ScreenSize();
    if (Engine* e = Engine::CurrentOrNull())
        return {static_cast<float>(e->config.windowWidth),
                static_cast<float>(e->config.windowHeight)};
    return {1280, 720};
}

ScreenRect UiModule::SafeAreaRect() const
{
    if (safeArea_.width > 0 && safeArea_.height > 0) return safeArea_;
    const Vec2 s = ScreenSize();
    return {0, 0, s.x, s.y};
}

// ============================================================================
// Layout
// ============================================================================

void UiModule::AddCanvas(Canvas& c)
{
    // Counts up on each add, so a canvas removed and added again sorts after the others with its
    // sortingOrder.
    c.enableIndex_ = nextCanvasIndex_++;
    canvases_.push_back(&c);
}

void UiModule::RemoveCanvas(Canvas& c)
{
    std::erase(canvases_, &c);
}

// Insertion sort: stable, and no allocation for the handful of canvases a scene has.
void UiModule::SortCanvases()
{
    for (size_t i = 1; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        size_t j = i;
        const auto before = [](const Canvas* a, const Canvas* b) {
            return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                      : a->enableIndex_ < b->enableIndex_;
        };
        // The canvases before i are already in order; larger ones shift right until c fits. Orders
        // 2, 0, 1 become 0, 2, 1 and then 0, 1, 2.
        while (j > 0 && before(c, canvases_[j - 1])) {
            canvases_[j] = canvases_[j - 1];
            --j;
        }
        canvases_[j] = c;
    }
}

void UiModule::UpdateLayout()
{
    // Records what this layout was made for; LayoutCurrent compares it later. Taken before the
    // walk, so a version change during it leaves the layout out of date.
    laidOut_ = {true, ScreenSize(), LiveVersionNow()};
    Walk walk;
    elements_.clear();
    SortCanvases();
    // Nested canvases are skipped because the walk of their root reaches them as ordinary
    // children; laying them out here too would list their graphics twice.
    for (Canvas* c : canvases_)
        if (c->RootCanvas() == c && c->IsActiveAndEnabled()) LayoutCanvas(*c, walk);
}

uint64_t UiModule::LiveVersionNow()
{
    Engine* engine = Engine::CurrentOrNull();
    // Without an engine the version is constant, and only the screen size can make a layout out of
    // date.
    return engine ? engine->GetScene().LiveVersion() : 0;
}

bool UiModule::LayoutCurrent() const
{
    return laidOut_.valid && laidOut_.screen == ScreenSize() &&
           laidOut_.liveVersion == LiveVersionNow();
}

bool UiModule::PressBegins()
{
    const Input* input = Input::GetOrNull();
    if (!input) return false;
    for (const Pointer& p : input->Pointers())
        if (p.phase == PointerPhase::Began) return true;
    return false;
}

void UiModule::LayoutCanvas(Canvas& canvas, Walk& walk)
{
    walk.scale = canvas.ScaleFactor();
    walk.screenHeight = ScreenSize().y;
    walk.atRoot = true;
    const Vec2 size = canvas.Size();
    LayoutObject(canvas.gameObject(), {0, 0, size.x, size.y}, Vec2(1), Inherited{}, walk);
}

// One pass over an object's components finds what layout needs; its own rectangle comes from
// its parent's (the canvas' for the root), so children are placed as they are reached.
void UiModule::LayoutObject(GameObject& object, const Rect& parentRect, Vec2 parentScale,
                            const Inherited& parent, Walk& walk)
{
    // Returning here leaves out the whole subtree, so its objects are neither drawn nor hit.
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
    // A copy, so groups and masks found here affect this object and its descendants but not its
    // siblings.
    Inherited own = parent;
    RectTransform* rt = nullptr;
    bool safeArea = false, mask = false;
    // A fixed array avoids allocating for each object; active graphics past the eighth are not
    // listed.
    Graphic* graphics[8];
    size_t graphicCount = 0;
    for (const auto& c : object.Components()) {
        Component* comp = c.get();
        if (auto* r = comp->As<RectTransform>()) {
            rt = r;
        } else if (auto* g = comp->As<Graphic>()) {
            if (g->IsActiveAndEnabled() && !g->IsDestroyed() && graphicCount < std::size(graphics))
                graphics[graphicCount++] = g;
        } else if (const auto* group = comp->As<CanvasGroup>()) {
            if (!group->IsActiveAndEnabled()) continue;
            // Must come before the lines below, or the object's own values would be lost too.
            // Alpha multiplies: 0.5 inherited and 0.8 here give 0.4. The flags can only go from
            // true to false.
            if (group->ignoreParentGroups) own.group = GroupState{};
            own.group.alpha *= group->alpha;
            own.group.interactable = own.group.interactable && group->interactable;
            own.group.blocksRaycasts = own.group.blocksRaycasts && group->blocksRaycasts;
        } else if (comp->Is<SafeArea>()) {
            safeArea = true;
        } else if (comp->Is<RectMask2D>()) {
            mask = mask || comp->IsActiveAndEnabled();
        }
    }

    const float s = walk.scale;
    Rect rect = parentRect;
    Vec2 scale = parentScale;
    if (walk.atRoot) {
        walk.atRoot = false;
    } else if (safeArea) {
        // Converts screen pixels back to canvas units and turns y over, ignoring the parent's
        // rectangle. With a screen height of 1000, scale 2 and a safe area at y 100 of height 800,
        // y becomes (1000 - 100 - 800) / 2 = 50 and height 400.
        const ScreenRect safe = SafeAreaRect();
        rect = {safe.x / s, (walk.screenHeight - safe.y - safe.height) / s, safe.width / s,
                safe.height / s};
    } else if (rt) {
        rect = rt->Place(parentRect, parentScale);
        const Vec3& ls = object.transform().LocalScale();
        scale = parentScale * Vec2(ls.x, ls.y);
    }
    // The top edge in canvas units becomes the screen y. With scale 2 and a screen height of 720,
    // {10, 20, 100, 50} becomes {20, 580, 200, 100}.
    const ScreenRect screen{rect.x * s, walk.screenHeight - (rect.y + rect.height) * s,
                            rect.width * s, rect.height * s};
    if (rt) rt->screenRect_ = screen;
    // Done before the graphics are listed, so a mask also clips its own object's graphics. Nested
    // masks only narrow the clip.
    if (mask) own.clip = Intersect(own.clip, screen);

    for (size_t i = 0; i < graphicCount; ++i) {
        Graphic* g = graphics[i];
        if (auto* t = g->As<Text>()) t->UpdateLayout(screen, s, scale);
        // Listed before the children, so children draw over it and are hit first. The reference is
        // for later use, when the graphic may be gone; the plain pointer is for use right after
        // layout.
        elements_.push_back({g, Ref<Graphic>(g), &object, screen, own.clip, s, own.group.alpha,
                             own.group.blocksRaycasts});
    }
    for (Transform* child : object.transform().Children())
        LayoutObject(child->GetGameObject(), rect, scale, own, walk);
}

GameObject* UiModule::Raycast(Vec2 p) const
{
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        const UiElement& e = *it;
        Graphic* g = e.ref.Get();
        // Checked again because handlers may have hidden or destroyed the graphic since layout.
        if (!g || !g->raycastTarget || !e.blocksRaycasts || !g->IsActiveAndEnabled()) continue;
        if (e.clip.width > 0 && !e.clip.Contains(p)) continue;
        if (g->HitTest(p, e.rect)) return e.object;
    }
    return nullptr;
}

// ============================================================================
// Selection
// ============================================================================

void UiModule::SetSelected(GameObject* object)
{
    if (selecting_) return;  // a select or deselect hook asked for another change: ignore it
    if (selected_.Get() == object) return;
    selecting_ = true;
    GameObject* old = selected_.Get();
    // Changed before the hooks run, so both see the new selection; the old object is told first.
    selected_ = object;
    Send<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    Send<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
    selecting_ = false;
}

bool UiModule::IsPointerOverUi(int64_t pointerId) const
{
    // A negative id asks about all active pointers.
    for (const PointerState& s : pointers_)
        if (s.active && (pointerId < 0 || s.id == pointerId) && s.enter.Get()) return true;
    return false;
}

// ============================================================================
// Pointers
// ============================================================================

UiModule::PointerState& UiModule::StateFor(int64_t id)
{
    for (PointerState& s : pointers_)
        if (s.active && s.id == id) return s;
    // Free slots are reused only once no active one has this id. Their old data remains, so
    // ProcessPointer zeroes the delta when a pointer begins.
    for (PointerState& s : pointers_)
        if (!s.active) {
            s.id = id;
            s.active = true;
            return s;
        }
    pointers_.emplace_back();
    pointers_.back().id = id;
    pointers_.back().active = true;
    return pointers_.back();
}

void UiModule::UpdateHover(PointerState& s, GameObject* hit)
{
    s.enter = hit;
    s.data.pointerEnter = hit;
    hoverScratch_.clear();
    // The chain from the hit object up to its root, innermost first. Parents count as hovered too,
    // so moving from a button's label to the button exits only the label.
    for (GameObject* o = hit; o; o = ParentOf(o))
        hoverScratch_.push_back(o);
    const auto contains = [](const std::vector<Ref<GameObject>>& list, const Ref<GameObject>& r) {
        return std::find(list.begin(), list.end(), r) != list.end();
    };
    for (const Ref<GameObject>& old : s.hovered)
        if (!contains(hoverScratch_, old))
            Send<IPointerExitHandler>(old.Get(),
                                      [&](IPointerExitHandler& h) { h.OnPointerExit(s.data); });
    // Walked backwards, so parents are entered before their children; the loop above exits
    // children first.
    for (auto it = hoverScratch_.rbegin(); it != hoverScratch_.rend(); ++it)
        if (!contains(s.hovered, *it))
            Send<IPointerEnterHandler>(it->Get(),
                                       [&](IPointerEnterHandler& h) { h.OnPointerEnter(s.data); });
    // The new chain becomes the hovered list, and the old one's storage serves the next call.
    s.hovered.swap(hoverScratch_);
}

void UiModule::ExitAll(PointerState& s)
{
    // With no hit the new chain is empty, so each object still hovered gets its exit.
    UpdateHover(s, nullptr);
}

void UiModule::Press(PointerState& s, GameObject* hit)
{
    s.pressed = true;
    s.data.pressPosition = s.data.position;
    s.data.dragging = false;
    GameObject* down = FindHandlerObject<IPointerDownHandler>(hit);
    GameObject* click = FindHandlerObject<IPointerClickHandler>(hit);
    // A press elsewhere than the selected widget drops the selection (a widget pressed
    // selects itself in its down handler).
    if (FindHandlerObject<ISelectHandler>(hit) != Selected()) SetSelected(nullptr);
    // A widget that handles only clicks still counts as pressed.
    s.press = down ? down : click;
    s.click = click;
    s.drag = FindHandlerObject<IDragHandler>(hit);
    s.data.pointerPress = s.press.Get();
    s.data.pointerDrag = s.drag.Get();
    // Sent last, so the handler finds the press data filled in, and a selection it makes is not
    // dropped by the check above.
    Send<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(s.data); });
}

void UiModule::Drag(PointerState& s)
{
    GameObject* drag = s.drag.Get();
    if (!drag) return;
    if (!s.data.dragging) {
        const Vec2 moved = s.data.position - s.data.pressPosition;
        // Compares squares to avoid a root. With a threshold of 10, a move of (6, 7) gives 85
        // against 100 and is no drag yet; (8, 7) gives 113 and starts one.
        if (glm::dot(moved, moved) < dragThreshold * dragThreshold) return;
        s.data.dragging = true;
        Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(s.data); });
        // Dragging something other than what was pressed cancels the press: no click.
        if (s.press.Get() != drag) {
            Send<IPointerUpHandler>(s.press.Get(),
                                    [&](IPointerUpHandler& h) { h.OnPointerUp(s.data); });
            s.press.Reset();
            s.click.Reset();
        }
    }
    // A pointer held still sends no drag events. The move that crosses the threshold sends both a
    // begin and a drag.
    if (s.data.delta != Vec2(0))
        Send<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(s.data); });
}

void UiModule::Release(PointerState& s, GameObject* hit)
{
    GameObject* press = s.press.Get();
    Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(s.data); });
    GameObject* click = s.click.Get();
    // A click needs the release over the same click handler as the press: sliding off a button
    // before letting go sends it an up but no click.
    if (click && FindHandlerObject<IPointerClickHandler>(hit) == click)
        Send<IPointerClickHandler>(click,
                                   [&](IPointerClickHandler& h) { h.OnPointerClick(s.data); });
    if (s.data.dragging)
        Send<IEndDragHandler>(s.drag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(s.data); });
    // Cleared only after the handlers have run, so they can still read the press and drag data.
    s.pressed = false;
    s.data.dragging = false;
    s.press.Reset();
    s.click.Reset();
    s.drag.Reset();
    s.data.pointerPress = s.data.pointerDrag = nullptr;
}

void UiModule::ProcessPointer(PointerState& s, const Pointer& p)
{
    s.seen = true;
    s.data.pointerId = p.id;
    s.data.isMouse = p.isMouse;
    // Must be taken before the position is overwritten. A new pointer has no earlier position of
    // its own, hence the zero below.
    s.data.delta = p.position - s.data.position;
    if (p.phase == PointerPhase::Began) s.data.delta = Vec2(0);
    s.data.position = p.position;
    GameObject* hit = Raycast(p.position);
    switch (p.phase) {
        case PointerPhase::Began:
            // Hover comes first, so a touched widget is entered before it is pressed.
            UpdateHover(s, hit);
            Press(s, hit);
            break;
        case PointerPhase::Moved:
        case PointerPhase::Stationary:
            UpdateHover(s, hit);
            if (!s.pressed) Press(s, hit);  // its down arrived before this module saw it
            Drag(s);
            break;
        case PointerPhase::Ended:
            // Up and click are sent while the widget is still hovered; the exits follow, and then
            // the slot is free for reuse.
            if (s.pressed) Release(s, hit);
            ExitAll(s);
            s.active = false;
            break;
    }
}

void UiModule::ProcessPointers(Engine& engine)
{
    Input* input = Input::GetOrNull();
    if (!input) return;
    for (PointerState& s : pointers_)
        s.seen = false;
    bool mouseSeen = false;
    for (const Pointer& p : input->Pointers()) {
        mouseSeen = mouseSeen || p.isMouse;
        ProcessPointer(StateFor(p.id), p);
    }
    // A desktop mouse hovers without a button held.
    if (!engine.config.headless && !mouseSeen) {
        PointerState& s = StateFor(0);
        s.seen = true;
        s.data.isMouse = true;
        s.data.delta = input->MousePosition() - s.data.position;
        s.data.position = input->MousePosition();
        // The slot is still pressed though no mouse pointer is reported, so the press ends here as
        // a normal release and can still click.
        if (s.pressed) Release(s, Raycast(s.data.position));
        // Cast again, because the release handlers may have changed what lies under the mouse.
        UpdateHover(s, Raycast(s.data.position));
    }
    // A pointer that vanished without an end (input released everything): let it go cleanly.
    for (PointerState& s : pointers_) {
        if (!s.active || s.seen) continue;
        // With no object hit, the pressed widget gets its up event but no click.
        if (s.pressed) Release(s, nullptr);
        ExitAll(s);
        s.active = false;
    }
}

void UiModule::ProcessSubmit()
{
    Input* input = Input::GetOrNull();
    if (!input || !input->GetButtonDown("Submit")) return;
    GameObject* selected = Selected();
    // A selected object stays selected when hidden, so it is checked before it can be submitted.
    if (selected && selected->ActiveInHierarchy()) SendSubmit(*selected);
}

void UiModule::RefreshSelectables()
{
    for (Selectable* s : Selectable::AllSelectables())
        s->RefreshState();
}

// ============================================================================
// Engine hooks
// ============================================================================

void UiModule::UiEvents(Engine& engine)
{
    if (GameObject* first = pendingFirstSelected_.Get()) {
        // Cleared first, so the request is carried out once.
        pendingFirstSelected_.Reset();
        SetSelected(first);
    }
    // The last frame's drawing laid everything out after the last game code ran; only what
    // happened since (objects switched, made or destroyed at the end of the frame, a new
    // screen size, code between frames) needs it again, and a press needs it exact.
    if (!LayoutCurrent() || PressBegins()) UpdateLayout();
    // Tints ease in real time; the layout above placed every graphic, so advance them here once.
    const float dt = engine.Time().unscaledDeltaTime;
    for (const UiElement& e : elements_)
        if (Graphic* g = e.ref.Get()) g->AdvanceTint(dt);
    ProcessPointers(engine);
    ProcessSubmit();
    RefreshSelectables();
}

void UiModule::InterfacePass(Engine& /*engine*/)
{
    const std::string& focus = gui::GetNameOfFocusedControl();
    // Acts only when the focused name changes, so a selection made by pointer is not overwritten
    // on each pass.
    if (focus == appliedFocus_) return;
    // Stored even if no object matches, so an unknown name is searched for once. An empty name
    // leaves the selection alone.
    appliedFocus_ = focus;
    if (focus.empty()) return;
    for (Selectable* s : Selectable::AllSelectables())
        if (s->gameObject().name == focus) {
            SetSelected(&s->gameObject());
            return;
        }
}

void UiModule::BuildDrawList()
{
    drawList_.Clear();
    for (const UiElement& e : elements_) {
        Graphic* g = e.ref.Get();
        if (!g || !g->IsActiveAndEnabled()) continue;
        drawList_.SetClip(e.clip);
        g->Draw(drawList_, {e.rect, e.scale, e.alpha});
    }
    // Ends on an empty clip, so the last element's does not stay in force.
    drawList_.SetClip({});
}

void UiModule::Render(Engine& /*engine*/)
{
    RefreshSelectables();
    // Done without asking LayoutCurrent, so what is drawn matches the objects as they are now.
    UpdateLayout();
    BuildDrawList();
    // Without graphics the list is still built but goes nowhere.
    if (Graphics* g = Graphics::Get()) Append(g->Overlay(), drawList_);
}

// The faces the new scene's texts are drawn with are opened now, at load, rather than by the
// first frames (each costs milliseconds: the font file is read and an atlas made).
// Hidden texts are left for when they show (a pause or game-over screen costs nothing in
// play), unless their owner said they will show in play.
void UiModule::SceneLoaded(Engine& /*engine*/)
{
    UpdateLayout();
    // These texts were just given their canvas' scale by the layout; the hidden ones below were
    // not, so it is passed to them.
    for (const UiElement& e : elements_)
        if (const auto* t = e.graphic->As<Text>()) t->PrepareFaces(*fonts_, 1);
    std::vector<Text*> texts;
    for (Canvas* c : canvases_) {
        if (c->RootCanvas() != c || !c->IsActiveAndEnabled()) continue;
        texts.clear();
        c->gameObject().GetComponentsInChildren(texts, true);
        for (const Text* t : texts)
            if (!t->IsActiveAndEnabled() && t->HasExpectations())
                t->PrepareFaces(*fonts_, c->ScaleFactor());
    }
}

void UiModule::SceneUnloaded(Engine& /*engine*/)
{
    // References are dropped without up or exit events. Slots stay active, so a finger held across
    // the change keeps its slot, and its next move counts as a press in the new scene.
    for (PointerState& s : pointers_) {
        s.press.Reset();
        s.click.Reset();
        s.drag.Reset();
        s.enter.Reset();
        s.hovered.clear();
        s.pressed = false;
        s.data = {};
    }
    elements_.clear();
    laidOut_ = {};
    // Focus named in the old scene must not pick an object of the same name in the new one.
    gui::FocusControl("");
    // Forgotten as well, so focusing a control of the same name in the new scene counts as a
    // change.
    appliedFocus_.clear();
}

}  // namespace nr
