#pragma once
// The device's web browser: hands an address to whatever the platform opens pages with, and
// says whether that worked, so the game can tell the player when no page came up.
//
//   if (!WebBrowser::Open("https://example.com/privacy")) ShowNotice();
//
// The desktop service asks SDL (the system's URL handler, no shell involved); headless runs get
// a service that opens nothing and only writes the request to the log.

#include <memory>
#include <string>

#include "engine/core/engine.h"

namespace nr {

class WebBrowserService
{
public:
    virtual ~WebBrowserService() = default;
    // True when the platform took the address and opened it.
    virtual bool OpenAddress(const std::string& address) = 0;
};

class DesktopWebBrowser : public WebBrowserService
{
public:
    bool OpenAddress(const std::string& address) override;
};

class HeadlessWebBrowser : public WebBrowserService
{
public:
    bool OpenAddress(const std::string& address) override;
};

// The engine module that holds the platform's service.
class WebBrowser : public EngineModule
{
public:
    static WebBrowser* TryGet();
    // False when there is no service or it could not open the page.
    static bool Open(const std::string& address);

    void SetService(std::unique_ptr<WebBrowserService> service) { service_ = std::move(service); }
    WebBrowserService* Service() const { return service_.get(); }

private:
    std::unique_ptr<WebBrowserService> service_;
};

// Adds the module with the desktop service, or the headless one for a run without a window.
WebBrowser& InstallWebBrowser(Engine& engine);

}  // namespace nr
