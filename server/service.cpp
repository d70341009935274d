/*
 * Turns HTTP requests into calls on the board store and the replay pool, and their results into
 * JSON answers. Mount binds the routes; a posted run is parsed, admitted, looked up as a
 * duplicate, replayed and only then stored, while the board queries check the level and read the
 * store. The public methods return an Answer and know nothing of HTTP requests, so Send is where
 * an Answer becomes a response.
 */
#include "server/service.h"

#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/log.h"

namespace nr {

namespace {

// Upper bounds for the `count` a client may ask for; a larger number is cut down to them, not
// refused.
constexpr int kMaxTopCount = 100;
constexpr int kMaxAroundCount = 50;

// 422 is for a well-formed request whose run is turned down; the route passes 400 when the request
// itself cannot be read.
Answer Refused(std::string reason, int httpStatus = 422)
{
    return {httpStatus, {{"status", "refused"}, {"reason", std::move(reason)}}};
}

Answer Unknown(std::string reason)
{
    return {404, {{"status", "unknown"}, {"reason", std::move(reason)}}};
}

// `points` keeps the exact value and `score` is rounded to the nearest whole number, halves away
// from zero: 1234.5 points give a score of 1235.
nlohmann::json EntriesJson(const std::string& level, const std::vector<BoardEntry>& entries)
{
    nlohmann::json list = nlohmann::json::array();
    for (const BoardEntry& e : entries)
        list.push_back({{"rank", e.rank},
                        {"player", e.player},
                        {"points", e.points},
                        {"score", std::llround(e.points)}});
    return {{"level", level}, {"entries", list}};
}

// A count from the query, clamped to [0, max]; `fallback` when absent or not a number.
int CountParam(const httplib::Request& req, int fallback, int max)
{
    if (!req.has_param("count")) return fallback;
    const std::string text = req.get_param_value("count");
    int value = fallback;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number that fits an int. With a fallback of 10, "12abc" stops short
    // of the end and "99999999999" is out of range, so both give 10; "-3" does parse and is
    // clamped to 0 below.
    if (ec != std::errc() || end != text.data() + text.size()) return fallback;
    return std::clamp(value, 0, max);
}

// A reason may quote the record; its control characters never reach the log as such.
std::string OneLine(std::string text)
{
    // The cast keeps bytes from 0x80 up out of the test where char is signed, so UTF-8 letters
    // stay as they are.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return text;
}

void Send(httplib::Response& res, const Answer& answer)
{
    res.status = answer.httpStatus;
    res.set_content(answer.body.dump(), "application/json");
}

// The submission from the request's JSON, or the reason it is not one.
std::string ReadSubmission(const std::string& body, Submission& s)
{
    // With exceptions off, text that is not JSON yields a discarded value, which is not an object
    // either, so one test covers both cases.
    const auto j = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) return "the request is not a JSON object";
    // Fills `out` only when the key is there and holds a string. A later field can still fail
    // after earlier ones were filled, so the submission is usable only when the returned reason is
    // empty.
    const auto text = [&](const char* key, std::string& out) {
        const auto it = j.find(key);
        if (it == j.end() || !it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    };
    if (!text("level", s.level)) return "'level' must be a text";
    if (!text("player", s.player)) return "'player' must be a text";
    if (!text("record", s.record)) return "'record' must be the record file's text";
    const auto points = j.find("points");
    if (points == j.end() || !points->is_number()) return "'points' must be a number";
    s.points = points->get<double>();
    return {};
}

}  // namespace

// The store and the pool are held by reference and must outlive the service.
LeaderboardService::LeaderboardService(ServiceDef def, BoardStore& store, ReplayPool& pool)
    : def_(std::move(def)), store_(store), pool_(pool)
{}

Answer LeaderboardService::Health() const
{
    return {200,
            {{"status", "ok"},
             {"build", def_.rules.build},
             {"assets", def_.rules.assets},
             {"workers", pool_.Workers()},
             {"queued", pool_.Queued()}}};
}

// `player` is whoever the record is booked to, which for a duplicate may not be the one who sent
// it. The rank is looked up afresh on each call, and the field is left out when the store has
// none.
Answer LeaderboardService::Verified(const std::string& level, const std::string& player,
                                    double points, bool duplicate)
{
    nlohmann::json body = {{"status", "verified"},
                           {"level", level},
                           {"player", player},
                           {"points", points},
                           {"duplicate", duplicate}};
    if (const std::optional<int64_t> rank = store_.RankOf(level, player)) body["rank"] = *rank;
    return {200, body};
}

// Blocks the calling thread until the replay is done. The checks that need no replay come first,
// so a refused or already booked record never takes a place in the queue.
Answer LeaderboardService::Submit(const Submission& s)
{
    Admission a = Admit(s, def_.rules);
    if (!a.refusal.empty()) return Refused(a.refusal);
    // A record booked before counts once: the answer is the first booking's.
    if (const std::optional<std::string> owner = store_.PlayerOfRecord(a.recordKey))
        return Verified(s.level, *owner, a.recording.outcome.points, true);

    const double limit = ReplayTimeLimit(a.recording, def_.replaySecondsPerPlayMinute);
    std::optional<std::future<ReplayResult>> pending = pool_.Submit(s.record, limit);
    // No future means the queue was full and nothing was started, so the client may send the same
    // run again later.
    if (!pending)
        return {503, {{"status", "busy"}, {"reason", "too many runs are waiting; try later"}}};
    const ReplayResult replay = pending->get();
    if (!replay.ran) return Refused("the run could not be verified: " + replay.error);
    // Nothing has been stored up to here: a run whose replay differs leaves no trace on the board.
    if (const std::string diff = CompareReplay(a.recording, s.points, replay.outcome);
        !diff.empty())
        return Refused(diff);

    std::string error;
    // Points and frames are taken from the replay, not from the submission.
    const VerifiedRun run{
        s.level,     s.player, replay.outcome.points, replay.outcome.frames, def_.rules.build,
        a.recordKey, s.record};
    // Three results: no value when storing failed, true when the run was booked, false when the
    // record was booked already. The lookup above cannot replace this, since another request may
    // book the same record while this one waits for its replay.
    const std::optional<bool> added = store_.Add(run, error);
    if (!added) return {503, {{"status", "busy"}, {"reason", "the board could not store the run"}}};
    // Two copies replayed at once: the one booked second is the duplicate.
    const std::string owner =
        *added ? s.player : store_.PlayerOfRecord(a.recordKey).value_or(s.player);
    return Verified(s.level, owner, replay.outcome.points, !*added);
}

// The level is checked first, so an unknown level answers 404, while a known one without runs
// gives 200 and an empty list.
Answer LeaderboardService::Top(const std::string& level, int count)
{
    if (std::string why = CheckLevel(def_.rules, level); !why.empty()) return Unknown(why);
    return {200, EntriesJson(level, store_.Top(level, count))};
}

Answer LeaderboardService::Around(const std::string& level, const std::string& player, int count)
{
    if (std::string why = CheckLevel(def_.rules, level); !why.empty()) return Unknown(why);
    const std::vector<BoardEntry> entries = store_.Around(level, player, count);
    if (entries.empty()) return Unknown("the player has no run on this level");
    return {200, EntriesJson(level, entries)};
}

// The handlers keep `this`, so the service must outlive the server's use of them.
void LeaderboardService::Mount(httplib::Server& server)
{
    // The library's own refusals (too large, no such path) answer in JSON too.
    server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            // The library calls this handler for error statuses set by the routes too. A body
            // means Send has already written the answer, and replacing it would lose the reason.
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            const char* reason = res.status == 413   ? "the request is too large"
                                 : res.status == 404 ? "no such endpoint"
                                                     : "the request was not understood";
            res.set_content(nlohmann::json{{"status", "refused"}, {"reason", reason}}.dump(),
                            "application/json");
            return httplib::Server::HandlerResponse::Handled;
        }));
    server.Get("/health",
               [this](const httplib::Request&, httplib::Response& res) { Send(res, Health()); });
    server.Post("/runs", [this](const httplib::Request& req, httplib::Response& res) {
        Submission s;
        // An unreadable request ends here with 400, before the log line below.
        if (const std::string wrong = ReadSubmission(req.body, s); !wrong.empty())
            return Send(res, Refused(wrong, 400));
        const Answer answer = Submit(s);
        // One line per run for whoever keeps the server: what came of it, and why.
        const std::string level = CheckLevel(def_.rules, s.level).empty() ? s.level : "no level";
        // The reason of a refused or busy answer, "again" for a duplicate, and nothing for a run
        // booked now.
        const std::string why =
            answer.body.value("reason", answer.body.value("duplicate", false) ? "again" : "");
        log::Info("run of {}: {} {}", level, answer.body.value("status", ""), OneLine(why));
        Send(res, answer);
    });
    // The pattern limits a level to 64 letters, digits, underscores and hyphens; other paths match
    // no route and end in the 404 of the error handler.
    server.Get(R"(/levels/([A-Za-z0-9_-]{1,64})/top)",
               [this](const httplib::Request& req, httplib::Response& res) {
                   Send(res, Top(req.matches[1], CountParam(req, 10, kMaxTopCount)));
               });
    server.Get(R"(/levels/([A-Za-z0-9_-]{1,64})/around)",
               [this](const httplib::Request& req, httplib::Response& res) {
                   const std::string player = req.get_param_value("player");
                   Send(res, Around(req.matches[1], player, CountParam(req, 5, kMaxAroundCount)));
               });
}

}  // namespace nr
