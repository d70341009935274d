#pragma once
// The inspector's edits, saved into the file each object came from: a field is set live and
// written into its component's entry there (only that value: the rest of the file keeps its
// order and layout), components and objects are added and taken out of the entries, and
// every saved change can be undone and redone. A change to an object from a template copy goes
// into the copy's entry when the copy sets that component, else into the template file.
// Adding or taking out reloads the scene, which then reads the file as it now is.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/io/assets.h"

namespace nr {

class Component;
class GameObject;
struct FieldInfo;

class SceneEditor
{
public:
    explicit SceneEditor(Assets& assets) : assets_(assets) {}

    // Each: false with the reason, and nothing changed, when it cannot be done.
    // before: the value the undo goes back to, when the live one was changed already (a drag).
    bool SetField(Component& component, const FieldInfo& field, const nlohmann::json& value,
                  std::string& error, const nlohmann::json* before = nullptr);
    // key: "position", "rotation" (Euler degrees) or "scale", the local one as files hold it.
    bool SetTransform(GameObject& object, std::string_view key, const nlohmann::json& value,
                      std::string& error, const nlohmann::json* before = nullptr);
    bool AddComponent(GameObject& object, std::string_view type, std::string& error);
    bool RemoveComponent(Component& component, std::string& error);
    // A new empty child, named "GameObject".
    bool AddChild(GameObject& parent, std::string& error);
    bool RemoveObject(GameObject& object, std::string& error);

    bool CanUndo() const { return !done_.empty(); }
    bool CanRedo() const { return !undone_.empty(); }
    bool Undo(std::string& error);
    bool Redo(std::string& error);
    // The file the last change was saved into.
    const std::string& LastFile() const { return lastFile_; }

private:
    struct Step
    {
        std::string file, before, after;
        bool reload = false;  // a change of objects or components: the scene is built again
        Ref<Component> component;
        std::string field;  // of the component, or of the transform of object
        Ref<GameObject> object;
        nlohmann::json oldValue, newValue;
    };
    // The file and place of the component's entry, or false.
    bool FindEntry(const Component& component, std::string& file, JsonPath& entry,
                   std::string& text, std::string& error);
    bool AddToEntry(GameObject& object, const char* list, const nlohmann::json& item,
                    std::string& error);
    bool Save(Step step, std::string& error);
    bool Apply(const Step& step, bool forward, std::string& error);

    Assets& assets_;
    std::vector<Step> done_, undone_;
    std::string lastFile_;
};

// Reads a whole file; false when it cannot.
bool ReadTextFile(const std::string& file, std::string& text);

}  // namespace nr
