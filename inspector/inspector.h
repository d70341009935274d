#pragma once
// The inspector of a game in a window, drawn with Dear ImGui over the game: F1 opens and closes
// it. It shows the scene's objects as a tree, the selected object's components with their
// described fields (edited in place through the loader's reading), the run's state, buttons to
// hold the game, step it a frame at a time and slow it down or speed it up, and saves an
// object as a template the loader reads back. Edits are saved into the file each object came
// from (only what changed), with undo and redo; components and objects are added and taken
// out; a click in the view picks the object under it; lists are edited item by item.
//
// Closed, it only looks for F1 among the window's events: it draws nothing and every other
// event goes to the game as it came.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "engine/core/object.h"
#include "inspector/run_watch.h"
#include "inspector/scene_editor.h"

namespace nr {

class Component;
class GameObject;
struct ComponentType;
struct FieldInfo;

class Inspector : public RuntimeTool
{
public:
    explicit Inspector(Runtime& runtime);
    ~Inspector() override;
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    bool TakeEvent(const SDL_Event& event) override;
    float FrameTime(float unscaledDeltaTime) override;
    bool IsOpen() const { return open_; }

private:
    void Open();
    void Close();
    bool StartImGui();
    void Paint();  // over each finished frame while open

    // ---- Panels
    void DrawPacing();
    void DrawRun();
    void DrawTree();
    void DrawTreeNode(GameObject& object);
    void DrawSelected(GameObject& object);
    void DrawTransform(GameObject& object);
    void DrawComponent(Component& component, const ComponentType& type);
    void DrawField(Component& component, const FieldInfo& field);
    void DrawSave(GameObject& object);
    void DrawEditing();
    void DrawStructure(GameObject& object);
    // A list or an object field, item by item; true when the value was changed.
    bool DrawValue(const char* label, nlohmann::json& value);
    // A click in the view selects what it hits; true when it took the click.
    bool Pick(const SDL_Event& event);

    // before: the value a drag started from (the live one is already the dragged one).
    void Edit(Component& component, const FieldInfo& field, const nlohmann::json& value,
              const nlohmann::json* before = nullptr);
    void Report(bool done, const std::string& error);

    Runtime& runtime_;
    bool open_ = false;
    bool imguiStarted_ = false;
    FramePacer pacer_;
    RunWatch watch_;
    Ref<GameObject> selected_;
    std::vector<GameObject*> roots_;
    std::string editError_;
    std::string templatePath_;
    std::string saveMessage_;
    bool saveFailed_ = false;
    SceneEditor editor_;
    bool saveEdits_ = true;   // edits go into the files the objects came from
    bool clickPicks_ = true;  // a click in the view selects, and does not reach the game
    nlohmann::json dragStart_;
    std::string newComponent_;
};

}  // namespace nr
