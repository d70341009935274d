#pragma once
// Live reload for level designers (--watch): the running scene's file and every template and
// sprite it used are watched; when one changes, the scene is built again where the player is (a level
// starts its run afresh). A file that does not load leaves the last good scene running with
// the loader's message over it (file, place, what was expected); the next save that loads
// takes the message away. Stored scores and settings are never written by a reload: the
// scene is rebuilt, the run is not booked.
//
// The files are asked about a few times a second of real time through the engine's file
// watch backend; between polls a frame costs one comparison. Without --watch the module is
// not installed at all.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/io/file_watch.h"

namespace nr {

class Assets;
class Canvas;
class RectTransform;
class Text;

struct LiveReloadDef
{
    // Real seconds between looks at the files. A change is acted on at the first look that
    // finds it unchanged since the one before, so a save still being written is not read.
    double pollSeconds = 0.25;
    std::unique_ptr<FileWatchBackend> backend;  // null: the platform's own
};

class LiveReload : public EngineModule
{
public:
    static constexpr const char* kOverlayTemplate = "live-reload/ErrorOverlay";

    LiveReload(Engine& engine, LiveReloadDef def);
    ~LiveReload() override;

    // The scene kept loaded: the last one that loaded, or the one that failed at start-up.
    const std::string& SceneName() const { return scene_; }
    // The loader's message while the scene's files do not load; "" when they do.
    const std::string& Error() const { return error_; }
    const std::vector<std::string>& WatchedFiles() const { return watched_; }
    int Reloads() const { return reloads_; }

    void BeginFrame(Engine& engine) override;

private:
    void Loaded(const std::string& name);
    void Failed(const std::string& name, const std::string& error);
    void Watch(std::vector<std::string> files);
    void ShowError();
    void FitPanel();

    Engine& engine_;
    Assets& assets_;
    LiveReloadDef def_;
    std::string scene_;
    std::string error_;
    std::vector<std::string> goodFiles_;  // what the running scene was built from
    std::vector<std::string> watched_;
    Ref<Text> message_;
    Ref<RectTransform> panel_;
    Ref<Canvas> canvas_;
    double nextPoll_ = 0;
    bool settling_ = false;
    bool reloading_ = false;
    int reloads_ = 0;
    Subscription loadedSubscription_ = 0;
    Subscription failedSubscription_ = 0;
};

// Installs the module and makes every scene build read its files afresh.
LiveReload& InstallLiveReload(Engine& engine, LiveReloadDef def = {});

}  // namespace nr
