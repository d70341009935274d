/*
 * Routes an address through the engine's module to the service chosen at installation, and turns a
 * missing engine, module or service into a logged error and false, so callers handle one kind of
 * failure.
 */
#include "platform/web_browser.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace nr {

bool DesktopWebBrowser::OpenAddress(const std::string& address)
{
    // SDL returns 0 on success and a negative number on failure.
    if (SDL_OpenURL(address.c_str()) != 0) {
        log::Error("web browser: cannot open {}: {}", address, SDL_GetError());
        return false;
    }
    return true;
}

bool HeadlessWebBrowser::OpenAddress(const std::string& address)
{
    log::Info("web browser: would open {}", address);
    // Reported as success, so a headless run doesn't take the caller's path for a page that failed
    // to open.
    return true;
}

WebBrowser* WebBrowser::TryGet()
{
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetModule<WebBrowser>() : nullptr;
}

bool WebBrowser::Open(const std::string& address)
{
    const WebBrowser* module = TryGet();
    WebBrowserService* service = module ? module->Service() : nullptr;
    if (!service) {
        log::Error("web browser: no browser service to open {}", address);
        return false;
    }
    return service->OpenAddress(address);
}

WebBrowser& InstallWebBrowser(Engine& engine)
{
    WebBrowser& module = engine.AddModule(std::make_unique<WebBrowser>());
    if (engine.config.headless)
        module.SetService(std::make_unique<HeadlessWebBrowser>());
    else
        module.SetService(std::make_unique<DesktopWebBrowser>());
    return module;
}

}  // namespace nr
