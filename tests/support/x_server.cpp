#include "tests/support/x_server.h"

#include <fmt/format.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace nr::testing {

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            const posix_spawn_file_actions_t* actions)
{
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStore(extraEnv);
    for (char** e = environ; *e; ++e)
        envStore.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0) return -1;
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
    // Xvfb picks a free display itself and writes its number to the pipe once it accepts
    // clients. Choosing the number here raced with tests started at the same moment: both took
    // the same free number and one ended up on the other's server.
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x720x24",
                  "-nolisten", "tcp"},
                 {}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&ready, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (!number.empty() && c == '\n') display_ = ":" + number;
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
