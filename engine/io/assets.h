#pragma once
// Scene and template files: finding them under the assets folder, parsing them once, and
// building objects from them. Scene names and template paths are checked before they touch
// the file system, so a name from the command line or a file can never leave assets/.

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/io/json_text_edit.h"
#include "engine/io/settings_reader.h"
#include "engine/io/template_ref.h"

namespace nr {

class GameObject;
class LoadContext;

// Where a built object was described: the file and place of its own entry (for a copy of a
// template, the template's root), and for a copy or an object a copy overrides, the entry in
// the file that makes the copy or the override. The inspector saves into these.
struct ObjectOrigin
{
    std::string file;
    JsonPath path;
    std::string copyFile;
    JsonPath copyPath;
};

class Assets : public EngineModule
{
public:
    explicit Assets(std::string assetsDir) : dir_(std::move(assetsDir)) {}

    const std::string& Dir() const { return dir_; }
    std::string ScenePath(std::string_view name) const;
    std::string TemplatePath(std::string_view path) const;
    bool SceneExists(std::string_view name) const;
    // The JSON text of a scene (inline or its file), for code that rebuilds part of a scene.
    std::optional<std::string> SceneText(std::string_view name) const;
    // The scene as parsed for its last build, kept while it is the one built last, so code
    // that copies part of it as it starts does not parse the file again; null for another.
    const nlohmann::json* BuiltScene(std::string_view name) const;

    // Scenes and templates given as text, ahead of files with the same name (tests).
    void AddInlineScene(std::string name, std::string jsonText);
    void AddInlineTemplate(std::string path, std::string jsonText);

    // Builds the named scene into the engine's scene; the engine's SceneSource.
    bool BuildScene(Engine& engine, std::string_view name, std::string& error);
    // A parsed template, cached; throws LoadError when it is missing or malformed.
    const nlohmann::json& Template(std::string_view path);
    bool TemplateExists(std::string_view path) const;
    // Drops the parsed copy of a template, so the next use reads its file again.
    void ForgetTemplate(std::string_view path);
    // Builds a copy of the template that never goes live and drops it, once per template per
    // scene, so that what making a copy reads (its sprites and sounds, and the templates it
    // names in turn) is read now and not by the first copy a pool, spawner or effect makes in
    // the middle of play. A scene build does it for every template its fields name; code that
    // copies a template by its path does it at load. Throws LoadError when no copy can be made.
    void PreloadTemplate(std::string_view path);
    // A scene is being read from its file (its objects are not live yet).
    bool BuildingScene() const { return buildingScene_; }

    // Settings file (assets/settings.json), parsed once; an empty object when absent. Throws
    // LoadError when the file is malformed or not an object.
    const nlohmann::json& Settings();
    // The same, read through typed and range-checked reads (see settings_reader.h).
    SettingsReader ReadSettings();
    std::string SettingsFile() const;

    // ---- Live reload
    // On while the game watches its files: each scene build notes the files it reads (its
    // scene file and every template it uses, nested and referenced ones included, a missing
    // one too, so its arrival is noticed; text given inline has no file) and reads its
    // templates from their files again instead of the parsed ones kept from earlier loads. A
    // build that fails puts the kept ones back, so the scene that goes on running copies its
    // templates as they were when it was built.
    void SetLiveReload(bool on) { liveReload_ = on; }
    // A scene build under live reload is under way (its files are being noted).
    bool BuildingUnderLiveReload() const { return building_; }
    // A file the scene being built depends on, noted by the libraries that read it (sprites);
    // nothing happens outside a build under live reload.
    void NoteBuildFile(std::string file) const;
    // The files the last scene build read, while live reload is on.
    const std::vector<std::string>& BuildFiles() const { return buildFiles_; }

    // ---- Origins of the objects built from files
    // Null for an object no scene build described (made by code or in play, or from text given
    // inline).
    const ObjectOrigin* OriginOf(const GameObject& object) const;
    void NoteOrigin(const GameObject& object, ObjectOrigin origin);
    ObjectOrigin* MutableOriginOf(const GameObject& object);

    static bool IsValidName(std::string_view name);          // letters, digits, _ - .
    static bool IsValidTemplatePath(std::string_view path);  // names joined by '/'

private:
    bool BuildSceneText(Engine& engine, std::string_view name, const std::string& file,
                        std::string& error);

    std::string dir_;
    std::map<uint64_t, ObjectOrigin> origins_;  // by the objects' handles
    std::map<std::string, std::string, std::less<>> inlineScenes_;
    std::map<std::string, std::string, std::less<>> inlineTemplates_;
    std::map<std::string, nlohmann::json, std::less<>> templates_;
    std::optional<nlohmann::json> settings_;
    std::string builtSceneName_;
    nlohmann::json builtScene_;
    bool liveReload_ = false;
    bool buildingScene_ = false;
    std::set<std::string, std::less<>> preloaded_;  // for the scene built last
    bool building_ = false;  // a scene build under live reload is noting its files
    mutable std::vector<std::string> buildFiles_;  // noted by the look-ups a build makes
};

// Makes the Assets module and sets it as the engine's scene source.
Assets& InstallAssets(Engine& engine, std::string assetsDir);

// A copy of a template at a position and rotation (world space), under parent if given.
// Creation and enable hooks run during the call. Null, with the reason logged, on failure.
GameObject* Instantiate(const TemplateRef& ref, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const TemplateRef& ref, Transform* parent = nullptr);
// The same for an object description already parsed (a part of the scene as it was built);
// origin names it in errors.
GameObject* InstantiateDescription(const nlohmann::json& description, const std::string& origin,
                                   const Vec3& position, const Quat& rotation,
                                   Transform* parent = nullptr);
// The same where the description's own local transform holds.
GameObject* InstantiateDescription(const nlohmann::json& description, const std::string& origin,
                                   Transform* parent);
// What copying the template reads, read now (see Assets::PreloadTemplate): for code that
// copies a template it names by path. The reason is logged when no copy can be made.
void PreloadTemplate(const TemplateRef& ref);

}  // namespace nr
