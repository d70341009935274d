/*
 * Writes a run's header, input events and outcome as JSON lines, reads them back under strict
 * checks and plays them into the engine again. Scripted input goes through InputFeed::Apply, which
 * stamps the current frame, drives the engine and passes the event to an attached RecordWriter;
 * DeviceRecorder writes down real device input. For a replay, ParseRecording fills a Recording,
 * Replayer hands its due events to the feed frame by frame, and CompareOutcome sets the new end
 * against the recorded one. A writer needs Open first and Finish last, because the parser refuses
 * a record without an end line.
 */
#include "app/replay.h"

#include <SDL.h>
#include <fmt/format.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

#include "app/fnv1a.h"
#include "app/uneven_frames.h"
#include "core/game_manager.h"
#include "core/ghost_run.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/io/file_read.h"

namespace nr {

namespace {

// Files hold the name and events in memory hold the index, so renaming an entry makes older
// records unreadable while reordering does not. Write puts the names between quotes unescaped, so
// they must stay free of quotes and backslashes, and ReadEvent takes at most 32 bytes.
constexpr std::array<std::string_view, 7> kButtons = {"MainAction", "Left",   "Right", "Up",
                                                      "Down",       "Submit", "Cancel"};
// ReadHeader accepts this one number, so raising it makes every record written before unreadable
// unless the reader learns both.
constexpr int kRecordVersion = 1;
// Pointer ids and positions a real device can give, with room to spare.
constexpr int64_t kMaxPointerId = int64_t(1) << 53;
constexpr double kMaxCoordinate = 1e6;

// Meant for the three pointer kinds: any other kind would come out as "up". ReadEvent matches the
// same three words.
std::string_view PhaseName(RecordedKind kind)
{
    switch (kind) {
        case RecordedKind::PointerDown:
            return "down";
        case RecordedKind::PointerMove:
            return "move";
        default:
            return "up";
    }
}

}  // namespace

std::span<const std::string_view> RecordableButtons()
{
    return kButtons;
}

// An exact, case-sensitive match; -1 for an unknown name, which callers must check before using
// the result as an index into kButtons.
int RecordableButtonIndex(std::string_view name)
{
    for (size_t i = 0; i < kButtons.size(); ++i)
        if (kButtons[i] == name) return static_cast<int>(i);
    return -1;
}

// Length counts bytes, from 1 to kMaxSceneNameLength. Dots and slashes are not in the set, so
// "../x" fails at its first character.
bool IsPlainSceneName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxSceneNameLength) return false;
    for (const char c : name) {
        // Explicit ranges instead of isalnum, whose answer depends on the locale and which is
        // undefined for negative char values such as UTF-8 bytes.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

// ============================================================================
// Writing
// ============================================================================

RecordWriter::~RecordWriter()
{
    // Reached with an open file when Finish was not called: the events are kept, but there is no
    // end line, so ParseRecording reports the recording as cut short.
    if (file_) std::fclose(file_);
}

// False only when the file cannot be opened. A header that fails to write is remembered in failed_
// and comes out in Finish, so a true result does not yet mean that anything is on the disk.
bool RecordWriter::Open(const std::string& path, const RecordHeader& header, std::string& error)
{
    std::string why;
    file_ = OpenRegularFileForWriting(path, why);
    if (!file_) {
        error = fmt::format("cannot write the record file {}", why);
        return false;
    }
    nlohmann::json h;
    h["record"] = "ninerun";
    h["version"] = kRecordVersion;
    h["scene"] = header.scene;
    h["seed"] = header.seed;
    // The JSON library prints a double with enough digits to read back the same bits, so a replay
    // steps by exactly the recorded frame time.
    h["frameTime"] = header.frameTime;
    // Optional fields are left out when unset; ReadHeader then keeps the defaults of RecordHeader,
    // here 0 for even frames.
    if (header.frameJitter > 0) h["frameJitter"] = header.frameJitter;
    h["window"] = {header.windowWidth, header.windowHeight};
    if (!header.build.empty()) h["build"] = header.build;
    if (!header.assets.empty()) h["assets"] = header.assets;
    const std::string line = h.dump() + "\n";
    failed_ = std::fputs(line.c_str(), file_) < 0;
    return true;
}

// Does nothing before Open or after Finish. For a Button event the code must be a valid index into
// kButtons, as it is used unchecked here.
void RecordWriter::Write(const RecordedEvent& e)
{
    if (!file_) return;
    // Formatted on the stack: recording adds no allocation to the frame.
    std::array<char, 256> buf;
    fmt::format_to_n_result<char*> r{};
    switch (e.kind) {
        case RecordedKind::Button:
            r = fmt::format_to_n(buf.data(), buf.size(),
                                 "{{\"f\":{},\"button\":\"{}\",\"down\":{}}}\n", e.frame,
                                 kButtons[static_cast<size_t>(e.code)], e.down);
            break;
        case RecordedKind::Key:
            r = fmt::format_to_n(buf.data(), buf.size(), "{{\"f\":{},\"key\":{},\"down\":{}}}\n",
                                 e.frame, e.code, e.down);
            break;
        case RecordedKind::PointerDown:
        case RecordedKind::PointerMove:
        case RecordedKind::PointerUp:
            // fmt prints a float with the fewest digits that still identify it, so positions keep
            // their precision through the text.
            r = fmt::format_to_n(buf.data(), buf.size(),
                                 "{{\"f\":{},\"pointer\":{},\"phase\":\"{}\",\"x\":{},\"y\":{}}}\n",
                                 e.frame, e.pointer, PhaseName(e.kind), e.position.x, e.position.y);
            break;
        case RecordedKind::PadButton:
            r = fmt::format_to_n(buf.data(), buf.size(),
                                 "{{\"f\":{},\"padButton\":{},\"down\":{}}}\n", e.frame, e.code,
                                 e.down);
            break;
        case RecordedKind::PadAxis:
            r = fmt::format_to_n(buf.data(), buf.size(),
                                 "{{\"f\":{},\"padAxis\":{},\"value\":{}}}\n", e.frame, e.code,
                                 e.value);
            break;
        case RecordedKind::AppPause:
            r = fmt::format_to_n(buf.data(), buf.size(), "{{\"f\":{},\"appPause\":{}}}\n", e.frame,
                                 e.down);
            break;
    }
    // format_to_n reports the full length the text would have had, which can exceed the buffer;
    // without the minimum, fwrite would read past its end.
    const size_t n = std::min(r.size, buf.size());
    if (std::fwrite(buf.data(), 1, n, file_) != n) failed_ = true;
}

// With no open file this succeeds and leaves the error alone, so a run without a record can call
// it too. Any failure since Open, the header included, makes it return false.
bool RecordWriter::Finish(const RecordOutcome& outcome, std::string& error)
{
    if (!file_) return true;
    nlohmann::json end;
    end["end"] = true;
    end["frames"] = outcome.frames;
    end["points"] = outcome.points;
    end["status"] = outcome.status;
    end["lives"] = outcome.lives;
    if (!outcome.stateHash.empty()) end["hash"] = outcome.stateHash;
    const std::string line = end.dump() + "\n";
    if (std::fputs(line.c_str(), file_) < 0) failed_ = true;
    // stdio buffers its output, so a full disk may show up only when closing flushes the rest; the
    // result of fclose counts as much as that of each write.
    if (std::fclose(file_) != 0) failed_ = true;
    // Keeps the destructor from closing the file twice and turns later writes into no-ops.
    file_ = nullptr;
    if (failed_) error = "the record file could not be written completely";
    return !failed_;
}

// ============================================================================
// Reading: every line is checked; the first surprise refuses the whole file
// ============================================================================

namespace {

using Json = nlohmann::json;

// Typed access to the fields of one JSON line. Each reader returns false with the reason in error,
// so calls chain with || and stop at the first failure. An out value may already be overwritten
// when its range check fails, so it counts only after true. Both members are references and must
// outlive the reader.
struct LineReader
{
    const Json& j;
    std::string& error;

    // Returns false so that a caller can set the reason and leave in one statement.
    bool Fail(std::string what)
    {
        error = std::move(what);
        return false;
    }
    // Only these keys, each once (the parser keeps the last of duplicates, so count them).
    bool OnlyKeys(std::initializer_list<std::string_view> keys)
    {
        for (const auto& [k, v] : j.items()) {
            bool known = false;
            for (const auto key : keys)
                known = known || k == key;
            // The name comes from the file and can be nearly as long as a line, so the message
            // shows at most 32 bytes of it.
            if (!known) return Fail(fmt::format("unexpected field '{}'", k.substr(0, 32)));
        }
        return true;
    }
    bool Unsigned(const char* key, uint64_t max, uint64_t& out)
    {
        const auto it = j.find(key);
        if (it == j.end()) return Fail(fmt::format("missing '{}'", key));
        // The sign is checked before the conversion: -1 read as uint64_t would become the largest
        // value and pass for a field such as the seed, whose maximum is the whole range. Fractions
        // and forms like 1e3 parse as floating point and are refused.
        if (!it->is_number_unsigned() && !(it->is_number_integer() && it->get<int64_t>() >= 0))
            return Fail(fmt::format("'{}' must be a whole number from 0 to {}", key, max));
        out = it->get<uint64_t>();
        if (out > max)
            return Fail(fmt::format("'{}' must be a whole number from 0 to {}", key, max));
        return true;
    }
    bool Integer(const char* key, int64_t min, int64_t max, int64_t& out)
    {
        const auto it = j.find(key);
        if (it == j.end()) return Fail(fmt::format("missing '{}'", key));
        // Values above the signed range must be caught while still unsigned: 18446744073709551615
        // would turn into -1 as int64_t and pass where min is negative, as it is for "key". max
        // must not be negative, since it is cast to unsigned here.
        if (!it->is_number_integer() ||
            (it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(max)))
            return Fail(fmt::format("'{}' must be a whole number from {} to {}", key, min, max));
        out = it->get<int64_t>();
        if (out < min || out > max)
            return Fail(fmt::format("'{}' must be a whole number from {} to {}", key, min, max));
        return true;
    }
    bool Number(const char* key, double min, double max, double& out)
    {
        const auto it = j.find(key);
        if (it == j.end()) return Fail(fmt::format("missing '{}'", key));
        if (!it->is_number()) return Fail(fmt::format("'{}' must be a number", key));
        out = it->get<double>();
        // Comparisons with NaN are false, so the range check alone would let one through.
        if (!std::isfinite(out) || out < min || out > max)
            return Fail(fmt::format("'{}' must be a number from {} to {}", key, min, max));
        return true;
    }
    bool Bool(const char* key, bool& out)
    {
        const auto it = j.find(key);
        if (it == j.end() || !it->is_boolean())
            return Fail(fmt::format("'{}' must be true or false", key));
        out = it->get<bool>();
        return true;
    }
    bool String(const char* key, size_t maxLength, std::string& out)
    {
        const auto it = j.find(key);
        if (it == j.end() || !it->is_string()) return Fail(fmt::format("'{}' must be a text", key));
        out = it->get<std::string>();
        if (out.size() > maxLength) return Fail(fmt::format("'{}' is too long", key));
        return true;
    }
};

// Fills h field by field, so after a failure it may be half filled. Unknown fields are refused
// first; the tag and version come before the rest, so a foreign or newer file is named as such.
bool ReadHeader(const Json& j, RecordHeader& h, std::string& error)
{
    LineReader r{j, error};
    if (!r.OnlyKeys({"record", "version", "scene", "seed", "frameTime", "frameJitter", "window",
                     "build", "assets"}))
        return false;
    std::string tag;
    if (!r.String("record", 16, tag)) return false;
    if (tag != "ninerun") return r.Fail("not a ninerun record");
    int64_t version = 0;
    // The range is wider than the one accepted version, so a record of version 2 gets the message
    // about unknown versions below and not one about a number out of range.
    if (!r.Integer("version", 0, 1000, version)) return false;
    if (version != kRecordVersion)
        return r.Fail(fmt::format("record version {} is not known (this build reads {})", version,
                                  kRecordVersion));
    if (!r.String("scene", kMaxSceneNameLength, h.scene)) return false;
    if (!IsPlainSceneName(h.scene))
        return r.Fail("'scene' must be a scene name (letters, digits, '_' and '-')");
    if (!r.Unsigned("seed", std::numeric_limits<uint64_t>::max(), h.seed)) return false;
    // Frames longer than the engine's clamp would not replay the same.
    if (!r.Number("frameTime", 1e-4, 1.0 / 3.0, h.frameTime)) return false;
    if (j.contains("frameJitter") &&
        !r.Number("frameJitter", 0, UnevenFrames::kMaxJitter, h.frameJitter))
        return false;
    if (j.contains("build") && !r.String("build", 64, h.build)) return false;
    if (j.contains("assets") && !r.String("assets", 16, h.assets)) return false;
    const auto window = j.find("window");
    // An early success, so the window has to stay the last field read: a check placed after this
    // block would be skipped for headers without one.
    if (window == j.end()) return true;  // the default size
    const bool pair = window->is_array() && window->size() == 2 &&
                      (*window)[0].is_number_integer() && (*window)[1].is_number_integer();
    if (!pair) return r.Fail("'window' must be [width, height]");
    // An unsigned value too large for int64_t turns negative here and fails the lower bound below,
    // so nothing outside 16 to 16384 reaches the casts to int.
    const int64_t w = (*window)[0].get<int64_t>(), hgt = (*window)[1].get<int64_t>();
    if (w < 16 || hgt < 16 || w > 16384 || hgt > 16384)
        return r.Fail("'window' must be from 16 to 16384 pixels each way");
    h.windowWidth = static_cast<int>(w);
    h.windowHeight = static_cast<int>(hgt);
    return true;
}

// Sets present as its last step, so an end line that fails a check does not count as an outcome.
bool ReadEnd(const Json& j, RecordOutcome& o, std::string& error)
{
    LineReader r{j, error};
    if (!r.OnlyKeys({"end", "frames", "points", "status", "lives", "hash"})) return false;
    bool end = false;
    if (!r.Bool("end", end)) return false;
    if (!end) return r.Fail("'end' must be true");
    int64_t lives = 0;
    if (!r.Unsigned("frames", kMaxRecordFrames, o.frames) ||
        !r.Number("points", -1e12, 1e12, o.points) || !r.String("status", 32, o.status) ||
        !r.Integer("lives", -1'000'000, 1'000'000, lives))
        return false;
    o.lives = static_cast<int32_t>(lives);
    if (j.contains("hash")) {
        if (!r.String("hash", 16, o.stateHash)) return false;
        // String only limits the length, so a shorter hash needs this test. Capitals are refused
        // because RunStateHash prints lower case and CompareOutcome compares the text.
        const bool hex = o.stateHash.size() == 16 &&
                         o.stateHash.find_first_not_of("0123456789abcdef") == std::string::npos;
        if (!hex) return r.Fail("'hash' must be sixteen hex digits");
    }
    o.present = true;
    return true;
}

// The first kind of key found decides the event, and OnlyKeys then refuses a line that mixes two:
// one with both "button" and "key" fails on the unexpected field 'key'.
bool ReadEvent(const Json& j, RecordedEvent& e, std::string& error)
{
    LineReader r{j, error};
    if (!r.Unsigned("f", kMaxRecordFrames, e.frame)) return false;
    int64_t code = 0;
    if (j.contains("button")) {
        std::string name;
        if (!r.OnlyKeys({"f", "button", "down"}) || !r.String("button", 32, name) ||
            !r.Bool("down", e.down))
            return false;
        e.kind = RecordedKind::Button;
        e.code = RecordableButtonIndex(name);
        // This check is what lets Apply and Write index kButtons without looking again.
        if (e.code < 0) return r.Fail(fmt::format("'{}' is no virtual button", name));
        return true;
    }
    if (j.contains("key")) {
        if (!r.OnlyKeys({"f", "key", "down"}) ||
            !r.Integer("key", std::numeric_limits<int32_t>::min(),
                       std::numeric_limits<int32_t>::max(), code) ||
            !r.Bool("down", e.down))
            return false;
        e.kind = RecordedKind::Key;
        e.code = static_cast<int32_t>(code);
        return true;
    }
    if (j.contains("pointer")) {
        std::string phase;
        double x = 0, y = 0;
        if (!r.OnlyKeys({"f", "pointer", "phase", "x", "y"}) ||
            !r.Integer("pointer", 0, kMaxPointerId, e.pointer) || !r.String("phase", 8, phase) ||
            !r.Number("x", -kMaxCoordinate, kMaxCoordinate, x) ||
            !r.Number("y", -kMaxCoordinate, kMaxCoordinate, y))
            return false;
        if (phase == "down")
            e.kind = RecordedKind::PointerDown;
        else if (phase == "move")
            e.kind = RecordedKind::PointerMove;
        else if (phase == "up")
            e.kind = RecordedKind::PointerUp;
        else
            return r.Fail("'phase' must be \"down\", \"move\" or \"up\"");
        // The coordinate limit of a million either way keeps both values well inside the range of
        // float.
        e.position = {static_cast<float>(x), static_cast<float>(y)};
        return true;
    }
    if (j.contains("padButton")) {
        if (!r.OnlyKeys({"f", "padButton", "down"}) ||
            !r.Integer("padButton", 0, SDL_CONTROLLER_BUTTON_MAX - 1, code) ||
            !r.Bool("down", e.down))
            return false;
        e.kind = RecordedKind::PadButton;
        e.code = static_cast<int32_t>(code);
        return true;
    }
    if (j.contains("padAxis")) {
        double value = 0;
        if (!r.OnlyKeys({"f", "padAxis", "value"}) ||
            !r.Integer("padAxis", 0, SDL_CONTROLLER_AXIS_MAX - 1, code) ||
            !r.Number("value", -1, 1, value))
            return false;
        e.kind = RecordedKind::PadAxis;
        e.code = static_cast<int32_t>(code);
        e.value = static_cast<float>(value);
        return true;
    }
    if (j.contains("appPause")) {
        if (!r.OnlyKeys({"f", "appPause"}) || !r.Bool("appPause", e.down)) return false;
        e.kind = RecordedKind::AppPause;
        return true;
    }
    return r.Fail(
        "an event needs one of 'button', 'key', 'pointer', 'padButton', 'padAxis', 'appPause'");
}

}  // namespace

// Takes the first non-blank line as the header, then events until the end line. out is cleared at
// the start and may hold a partial recording after a failure, so use it only when this returns
// true.
bool ParseRecording(std::string_view text, Recording& out, std::string& error)
{
    out = Recording{};
    if (text.size() > kMaxRecordBytes)
        return (error = fmt::format("larger than {} bytes", kMaxRecordBytes)), false;
    size_t lineNumber = 0;
    bool haveHeader = false;
    uint64_t lastFrame = 0;
    auto fail = [&](std::string_view what) {
        error = fmt::format("line {}: {}", lineNumber, what);
        return false;
    };
    while (!text.empty()) {
        // Blank lines are counted too, so the number in a message matches what a text editor
        // shows.
        ++lineNumber;
        const size_t cut = text.find('\n');
        std::string_view line = text.substr(0, cut);
        // When the last line has no newline, cut is npos: the line takes all that is left and the
        // text becomes empty, which ends the loop.
        text = cut == std::string_view::npos ? std::string_view{} : text.substr(cut + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        // Checked before parsing, which bounds the work and the nesting depth that one line can
        // cause.
        if (line.size() > kMaxRecordLine) return fail("line too long");
        if (out.outcome.present) return fail("nothing may follow the end line");
        const Json j = Json::parse(line, nullptr, /*allow_exceptions=*/false);
        if (j.is_discarded()) return fail("not valid JSON");
        if (!j.is_object()) return fail("each line must be a JSON object");
        std::string why;
        if (!haveHeader) {
            if (!ReadHeader(j, out.header, why)) return fail(why);
            haveHeader = true;
            continue;
        }
        if (j.contains("end")) {
            if (!ReadEnd(j, out.outcome, why)) return fail(why);
            // Looking at the last event is enough, as the order was checked on the way. An event
            // on the final count itself passes: with 600 frames, f 600 is accepted and f 601
            // refused.
            if (!out.events.empty() && out.events.back().frame > out.outcome.frames)
                return fail("an event comes after the last frame");
            continue;
        }
        RecordedEvent e;
        if (!ReadEvent(j, e, why)) return fail(why);
        // Equal frames are fine, and such events keep their order from the file. Replayer stops at
        // the first event that is not yet due, so an earlier frame behind a later one would be
        // applied late.
        if (e.frame < lastFrame) return fail("events must come in frame order");
        lastFrame = e.frame;
        out.events.push_back(e);
    }
    if (!haveHeader) return (error = "empty: no header line"), false;
    if (!out.outcome.present) {
        ++lineNumber;
        return fail("no end line (the recording was cut short)");
    }
    return true;
}

bool ReadRecording(const std::string& path, Recording& out, std::string& error)
{
    std::string text;
    switch (ReadRegularFile(path, kMaxRecordBytes, text, error)) {
        case FileRead::Ok:
            break;
        case FileRead::Missing:
            return (error = fmt::format("{}: cannot be read (no such file)", path)), false;
        case FileRead::Refused:
            return false;
    }
    if (!ParseRecording(text, out, error)) {
        error = fmt::format("{}: {}", path, error);
        return false;
    }
    return true;
}

// ============================================================================
// Feeding input
// ============================================================================

InputFeed::InputFeed(Engine& engine) : engine_(engine) {}

uint64_t InputFeed::Frame() const
{
    return engine_.Time().frameCount;
}

// A name outside the list is dropped silently, neither played nor recorded.
void InputFeed::Button(std::string_view name, bool down)
{
    const int index = RecordableButtonIndex(name);
    if (index < 0) return;
    Apply({.kind = RecordedKind::Button, .down = down, .code = index});
}

// Works on its own copy, so stamping the frame leaves a replayed recording untouched. Without an
// input module nothing is applied or written, not even an app pause.
void InputFeed::Apply(RecordedEvent e)
{
    Input* input = engine_.GetModule<Input>();
    if (!input) return;
    // The record states when the event was really applied; a late one from a replay is written
    // with the current frame, not its old one.
    e.frame = Frame();
    switch (e.kind) {
        case RecordedKind::Button:
            input->ScriptButton(kButtons[static_cast<size_t>(e.code)], e.down);
            break;
        case RecordedKind::Key:
            input->ScriptKey(e.code, e.down);
            break;
        case RecordedKind::PointerDown:
            input->ScriptPointerDown(e.pointer, e.position);
            break;
        case RecordedKind::PointerMove:
            input->ScriptPointerMove(e.pointer, e.position);
            break;
        case RecordedKind::PointerUp:
            input->ScriptPointerUp(e.pointer, e.position);
            break;
        case RecordedKind::PadButton:
            input->ScriptPadButton(static_cast<SDL_GameControllerButton>(e.code), e.down);
            break;
        case RecordedKind::PadAxis:
            input->ScriptPadAxis(static_cast<SDL_GameControllerAxis>(e.code), e.value);
            break;
        case RecordedKind::AppPause:
            engine_.NotifyApplicationPause(e.down);
            break;
    }
    if (writer_) writer_->Write(e);
}

// Call it before each frame runs. With events at 0, 3, 3 and 7, the call at frame 3 applies both
// threes and stops at 7.
void Replayer::Feed(InputFeed& feed)
{
    const uint64_t frame = feed.Frame();
    const auto& events = recording_.events;
    // Compares with <= so that an event whose frame has already passed is still applied; with ==
    // it would block all those behind it.
    while (next_ < events.size() && events[next_].frame <= frame)
        feed.Apply(events[next_++]);
}

// Each difference adds a part with a leading space, such as " lives 3 -> 2;". Points are compared
// exactly, with no tolerance, because a replay should reach the same bits. Whether an outcome is
// present is not compared.
std::string CompareOutcome(const RecordOutcome& recorded, const RecordOutcome& replayed)
{
    std::string diff;
    if (recorded.frames != replayed.frames)
        diff += fmt::format(" frames {} -> {};", recorded.frames, replayed.frames);
    if (recorded.points != replayed.points)
        diff += fmt::format(" points {} -> {};", recorded.points, replayed.points);
    if (recorded.status != replayed.status)
        diff += fmt::format(" status '{}' -> '{}';", recorded.status, replayed.status);
    if (recorded.lives != replayed.lives)
        diff += fmt::format(" lives {} -> {};", recorded.lives, replayed.lives);
    // A record without a hash skips this check, while a replay without one counts as different.
    if (!recorded.stateHash.empty() && recorded.stateHash != replayed.stateHash)
        diff += fmt::format(" scene state {} -> {};", recorded.stateHash, replayed.stateHash);
    return diff;
}

// ============================================================================
// Device input of a windowed run
// ============================================================================

DeviceRecorder::DeviceRecorder(Engine& engine, RecordWriter& writer)
    : engine_(engine), writer_(writer)
{
    // SDL and the engine's pause callback both keep this object's address, so it must stay in
    // place until the destructor has removed them; copying is deleted for that reason too. The
    // engine and the writer must outlive it.
    SDL_AddEventWatch(&DeviceRecorder::Watch, this);
    pauseSubscription_ = engine_.OnApplicationPause([this](bool paused) {
        writer_.Write(
            {.frame = engine_.Time().frameCount, .kind = RecordedKind::AppPause, .down = paused});
    });
}

DeviceRecorder::~DeviceRecorder()
{
    engine_.Unsubscribe(pauseSubscription_);
    // SDL finds a watch by the pair of function and pointer, so both must match those given in the
    // constructor.
    SDL_DelEventWatch(&DeviceRecorder::Watch, this);
}

int DeviceRecorder::Watch(void* self, SDL_Event* event)
{
    // SDL may call watches from other threads; input events come from the main thread's pump.
    if (event) static_cast<DeviceRecorder*>(self)->Record(*event);
    // SDL ignores the result of an event watch, so this cannot hold back an event.
    return 0;
}

// The same filtering the input module applies, so the record holds what the game received.
void DeviceRecorder::Record(const SDL_Event& ev)
{
    RecordedEvent e;
    e.frame = engine_.Time().frameCount;
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat comes from the system while a key is held; just the first press and the
            // release are written.
            if (ev.key.repeat) return;
            e.kind = RecordedKind::Key;
            e.down = ev.type == SDL_KEYDOWN;
            e.code = ev.key.keysym.sym;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL can make mouse events out of touches. The finger events below already cover
            // those, so keeping both would record one touch twice.
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return;
            e.kind = ev.type == SDL_MOUSEBUTTONDOWN ? RecordedKind::PointerDown
                                                    : RecordedKind::PointerUp;
            e.pointer = 0;
            e.position = {static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)};
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return;
            e.kind = RecordedKind::PointerMove;
            e.pointer = 0;
            e.position = {static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)};
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            e.kind = ev.type == SDL_FINGERDOWN ? RecordedKind::PointerDown
                     : ev.type == SDL_FINGERUP ? RecordedKind::PointerUp
                                               : RecordedKind::PointerMove;
            // Pointer 0 is the mouse, so fingers are shifted up by one: finger 0 becomes pointer
            // 1.
            e.pointer = static_cast<int64_t>(ev.tfinger.fingerId) + 1;
            // Finger positions come as fractions of the window, and the record holds pixels: 0.5
            // across a window 1280 wide becomes 640. The configured size serves when SDL does not
            // know the window.
            int w = engine_.config.windowWidth, h = engine_.config.windowHeight;
            if (SDL_Window* window = SDL_GetWindowFromID(ev.tfinger.windowID))
                SDL_GetWindowSize(window, &w, &h);
            e.position = {ev.tfinger.x * static_cast<float>(w),
                          ev.tfinger.y * static_cast<float>(h)};
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            e.kind = RecordedKind::PadButton;
            e.down = ev.type == SDL_CONTROLLERBUTTONDOWN;
            e.code = ev.cbutton.button;
            break;
        case SDL_CONTROLLERAXISMOTION:
            e.kind = RecordedKind::PadAxis;
            e.code = ev.caxis.axis;
            // The axis runs from -32768 to 32767, so full left would give about -1.00003; without
            // the clamp ReadEvent would refuse the record for a value below -1.
            e.value = std::max(-1.0f, static_cast<float>(ev.caxis.value) / 32767.0f);
            break;
        default:
            // Must leave without writing: e still has its default kind and code, which would be
            // recorded as a release of MainAction.
            return;
    }
    writer_.Write(e);
}

}  // namespace nr

// ============================================================================
// The run's state hash
// ============================================================================

namespace nr {

namespace {

// FNV-1a over the bytes of the values, as they are: the same bits in, the same hash out.
struct StateHasher : Fnv1a
{
    void Object(const GameObject& o)
    {
        // Returning here leaves out the whole subtree, as does the tag check below.
        if (!o.ActiveInHierarchy()) return;
        // A best run's ghost comes from the stored preferences, not from this run: it is only
        // looked at, and a replay on other preferences must end the same.
        if (o.CompareTag(GhostRun::kTag)) return;
        const Transform& t = o.transform();
        // Local values are enough, because the active parents are hashed on the way down. Raw
        // bytes make the hash exact: the smallest drift, or -0 in place of 0, changes it.
        Bytes(&t.LocalPosition(), sizeof(Vec3));
        Bytes(&t.LocalRotation(), sizeof(Quat));
        Bytes(&t.LocalScale(), sizeof(Vec3));
        for (const Transform* child : t.Children())
            Object(child->GetGameObject());
    }
};

}  // namespace

// Roots and children are hashed in the order the scene gives them, so the same objects in another
// order give another hash.
std::string RunStateHash(Engine& engine, double points)
{
    StateHasher hasher;
    std::vector<GameObject*> roots;
    engine.GetScene().Roots(roots);
    for (const GameObject* root : roots)
        hasher.Object(*root);
    hasher.Bytes(&points, sizeof(points));
    // Padded with zeros to sixteen digits, as ReadEnd demands: a hash of 0x2a becomes
    // 000000000000002a.
    return fmt::format("{:016x}", hasher.h);
}

RecordOutcome CurrentOutcome(Engine& engine)
{
    RecordOutcome o;
    o.present = true;
    o.frames = engine.Time().frameCount;
    // Without a game manager the defaults stay: no points, an empty status and no lives.
    if (const GameManager* game = GameManager::TryInstance()) {
        o.points = game->Points;
        o.status = ToString(game->Status);
        o.lives = game->CurrentLives;
    }
    // Comes after the points are filled in, because they are part of the hash.
    o.stateHash = RunStateHash(engine, o.points);
    return o;
}

}  // namespace nr
