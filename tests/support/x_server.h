#pragma once
// Real windows in tests: an X server (the one in DISPLAY, or an Xvfb started for the test, as on
// CI) and programs started without a shell.

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace nr::testing {

// Starts a program without a shell, with extraEnv ahead of this process's environment; returns
// its pid or -1. The file actions, when given, are carried out in the child before it starts.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            const posix_spawn_file_actions_t* actions = nullptr);
// Waits for it; its exit status, or -1 when it did not exit normally.
int WaitExit(pid_t pid);

class XServer
{
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    // ":91" and so on; empty when there is none and Xvfb could not be started.
    const std::string& Display() const { return display_; }

private:
    std::string display_;
    pid_t pid_ = -1;
};

}  // namespace nr::testing
