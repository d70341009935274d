/*
 * Checks the text of a web address and passes it to the platform's browser only if it is accepted.
 */
#include "frontend/web_link.h"

#include <cctype>
#include <string>

#include "engine/core/log.h"
#include "platform/web_browser.h"

namespace nr {

bool IsOpenableWebAddress(std::string_view address)
{
    constexpr std::string_view scheme = "https://";
    // Also keeps address[i] below in range, and refuses a scheme with nothing after it.
    if (address.size() <= scheme.size() || address.size() > 2048) return false;
    // The scheme matches in upper or lower case; the cast to unsigned char keeps tolower defined
    // for bytes above 0x7f.
    for (size_t i = 0; i < scheme.size(); ++i)
        if (static_cast<char>(std::tolower(static_cast<unsigned char>(address[i]))) != scheme[i])
            return false;
    for (char c : address) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == '"' || c == '\\' || c == '<' || c == '>' || c == '`')
            return false;
    }
    // A host before any path, query or fragment, and no user part that could hide the real host.
    const std::string_view rest = address.substr(scheme.size());
    // Without a delimiter this is npos and substr takes the whole rest. An '@' after the first '/'
    // is therefore allowed.
    const size_t hostEnd = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, hostEnd);
    return !authority.empty() && authority.find('@') == std::string_view::npos &&
           authority.front() != ':';
}

bool OpenWebAddress(std::string_view address)
{
    if (!IsOpenableWebAddress(address)) {
        log::Error("web link: refused to open '{}' (only https addresses are opened)", address);
        return false;
    }
    return WebBrowser::Open(std::string(address));
}

}  // namespace nr
