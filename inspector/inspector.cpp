/*
 * Draws a debugging window over the running game, in which the scene tree can be browsed, objects
 * edited and the flow of time held, stepped or scaled. The runtime passes events to TakeEvent and
 * frame times to FrameTime, while Graphics calls Paint through the screen painter that Open
 * installs and Close removes. Paint builds the whole window anew each frame from live objects, so
 * what the user does shows up as return values of the widget calls. Field and transform edits
 * change the object live while dragged and go through editor_ into the scene's files when let go,
 * with Report showing the outcome. The selection, the last messages and the value a drag began
 * with are kept between frames.
 */
#include "inspector/inspector.h"

#include <SDL.h>
#include <fmt/format.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <imgui_stdlib.h>

#include <algorithm>

#include "core/game_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"
#include "engine/io/object_file.h"
#include "engine/io/registry.h"
#include "engine/render/graphics.h"
#include "inspector/view_pick.h"

namespace nr {

namespace {

using Json = nlohmann::json;

// Paired by index with kScaleNames, so both lists must change together. These values are powers of
// two and exact as floats, which lets DrawPacing find the current one with ==.
constexpr float kScales[] = {0.25f, 0.5f, 1, 2, 4};
constexpr const char* kScaleNames[] = {"x1/4", "x1/2", "x1", "x2", "x4"};

const ImVec4 kDim{0.55f, 0.57f, 0.62f, 1};
const ImVec4 kError{1, 0.45f, 0.4f, 1};
const ImVec4 kGood{0.5f, 0.9f, 0.55f, 1};

bool IsKeyboardEvent(const SDL_Event& e)
{
    return e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT ||
           e.type == SDL_TEXTEDITING;
}

bool IsMouseEvent(const SDL_Event& e)
{
    return e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN ||
           e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEWHEEL;
}

bool IsF1(const SDL_Event& e)
{
    // Matches the release as well as the press, so TakeEvent keeps both halves of the key from the
    // game.
    return (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.keysym.sym == SDLK_F1;
}

// A list of 2 to 4 numbers: a vector or a colour, edited as one row of drags.
bool IsNumberRow(const Json& j)
{
    // The upper limit of 4 matches the fixed float[4] that DrawField copies the row into. [1, 2,
    // 3] is a row, while [1] or a list of five numbers goes to the list editor.
    if (!j.is_array() || j.size() < 2 || j.size() > 4) return false;
    return std::all_of(j.begin(), j.end(), [](const Json& v) { return v.is_number(); });
}

}  // namespace

Inspector::Inspector(Runtime& runtime) : runtime_(runtime), editor_(runtime.GetAssets()) {}

Inspector::~Inspector()
{
    // Order matters: Close removes the painter that captured this, SetTool drops the runtime's
    // pointer, and the two ImGui backends shut down before the context they live in is destroyed.
    Close();
    runtime_.SetTool(nullptr);
    if (!imguiStarted_) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

// ============================================================================
// The runtime's side: events and pacing
// ============================================================================

bool Inspector::TakeEvent(const SDL_Event& event)
{
    if (IsF1(event)) {
        // Holding F1 sends repeated key-downs; without the repeat test the window would flicker
        // open and shut.
        if (event.type == SDL_KEYDOWN && !event.key.repeat) open_ ? Close() : Open();
        return true;
    }
    if (!open_) return false;
    // ImGui gets each event while the window is open, even those the game also receives; the
    // capture flags read below tell who owns the input.
    ImGui_ImplSDL2_ProcessEvent(&event);
    // Releases always reach the game too: a key or button it saw go down never stays held.
    if (event.type == SDL_KEYUP || event.type == SDL_MOUSEBUTTONUP) return false;
    const ImGuiIO& io = ImGui::GetIO();
    if (IsKeyboardEvent(event)) return io.WantCaptureKeyboard;
    // Pick runs when ImGui does not want the mouse, so a click on the window itself cannot select
    // something behind it.
    if (IsMouseEvent(event)) return io.WantCaptureMouse || Pick(event);
    return false;
}

bool Inspector::Pick(const SDL_Event& event)
{
    if (!clickPicks_ || event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_LEFT)
        return false;
    GameObject* hit =
        PickInView(runtime_.GetEngine().GetScene(),
                   {static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
    // A click on empty space clears the selection, and still returns true so that the game does
    // not act on it.
    selected_ = hit;
    editError_ = hit ? "" : "nothing drawn there";
    return true;
}

float Inspector::FrameTime(float unscaledDeltaTime)
{
    return open_ ? pacer_.FrameTime(unscaledDeltaTime) : unscaledDeltaTime;
}

void Inspector::Open()
{
    Graphics* graphics = Graphics::Get();
    // StartImGui is reached only when there is a GPU. On failure open_ stays false, so the next F1
    // simply tries again.
    if (!graphics || !graphics->HasGpu() || !StartImGui()) {
        log::Warning("inspector: needs a window with a GL context");
        return;
    }
    open_ = true;
    graphics->SetScreenPainter([this] { Paint(); });
}

// Closing gives the game back as it was: running, at real time, nothing captured.
void Inspector::Close()
{
    // Lets the destructor call Close whether or not the window is open. The ImGui context is kept
    // for the next Open.
    if (!open_) return;
    open_ = false;
    pacer_.Reset();
    watch_.Follow(nullptr);
    if (Graphics* graphics = Graphics::Get()) graphics->SetScreenPainter({});
}

bool Inspector::StartImGui()
{
    if (imguiStarted_) return true;
    // ImGui is attached to whichever window and GL context are current on this thread, so this has
    // to run where the game draws.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    if (!window || !context) return false;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini left in the player's working folder
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 4;
    int width = 0, height = 0;
    // The shorter side sets the text size: 1080 by 1920 gives 1080 / 720 = 1.5, while 640 by 480
    // gives 0.67 and is raised to 1.
    SDL_GL_GetDrawableSize(window, &width, &height);
    // Readable on large screens, never larger than a phone-shaped window has room for.
    io.FontGlobalScale = std::max(1.0f, static_cast<float>(std::min(width, height)) / 720.0f);
    ImGui_ImplSDL2_InitForOpenGL(window, context);
    ImGui_ImplOpenGL3_Init("#version 300 es");
    // Set after both backends are up; the destructor reads it to know whether there is anything to
    // shut down.
    imguiStarted_ = true;
    return true;
}

// ============================================================================
// The window
// ============================================================================

void Inspector::Paint()
{
    Engine& engine = runtime_.GetEngine();
    // Asked for every frame because the GameManager may come and go with scenes; null means there
    // is no run to watch.
    watch_.Follow(GameManager::TryInstance());
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();

    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos({10, 10}, ImGuiCond_FirstUseEver);
    // 45% of the screen, held between 360 and 460: a width of 1000 gives 450, and 800 gives 360.
    // The next line then keeps a 20 pixel margin, so a 320 wide screen gets 300.
    const float width = std::min(460.0f, std::max(360.0f, screen.x * 0.45f));
    ImGui::SetNextWindowSize({std::min(width, screen.x - 20), screen.y - 20},
                             ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.92f);
    if (ImGui::Begin("Inspector (F1 closes)")) {
        DrawPacing();
        DrawRun();
        ImGui::Separator();
        ImGui::Text("Scene %s", engine.ActiveSceneName().c_str());
        DrawTree();
        // Looked up after the tree is drawn, so an object clicked there shows its details in the
        // same frame.
        if (GameObject* o = selected_.Get()) DrawSelected(*o);
    }
    // ImGui wants End for each Begin, even when Begin returned false for a collapsed window.
    ImGui::End();

    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Inspector::DrawPacing()
{
    if (ImGui::Button(pacer_.held ? "Resume" : "Pause", {80, 0})) {
        pacer_.held = !pacer_.held;
        // Cleared on both pausing and resuming, so steps asked for earlier do not run on into the
        // new state.
        pacer_.stepsLeft = 0;
    }
    ImGui::SameLine();
    if (ImGui::Button("Step frame")) pacer_.Step();
    ImGui::SameLine();
    ImGui::TextColored(pacer_.held ? kError : kGood, pacer_.held ? "held" : "running");
    ImGui::TextUnformatted("Time");
    const ImGuiStyle& style = ImGui::GetStyle();
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    for (size_t i = 0; i < std::size(kScales); ++i) {
        // On the same row while it fits; a narrow window wraps them.
        const float w = ImGui::GetFrameHeight() + style.ItemInnerSpacing.x +
                        ImGui::CalcTextSize(kScaleNames[i]).x;
        // The last item's right edge plus spacing plus this button's width must stay inside the
        // window; if not, SameLine is skipped and the button starts a new row.
        if (ImGui::GetItemRectMax().x + style.ItemSpacing.x + w <= right) ImGui::SameLine();
        if (ImGui::RadioButton(kScaleNames[i], pacer_.scale == kScales[i]))
            pacer_.scale = kScales[i];
    }
}

void Inspector::DrawRun()
{
    if (!ImGui::CollapsingHeader("Run", ImGuiTreeNodeFlags_DefaultOpen)) return;
    // Read before the HasRun test because the time scale is shown with or without a run.
    const RunWatch::Numbers n = watch_.Read();
    if (!watch_.HasRun()) {
        ImGui::TextColored(kDim, "No run in this scene (no GameManager)");
        ImGui::Text("Time scale %.2f", static_cast<double>(n.timeScale));
        return;
    }
    ImGui::Text("Status      %s", ToString(watch_.CurrentStatus()));
    ImGui::Text("Points      %.0f", static_cast<double>(n.points));
    ImGui::Text("Multiplier  x%d", n.multiplier);
    ImGui::Text("Lives       %d", n.lives);
    ImGui::Text("Speed       %.2f", static_cast<double>(n.speed));
    ImGui::Text("Time scale  %.2f", static_cast<double>(n.timeScale));
    const int shown = std::min(watch_.ChangeCount(), RunWatch::kHistory);
    // The fixed id "changes" keeps the node open while the count in its label grows; a label used
    // as its own id would close it at each change.
    if (shown > 0 && ImGui::TreeNode("changes", "Status changes (%d)", watch_.ChangeCount())) {
        for (int i = 0; i < shown; ++i) {
            const RunWatch::Change& c = watch_.ChangeAt(i);
            ImGui::Text("%8.2f s  %s", c.gameTime, ToString(c.status));
        }
        ImGui::TreePop();
    }
}

void Inspector::DrawTree()
{
    // A member list that is refilled each frame, so its memory is reused.
    roots_.clear();
    runtime_.GetEngine().GetScene().Roots(roots_);
    // With a selection the tree takes 35% of the space left and the details get the rest, but
    // never under 120 pixels: 600 gives 210, and 300 gives 105, raised to 120.
    const float height = ImGui::GetContentRegionAvail().y * (selected_.Get() ? 0.35f : 1.0f);
    ImGui::BeginChild("tree", {0, std::max(120.0f, height)}, true);
    for (GameObject* root : roots_)
        if (!root->IsDestroyed()) DrawTreeNode(*root);
    ImGui::EndChild();
}

void Inspector::DrawTreeNode(GameObject& object)
{
    const auto& children = object.transform().Children();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.Get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
    const bool dim = !object.ActiveInHierarchy();
    if (dim) ImGui::PushStyleColor(ImGuiCol_Text, kDim);
    // The object's address is the id, so siblings with the same name open and close separately.
    const bool opened = ImGui::TreeNodeEx(&object, flags, "%s", object.name.c_str());
    if (dim) ImGui::PopStyleColor();
    // A click on the arrow opens or closes the node without changing the selection.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) {
        selected_ = &object;
        editError_.clear();
        saveMessage_.clear();
        templatePath_ = "Saved/" + object.name;
    }
    // TreePop belongs to an opened node alone; calling it for a closed one would unbalance ImGui's
    // stack.
    if (!opened) return;
    for (Transform* child : children)
        if (!child->GetGameObject().IsDestroyed()) DrawTreeNode(child->GetGameObject());
    ImGui::TreePop();
}

// ============================================================================
// The selected object
// ============================================================================

void Inspector::DrawSelected(GameObject& object)
{
    ImGui::BeginChild("selected", {0, 0}, false);
    // Ids below depend on the object, so a half-typed text does not carry over when another one is
    // selected.
    ImGui::PushID(&object);
    bool active = object.ActiveSelf();
    if (ImGui::Checkbox("##active", &active)) object.SetActive(active);
    ImGui::SameLine();
    ImGui::Text("%s", object.Path().c_str());
    ImGui::TextColored(kDim, "tag %s, layer %d", object.tag.c_str(), object.layer);
    DrawEditing();
    if (!editError_.empty()) ImGui::TextColored(kError, "%s", editError_.c_str());
    DrawTransform(object);
    for (const auto& c : object.Components()) {
        if (c->IsDestroyed()) continue;
        if (const ComponentType* type = DescribedType(*c))
            DrawComponent(*c, *type);
        else
            ImGui::TextColored(kDim, "%s (made by code, not in files)",
                               std::string(c->TypeName()).c_str());
    }
    DrawStructure(object);
    DrawSave(object);
    ImGui::PopID();
    ImGui::EndChild();
}

void Inspector::DrawTransform(GameObject& object)
{
    if (!ImGui::CollapsingHeader("Transform", ImGuiTreeNodeFlags_DefaultOpen)) return;
    Transform& t = object.transform();
    Vec3 position = t.LocalPosition(), rotation = t.LocalEulerAngles(), scale = t.LocalScale();
    // Live while dragged; saved once, when let go, like a field.
    const auto save = [&](const char* key, const Vec3& v) {
        // The IsItem calls speak of the last widget drawn, so save must directly follow its own
        // drag. The start value is kept because the live object has already moved by the time the
        // drag ends.
        if (ImGui::IsItemActivated()) dragStart_ = Json::array({v.x, v.y, v.z});
        if (!ImGui::IsItemDeactivatedAfterEdit() || !saveEdits_) return;
        // An object made by code has no file to save into; its live change stands.
        if (!runtime_.GetAssets().OriginOf(object)) return;
        std::string error;
        Report(editor_.SetTransform(object, key, Json::array({v.x, v.y, v.z}), error, &dragStart_),
               error);
    };
    if (ImGui::DragFloat3("position", &position.x, 0.05f)) t.SetLocalPosition(position);
    save("position", position);
    if (ImGui::DragFloat3("rotation", &rotation.x, 0.5f)) t.SetLocalEulerAngles(rotation);
    save("rotation", rotation);
    if (ImGui::DragFloat3("scale", &scale.x, 0.01f)) t.SetLocalScale(scale);
    save("scale", scale);
}

void Inspector::DrawComponent(Component& component, const ComponentType& type)
{
    // Two components of the same type on one object would otherwise share widget ids.
    ImGui::PushID(&component);
    bool enabled = component.IsEnabled();
    if (ImGui::Checkbox("##enabled", &enabled)) component.SetEnabled(enabled);
    ImGui::SameLine();
    if (ImGui::SmallButton("x")) {
        std::string error;
        Report(editor_.RemoveComponent(component, error), error);
        // The early return has to undo PushID itself, since the PopID at the end is skipped.
        ImGui::PopID();
        return;  // the scene is built again
    }
    ImGui::SameLine();
    if (ImGui::CollapsingHeader(type.name.c_str(), ImGuiTreeNodeFlags_DefaultOpen))
        for (const FieldInfo& field : type.fields)
            DrawField(component, field);
    ImGui::PopID();
}

// Each field is shown as the file writes it and edited through the loader's reading of it, so
// the inspector takes exactly what a scene file may say.
void Inspector::DrawField(Component& component, const FieldInfo& field)
{
    const char* name = field.name.c_str();
    if (!field.write) {
        ImGui::TextColored(kDim, "%s (another spelling of a field above)", name);
        return;
    }
    ImGui::PushID(name);
    // The kind of JSON the writer gives picks the widget below. Integers are tested before floats,
    // so a whole number keeps its integer drag.
    const Json value = field.write(component, WriteContext{&component.gameObject()});
    if (value.is_boolean()) {
        bool b = value.get<bool>();
        if (ImGui::Checkbox(name, &b)) Edit(component, field, b);
    } else if (value.is_number_integer()) {
        int i = value.get<int>();
        const bool dragged = ImGui::DragInt(name, &i);
        if (ImGui::IsItemActivated()) dragStart_ = value;
        // Live while dragged; into the file once, when let go.
        if (dragged) EditField(component, field.name, i, editError_);
        // The live value already equals the new one here, so the old one is passed along: after a
        // drag from 3 to 7, undo needs the 3 from dragStart_.
        if (ImGui::IsItemDeactivatedAfterEdit()) Edit(component, field, i, &dragStart_);
    } else if (value.is_number_float()) {
        float f = value.get<float>();
        const bool dragged = ImGui::DragFloat(name, &f, 0.05f);
        if (ImGui::IsItemActivated()) dragStart_ = value;
        if (dragged) EditField(component, field.name, f, editError_);
        if (ImGui::IsItemDeactivatedAfterEdit()) Edit(component, field, f, &dragStart_);
    } else if (value.is_string() && field.choices) {
        const std::string current = value.get<std::string>();
        if (ImGui::BeginCombo(name, current.c_str())) {
            for (size_t i = 0; i < field.choiceCount; ++i)
                if (ImGui::Selectable(field.choices[i].name, current == field.choices[i].name))
                    Edit(component, field, field.choices[i].name);
            ImGui::EndCombo();
        }
    } else if (value.is_string()) {
        std::string text = value.get<std::string>();
        if (ImGui::InputText(name, &text, ImGuiInputTextFlags_EnterReturnsTrue))
            Edit(component, field, text);
    } else if (IsNumberRow(value)) {
        float v[4] = {};
        for (size_t i = 0; i < value.size(); ++i)
            v[i] = value[i].get<float>();
        const int n = static_cast<int>(value.size());
        const bool dragged = ImGui::DragScalarN(name, ImGuiDataType_Float, v, n, 0.05f);
        if (ImGui::IsItemActivated()) dragStart_ = value;
        Json edited = Json::array();
        for (int i = 0; i < n; ++i)
            edited.push_back(v[i]);
        if (dragged) EditField(component, field.name, edited, editError_);
        if (ImGui::IsItemDeactivatedAfterEdit()) Edit(component, field, edited, &dragStart_);
    } else if (value.is_array() || (value.is_object() && !value.contains("ref"))) {
        // DrawValue works on a copy, and the component is touched only if something in it changed.
        Json edited = value;
        if (DrawValue(name, edited)) Edit(component, field, edited);
    } else {
        // References, boxes, lists: their JSON, taken when Enter is pressed.
        std::string text = value.dump();
        if (ImGui::InputText(name, &text, ImGuiInputTextFlags_EnterReturnsTrue)) {
            // With exceptions switched off, a parse failure comes back as a discarded value; the
            // field keeps its old value and the typed text appears in the error.
            Json edited = Json::parse(text, nullptr, false);
            if (edited.is_discarded())
                editError_ = fmt::format("{}: not JSON: {}", field.name, text);
            else
                Edit(component, field, edited);
        }
    }
    ImGui::PopID();
}

void Inspector::Edit(Component& component, const FieldInfo& field, const Json& value,
                     const Json* before)
{
    std::string error;
    // An object no file describes (made by code) is changed live only.
    const bool fromFile = runtime_.GetAssets().OriginOf(component.gameObject()) != nullptr;
    // Two routes with one result: editor_.SetField when saving is on and the object comes from a
    // file, otherwise EditField on the live component. before matters to the first route alone.
    const bool done = saveEdits_ && fromFile
                          ? editor_.SetField(component, field, value, error, before)
                          : EditField(component, field.name, value, error);
    Report(done, error);
}

void Inspector::Report(bool done, const std::string& error)
{
    // A success wipes the previous error, so an old message does not linger beside an edit that
    // worked.
    editError_ = done ? "" : error;
    if (done && saveEdits_ && !editor_.LastFile().empty())
        saveMessage_ = "saved into " + editor_.LastFile();
}

// Undo, redo and where edits go, over the selected object.
void Inspector::DrawEditing()
{
    ImGui::Checkbox("Save edits into the files", &saveEdits_);
    ImGui::SameLine();
    ImGui::Checkbox("Click in the view picks", &clickPicks_);
    const ImGuiIO& io = ImGui::GetIO();
    // Shift is ruled out here because Ctrl+Shift+Z means redo; without that test one key press
    // would undo and redo at once.
    const bool undoKey = io.KeyCtrl && !io.KeyShift && ImGui::IsKeyPressed(ImGuiKey_Z);
    const bool redoKey = io.KeyCtrl && (ImGui::IsKeyPressed(ImGuiKey_Y) ||
                                        (io.KeyShift && ImGui::IsKeyPressed(ImGuiKey_Z)));
    std::string error;
    ImGui::BeginDisabled(!editor_.CanUndo());
    // BeginDisabled blocks the button but not the keyboard shortcut, so CanUndo is tested again.
    if ((ImGui::Button("Undo") || undoKey) && editor_.CanUndo()) Report(editor_.Undo(error), error);
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(!editor_.CanRedo());
    if ((ImGui::Button("Redo") || redoKey) && editor_.CanRedo()) Report(editor_.Redo(error), error);
    ImGui::EndDisabled();
    if (!saveMessage_.empty()) {
        ImGui::SameLine();
        ImGui::TextColored(kDim, "%s", saveMessage_.c_str());
    }
}

// Components and objects in and out; each is saved and the scene built again from its files.
void Inspector::DrawStructure(GameObject& object)
{
    if (!ImGui::CollapsingHeader("Add and remove")) return;
    const ComponentRegistry& registry = ComponentRegistry::Global();
    if (ImGui::BeginCombo("type",
                          newComponent_.empty() ? "(component type)" : newComponent_.c_str())) {
        for (const auto& [name, type] : registry.Types())
            if (ImGui::Selectable(name.c_str(), name == newComponent_)) newComponent_ = name;
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    std::string error;
    if (ImGui::Button("Add component") && !newComponent_.empty())
        Report(editor_.AddComponent(object, newComponent_, error), error);
    if (ImGui::Button("Add child object")) Report(editor_.AddChild(object, error), error);
    ImGui::SameLine();
    if (ImGui::Button("Remove object")) Report(editor_.RemoveObject(object, error), error);
}

// Items of a list (a pool's entries, a list of references) each with their own editor, added
// and taken out; numbers and texts are taken when Enter is pressed.
bool Inspector::DrawValue(const char* label, Json& value)
{
    if (value.is_boolean()) {
        bool b = value.get<bool>();
        if (!ImGui::Checkbox(label, &b)) return false;
        value = b;
        return true;
    }
    // Tested before is_number, which is true for integers as well; an item of 3 is thus edited and
    // stored as an integer instead of becoming a double.
    if (value.is_number_integer()) {
        int i = value.get<int>();
        if (!ImGui::InputInt(label, &i, 1, 10, ImGuiInputTextFlags_EnterReturnsTrue)) return false;
        value = i;
        return true;
    }
    if (value.is_number()) {
        double d = value.get<double>();
        if (!ImGui::InputDouble(label, &d, 0, 0, "%.4g", ImGuiInputTextFlags_EnterReturnsTrue))
            return false;
        value = d;
        return true;
    }
    if (!value.is_array() && !value.is_object()) {
        // Strings are shown without quotes and stay strings: typing 12 over one stores the text
        // "12". Anything else left, such as null, is shown and read back as JSON.
        std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        if (!ImGui::InputText(label, &text, ImGuiInputTextFlags_EnterReturnsTrue)) return false;
        if (value.is_string()) {
            value = text;
            return true;
        }
        Json parsed = Json::parse(text, nullptr, false);
        // Bad JSON is dropped and the item keeps its value; false tells the caller there is
        // nothing to save.
        if (parsed.is_discarded()) return false;
        value = std::move(parsed);
        return true;
    }
    if (!ImGui::TreeNode(label, "%s (%zu)", label, value.size())) return false;
    bool changed = false;
    if (value.is_object()) {
        // The recursive call stands before || so that it always runs; the other way round, items
        // after a changed one would not be drawn in that frame.
        for (auto& [key, item] : value.items())
            changed = DrawValue(key.c_str(), item) || changed;
        ImGui::TreePop();
        return changed;
    }
    for (size_t i = 0; i < value.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::SmallButton("-")) {
            value.erase(i);
            changed = true;
            ImGui::PopID();
            // Erasing shifts the later items down by one, so the loop stops here and the next
            // frame draws the list with its new indexes.
            break;
        }
        ImGui::SameLine();
        changed = DrawValue(fmt::format("[{}]", i).c_str(), value[i]) || changed;
        ImGui::PopID();
    }
    // A new item starts as a copy of the last, the shape the list already has.
    if (ImGui::SmallButton("+ item")) {
        // An empty list has no last item to copy, so it gets null, which the text branch above
        // lets the user replace with any JSON.
        value.push_back(value.empty() ? Json() : value.back());
        changed = true;
    }
    ImGui::TreePop();
    return changed;
}

void Inspector::DrawSave(GameObject& object)
{
    if (!ImGui::CollapsingHeader("Save object as template", ImGuiTreeNodeFlags_DefaultOpen)) return;
    ImGui::InputText("path", &templatePath_);
    Assets* assets = runtime_.GetEngine().GetModule<Assets>();
    if (!assets) return;
    // Checked every frame against the path as typed, so the button says Replace before an existing
    // template is overwritten. For "Saved/Coin" it reads "Save templates/Saved/Coin.json" while
    // there is none.
    const bool replaces = assets->TemplateExists(templatePath_);
    const std::string label =
        fmt::format("{} templates/{}.json", replaces ? "Replace" : "Save", templatePath_);
    if (ImGui::Button(label.c_str())) {
        std::string error;
        // The object is written as it stands now, live changes included, whether or not those were
        // saved into the scene's files.
        saveFailed_ = !SaveTemplate(*assets, templatePath_, WriteObject(object), error);
        if (!saveFailed_) {
            // Read back at once, so a file the loader would refuse says so here.
            try {
                assets->Template(templatePath_);
            } catch (const LoadError& e) {
                // The file has been written by now, but a template that cannot be loaded counts as
                // failed and shows the loader's own message.
                saveFailed_ = true;
                error = e.what();
            }
        }
        saveMessage_ = saveFailed_
                           ? error
                           : fmt::format("saved: copies use \"template\": \"{}\"", templatePath_);
        (saveFailed_ ? log::Warning("inspector: {}", saveMessage_)
                     : log::Info("inspector: {}", saveMessage_));
    }
    if (!saveMessage_.empty())
        ImGui::TextColored(saveFailed_ ? kError : kGood, "%s", saveMessage_.c_str());
}

}  // namespace nr
