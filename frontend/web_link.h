#pragma once
// Opening a web page in the device's browser. Only plain https addresses are handed on to the
// platform's browser service, so a setting can never turn into a command or a local file.

#include <string_view>

namespace nr {

// An https address with a host and no spaces or control characters.
bool IsOpenableWebAddress(std::string_view address);
// False (and logged) when the address is refused or no browser could open it.
bool OpenWebAddress(std::string_view address);

}  // namespace nr
