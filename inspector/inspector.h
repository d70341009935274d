#pragma once
// The inspector of a game in a window, drawn with Dear ImGui over the game: F1 opens and closes
// it. It shows the scene's objects as a tree, the selected object's components with their
// described fields (edited in place through the loader's reading), the run's state, buttons to
// hold the game, step it a frame at a time and slow it down or speed it up, and saves an
// object as a template the loader reads back.
//
// Closed, it only looks for F1 among the window's events: it draws nothing and every other
// event goes to the game as it came.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "engine/core/object.h"
#include "inspector/run_watch.h"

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

    void Edit(Component& component, const FieldInfo& field, const nlohmann::json& value);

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
};

}  // namespace nr
