#pragma once
// Recorded runs: the seed, the scene, the frame time and every input event by frame, written as
// JSON lines, then played back through the same scripted-input path the bot uses. With the same
// seed, fixed frame time and input the engine runs the same frames, so a replay ends on the same
// points, status and frame count; the record keeps those to check against.
//
// A record file is outside input: reading it checks every line and refuses the file, with the
// line and the reason, at the first thing it does not expect.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

union SDL_Event;

namespace nr {

class Engine;
class Input;

enum class RecordedKind : uint8_t
{
    Button,
    Key,
    PointerDown,
    PointerMove,
    PointerUp,
    PadButton,
    PadAxis,
    // The app went to the background or lost focus (down), or came back; it pauses a run.
    AppPause
};

struct RecordedEvent
{
    uint64_t frame = 0;  // applied at the start of this frame (frames completed before it)
    RecordedKind kind = RecordedKind::Button;
    bool down = false;
    int32_t code = 0;  // button: index in RecordableButtons(); key code; pad button or axis
    int64_t pointer = 0;
    Vec2 position{0};  // window pixels, origin top left
    float value = 0;   // pad axis, in [-1, 1]
};

struct RecordHeader
{
    std::string scene;
    uint64_t seed = 0;
    double frameTime = 1.0 / 60.0;
    // Frames uneven by this much (app/uneven_frames.h), drawn from the seed; 0: all alike.
    double frameJitter = 0;
    // Pointer positions and the interface layout depend on the window size.
    int windowWidth = 1280;
    int windowHeight = 720;
    // The build and assets fingerprint it was made with (app/record_build.h); "" in records
    // that predate them, which still replay here.
    std::string build;
    std::string assets;
};

// How the recorded run ended; a replay must end the same way.
struct RecordOutcome
{
    bool present = false;
    uint64_t frames = 0;
    double points = 0;
    std::string status;  // "" when the scene had no run
    int32_t lives = 0;
    // Sixteen hex digits over every active object's transform and the points: a replay that
    // drifts shows here even when the score agrees. "" in records that predate it.
    std::string stateHash;
};

// The hash of the run as it stands: transforms of the active objects in tree order, then the
// points. The same frames of the same run give the same text.
std::string RunStateHash(Engine& engine, double points);

// The end of the run as it stands, as a record keeps it.
RecordOutcome CurrentOutcome(Engine& engine);

struct Recording
{
    RecordHeader header;
    std::vector<RecordedEvent> events;  // in frame order
    RecordOutcome outcome;
};

// The virtual buttons a record can name; events store the index.
std::span<const std::string_view> RecordableButtons();
int RecordableButtonIndex(std::string_view name);

// Limits of what a record file may hold.
inline constexpr size_t kMaxRecordBytes = 64u << 20;
inline constexpr size_t kMaxRecordLine = 1024;
inline constexpr uint64_t kMaxRecordFrames = 100'000'000;
inline constexpr size_t kMaxSceneNameLength = 64;

// Scene names are plain words: letters, digits, '_' and '-'. A name from a file never becomes a
// path outside the scenes folder.
bool IsPlainSceneName(std::string_view name);

// Streams events to a file as they happen, so a run that dies midway still leaves its input.
class RecordWriter
{
public:
    RecordWriter() = default;
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    bool Open(const std::string& path, const RecordHeader& header, std::string& error);
    bool IsOpen() const { return file_ != nullptr; }
    void Write(const RecordedEvent& event);
    // Writes the outcome line and closes; false when anything failed to reach the disk.
    bool Finish(const RecordOutcome& outcome, std::string& error);

private:
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

// Parses and checks a whole record file. False with the reason (file:line: what) otherwise.
bool ReadRecording(const std::string& path, Recording& out, std::string& error);
bool ParseRecording(std::string_view text, Recording& out, std::string& error);

// Where every scripted event goes: into the input module, and into the record when one is open.
class InputFeed
{
public:
    explicit InputFeed(Engine& engine);

    void SetWriter(RecordWriter* writer) { writer_ = writer; }
    // Button events by the names of RecordableButtons().
    void Button(std::string_view name, bool down);
    // Scripts one event for the coming frame (the event's frame is set to it).
    void Apply(RecordedEvent event);

    uint64_t Frame() const;

private:
    Engine& engine_;
    RecordWriter* writer_ = nullptr;
};

// Records device input (keys, mouse, touches, pads) of a windowed run as it reaches SDL's queue;
// those events reach the game through the platform pump, so they are only written down here.
// Focus loss and going to the background are written as the game hears them.
class DeviceRecorder
{
public:
    DeviceRecorder(Engine& engine, RecordWriter& writer);
    ~DeviceRecorder();
    DeviceRecorder(const DeviceRecorder&) = delete;
    DeviceRecorder& operator=(const DeviceRecorder&) = delete;

private:
    static int Watch(void* self, SDL_Event* event);
    void Record(const SDL_Event& event);

    Engine& engine_;
    RecordWriter& writer_;
    uint32_t pauseSubscription_ = 0;
};

// Hands a recording's events to the feed frame by frame.
class Replayer
{
public:
    explicit Replayer(const Recording& recording) : recording_(recording) {}
    // Scripts the events of the coming frame.
    void Feed(InputFeed& feed);
    bool Done() const { return next_ >= recording_.events.size(); }

private:
    const Recording& recording_;
    size_t next_ = 0;
};

// Compares a replay's end with the recorded one; "" when they agree, else what differs.
std::string CompareOutcome(const RecordOutcome& recorded, const RecordOutcome& replayed);

}  // namespace nr
