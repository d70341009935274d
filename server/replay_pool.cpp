/*
 * Replays each record in a child process, with a fixed set of worker threads taking jobs from one
 * bounded queue. Submit queues a record and returns a future; a worker takes the job, Run spawns
 * the program, Exchange passes record and answer through pipes under a deadline, and
 * ParseReplayAnswer turns the text into the future's result. The child writes that text with
 * OutcomeJson or ReplayErrorJson, so their keys and the parser must change together. The mutex
 * guards the queue and the stopping flag.
 */
#include "server/replay_pool.h"

#include <fmt/format.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <cerrno>
#include <chrono>
#include <nlohmann/json.hpp>

extern char** environ;

namespace nr {

namespace {

using Clock = std::chrono::steady_clock;

// The replay's answer is one short line; anything longer is not an answer.
constexpr size_t kMaxAnswerBytes = 4096;

// fd[0] is the read end and fd[1] the write end. An end closed early becomes -1, so the destructor
// does not close a number that may since belong to another file.
struct Pipe
{
    int fd[2] = {-1, -1};
    ~Pipe()
    {
        for (int f : fd)
            if (f >= 0) close(f);
    }
    bool Open() { return pipe2(fd, O_CLOEXEC) == 0; }
    void Close(int end)
    {
        if (fd[end] >= 0) close(fd[end]);
        fd[end] = -1;
    }
};

// Kills and reaps the process on every way out of Run, so no timeout leaves a replay running or a
// zombie behind. Until waitpid the pid cannot be reused, so killing a child that has already
// exited is harmless.
struct Child
{
    pid_t pid = -1;
    ~Child()
    {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
};

// Feeds the record in and reads the answer out, both without blocking, until the child closes
// its output or the time is up.
bool Exchange(Pipe& toChild, int out, std::string_view record, Clock::time_point deadline,
              std::string& answer)
{
    const int in = toChild.fd[1];
    // A blocking write of a large record could hang past the deadline if the child stopped
    // reading.
    fcntl(in, F_SETFL, O_NONBLOCK);
    size_t written = 0;
    char buf[1024];
    while (true) {
        // Worked out anew each turn, so interrupted or partial polls do not stretch the limit.
        // Less than a millisecond left rounds to 0 and counts as time up.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd fds[2] = {{out, POLLIN, 0}, {in, POLLOUT, 0}};
        // After the record is sent, `in` still holds the closed descriptor's number; this flag
        // keeps it out of poll and write.
        const bool feeding = toChild.fd[1] >= 0;
        const int n = poll(fds, feeding ? 2 : 1, static_cast<int>(left.count()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (feeding && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t w = write(in, record.data() + written, record.size() - written);
            if (w > 0) written += static_cast<size_t>(w);
            // A full pipe (EAGAIN) is retried next turn. Other errors end the feeding only, since
            // an answer may still come.
            if (w < 0 && errno != EAGAIN) written = record.size();  // it stopped reading
            // Closing is what tells the child the record is complete. An empty record gets here
            // too, after a write of 0 bytes.
            if (written == record.size()) toChild.Close(1);         // the end of the record
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t r = read(out, buf, sizeof(buf));
            // True means that reading is over, not that the answer is good; ParseReplayAnswer
            // judges that.
            if (r <= 0) return true;
            if (answer.size() + static_cast<size_t>(r) > kMaxAnswerBytes) return true;
            answer.append(buf, static_cast<size_t>(r));
        }
    }
}

ReplayResult Failed(std::string why)
{
    ReplayResult r;
    r.error = std::move(why);
    return r;
}

}  // namespace

std::string OutcomeJson(const RecordOutcome& o)
{
    nlohmann::json j = {{"frames", o.frames},
                        {"points", o.points},
                        {"status", o.status},
                        {"lives", o.lives},
                        {"hash", o.stateHash}};
    return j.dump();
}

std::string ReplayErrorJson(const std::string& error)
{
    return nlohmann::json{{"error", error}}.dump();
}

ReplayResult ParseReplayAnswer(const std::string& text)
{
    ReplayResult r;
    // Text that is not JSON, such as the empty output of a replay that crashed, parses to a
    // discarded value, which is not an object.
    const auto j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) return Failed("the replay gave no answer");
    if (j.contains("error")) return Failed(j.value("error", std::string("unknown")));
    try {
        r.outcome.present = true;
        r.outcome.frames = j.at("frames").get<uint64_t>();
        r.outcome.points = j.at("points").get<double>();
        r.outcome.status = j.at("status").get<std::string>();
        r.outcome.lives = j.at("lives").get<int32_t>();
        r.outcome.stateHash = j.at("hash").get<std::string>();
        // Set last. A missing key or wrong type throws before this, and the catch replaces the
        // half-filled result.
        r.ran = true;
    } catch (const nlohmann::json::exception&) {
        r = Failed("the replay's answer does not read");
    }
    return r;
}

ReplayPool::ReplayPool(ReplayPoolDef def) : def_(std::move(def))
{
    // A setting of 0 or less still starts one worker.
    for (int i = 0; i < std::max(1, def_.workers); ++i)
        workers_.emplace_back([this] { Work(); });
}

ReplayPool::~ReplayPool()
{
    {
        // Changed under the lock so that a worker about to sleep cannot miss the wake-up. The
        // joins then wait for replays already running.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

std::optional<std::future<ReplayResult>> ReplayPool::Submit(std::string record,
                                                            double timeLimitSeconds)
{
    std::lock_guard lock(mutex_);
    // Counts waiting jobs only: a limit of 64 with 8 workers allows 64 queued besides 8 running.
    if (queue_.size() >= def_.queueLimit) return std::nullopt;
    Job& job = queue_.emplace_back();
    job.record = std::move(record);
    job.timeLimit = timeLimitSeconds;
    // Taken while the lock is held; afterwards a worker may move the job out and the reference
    // would dangle.
    std::future<ReplayResult> result = job.result.get_future();
    wake_.notify_one();
    return result;
}

size_t ReplayPool::Queued() const
{
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void ReplayPool::Work()
{
    // A replay that stops reading its record gives a write error here, not a SIGPIPE that would
    // end the whole process.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Tested before the queue, so jobs still waiting at shutdown are not started.
            if (stopping_) break;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs without the lock, so replays go in parallel and Submit is not held up.
        job.result.set_value(Run(job));
    }
    // Whoever still waits hears that no replay will come.
    std::lock_guard lock(mutex_);
    for (Job& job : queue_)
        job.result.set_value(Failed("the server is stopping"));
    // The first worker to leave answers all the waiting jobs; emptying the queue keeps the next
    // from setting a promise twice.
    queue_.clear();
}

ReplayResult ReplayPool::Run(const Job& job) const
{
    Pipe in, out;
    if (!in.Open() || !out.Open()) return Failed("the server cannot start a replay");
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, in.fd[0], 0);
    posix_spawn_file_actions_adddup2(&files, out.fd[1], 1);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    // Nothing else of the server's (its listening socket, its database) reaches the replay.
    posix_spawn_file_actions_addclosefrom_np(&files, 3);
    // The server's blocked and ignored signals are its own; a replay starts with the defaults.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // Without these flags the mask and defaults set above would be ignored.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<std::string> args = {def_.program, "replay", "--assets", def_.assetsDir};
    // These pointers lead into the strings of args, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    Child child;
    const int spawned =
        posix_spawn(&child.pid, def_.program.c_str(), &files, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    // The pid is unspecified after a failed spawn, so it is reset before Child's destructor could
    // signal it.
    if (spawned != 0) return (child.pid = -1), Failed("the replay did not start");
    // The child's ends must be closed here: while this process held the output's write end,
    // reading would never reach the end.
    in.Close(0);
    out.Close(1);

    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(job.timeLimit));
    std::string answer;
    // On a timeout the partial answer is dropped, and returning destroys child, which kills the
    // replay.
    if (!Exchange(in, out.fd[0], job.record, deadline, answer))
        return Failed(
            fmt::format("the replay took longer than its limit of {:.0f} s", job.timeLimit));
    return ParseReplayAnswer(answer);
}

}  // namespace nr
