/*
 * Starts child programs through posix_spawnp and uses that to give tests an X display. An XServer
 * adopts the display the environment names, or else launches Xvfb on an unused number and ends it
 * on destruction. A pid from Spawn should go to WaitExit, since an ended child stays a zombie
 * until it is waited for.
 */
#include "tests/support/x_server.h"

#include <fmt/format.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace nr::testing {

namespace fs = std::filesystem;

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv)
{
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStore(extraEnv);
    for (char** e = environ; *e; ++e)
        envStore.emplace_back(*e);
    // Pointers are taken only once envStore is full, because growing it could move the strings.
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

int WaitExit(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child killed by a signal gives -1, just like a failed wait.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

XServer::XServer()
{
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
        display_ = d;
        return;
    }
    for (int n = 91; n < 120 && display_.empty(); ++n) {
        const std::string socket = fmt::format("/tmp/.X11-unix/X{}", n);
        const std::string name = fmt::format(":{}", n);
        // An existing socket marks the number as taken: with X91 present, :92 is tried next.
        if (fs::exists(socket)) continue;
        pid_ = Spawn({"Xvfb", name, "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, {});
        if (pid_ < 0) return;
        // Waits at most 100 times 50 ms, five seconds, for the socket to appear.
        for (int i = 0; i < 100 && !fs::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (fs::exists(socket)) display_ = name;
    }
}

XServer::~XServer()
{
    // The check matters because kill with -1 would signal every process it is allowed to.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        WaitExit(pid_);
    }
}

}  // namespace nr::testing
