/*
 * Builds one engine from a settings struct and drives it frame by frame. The constructor fills the
 * process-wide component registry, settles the config, then installs the modules, whose frame
 * hooks run in install order. MakeRuntime wraps that constructor and turns load failures into a
 * printed line and a null result. After that, each Step drains the SDL queue, lets an attached
 * tool alter the frame time, and runs or only redraws the engine. Settings resolved along the way
 * go into the engine's config, which may therefore differ from the def the runtime keeps.
 */
#include "app/runtime.h"

#include <SDL.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/desktop_window.h"
#include "characters/setup.h"
#include "content/setup.h"
#include "core/setup.h"
#include "engine/audio/setup.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/setup.h"
#include "engine/io/assets.h"
#include "engine/io/load_context.h"
#include "engine/io/registry.h"
#include "engine/physics2d/setup.h"
#include "engine/physics3d/setup.h"
#include "engine/render/setup.h"
#include "engine/ui/setup.h"
#include "frontend/setup.h"
#include "platform/language.h"
#ifdef NR_LIVE_RELOAD
#include "platform/live_reload.h"
#endif
#include "platform/save_folder.h"
#include "platform/setup.h"

#ifndef NR_ASSETS_DIR
#define NR_ASSETS_DIR "assets"
#endif

namespace nr {

std::string DefaultAssetsDir()
{
    return NR_ASSETS_DIR;
}

void RegisterAllComponents()
{
    // The registry outlives any single runtime, so a second runtime in the same process must not
    // register the types again.
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry& r = ComponentRegistry::Global();
    RegisterInput(r);
    RegisterPhysics2D(r);
    RegisterPhysics3D(r);
    RegisterRender(r);
    RegisterUi(r);
    RegisterAudio(r);
    RegisterPlatform(r);
    RegisterGameCore(r);
    RegisterCharacters(r);
    RegisterContent(r);
    RegisterFrontend(r);
}

Runtime::Runtime(const RuntimeDef& def) : def_(def)
{
    RegisterAllComponents();
    engine_ = std::make_unique<Engine>();
    Engine& e = *engine_;
    // Settled before the copy into the config, so Def() and the engine name the same folder.
    if (def_.assetsDir.empty()) def_.assetsDir = DefaultAssetsDir();
    e.config = def_;
    e.Rng().SetSeed(def_.seed);
    if (!def_.headless) NameApplication();
    if (!def_.headless && e.config.controllerMappingsFile.empty()) {
        const std::string config = ConfigFolder();
        // The folder and file name are joined as they stand, so the folder has to end in a
        // separator. With no folder the setting stays empty.
        if (!config.empty()) e.config.controllerMappingsFile = config + "gamecontrollerdb.txt";
    }
    assets_ = &InstallAssets(e, def_.assetsDir);
    // Modules run their frame hooks in this order.
    InstallInput(e);
    InstallPlatform(e);
    InstallPhysics2D(e);
    InstallPhysics3D(e);
    InstallUi(e);
    ApplyLanguage(!def_.headless);
    InstallAudio(e);
    // The player's last choice of full screen holds unless the command line asks for it.
    if (!def_.headless) e.config.fullscreen = WantsFullscreen(def_.fullscreen);
    InstallRender(e);
    if (!def_.headless) SetWindowIcon();
    InstallGameCore(e);
    InstallCharacters(e);
    InstallContent(e);
    InstallFrontend(e);
#ifdef NR_LIVE_RELOAD
    if (def_.watchFiles) InstallLiveReload(e);
#endif
}

Runtime::~Runtime() = default;

std::unique_ptr<Runtime> MakeRuntime(const RuntimeDef& def, const char* program)
{
    // If the constructor throws, the members already built are destroyed, the engine among them.
    // Exceptions other than these two kinds still reach the caller.
    try {
        return std::make_unique<Runtime>(def);
    } catch (const LoadError& e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        return nullptr;
    } catch (const nlohmann::json::exception& e) {
        // Outside text that no reader turned into a LoadError still ends the start cleanly.
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        return nullptr;
    }
}

void Runtime::Step(float unscaledDeltaTime)
{
    // The queue is polled only once SDL's event subsystem is up.
    if (SDL_WasInit(SDL_INIT_EVENTS)) PumpPlatformEvents();
    // A tool that returns 0 still gets a full Frame with no time passing; only a negative value
    // such as -1 leads to Redraw.
    const float dt = tool_ ? tool_->FrameTime(unscaledDeltaTime) : unscaledDeltaTime;
    if (dt < 0)
        engine_->Redraw();
    else
        engine_->Frame(dt);
}

void Runtime::PumpPlatformEvents()
{
    Engine& e = *engine_;
    Input* input = e.GetModule<Input>();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // An event the tool takes skips everything below, quit and focus changes included.
        if (tool_ && tool_->TakeEvent(event)) continue;
        // Alt+Return is not the menu's Return: the toggle keeps the key to itself.
        if (IsFullscreenToggle(event)) {
            ToggleFullscreen();
            continue;
        }
        if (input) input->HandleEvent(event);
        switch (event.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                // Draining goes on after a quit, and Step still runs its frame.
                e.Quit();
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) SetApplicationPaused(true);
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) SetApplicationPaused(false);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                SetApplicationPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                SetApplicationPaused(false);
                break;
            default:
                break;
        }
    }
}

// Losing focus and going to the background often arrive together: tell the game once.
void Runtime::SetApplicationPaused(bool paused)
{
    // Focus lost followed by both background events gives one pause notice, and the first event
    // that resumes gives one resume.
    if (paused == applicationPaused_) return;
    applicationPaused_ = paused;
    engine_->NotifyApplicationPause(paused);
}

}  // namespace nr
