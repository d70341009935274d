/*
 * Turns sound names into PCM in memory and keeps a copy of the rendered samples on disk. Get and
 * Check both go through Make, which answers from the maps of the current assets folder; on a miss,
 * Load parses the sound's JSON, tries the disk cache and synthesises when that has nothing usable.
 * Reading an AudioClipRef from a scene runs Exists and then Check, so a later Get for that name is
 * a plain map lookup. Disk failures cost only time, since the samples are then rendered again.
 */
#include "engine/audio/audio_clip.h"

#include <fmt/format.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <unistd.h>

#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"
#include "engine/io/json_text.h"

namespace nr {

namespace {
std::string FileOf(std::string_view name)
{
    return fmt::format("{}/{}.json", ClipLibrary::SoundsDir(), name);
}

#ifndef NR_SYNTH_FINGERPRINT
// With this fallback, cache keys vary with the sound file's text alone, so a changed synthesiser
// would still find its earlier samples.
#define NR_SYNTH_FINGERPRINT "unknown"
#endif

// ============================================================================
// Rendered clips on disk
// ============================================================================

std::optional<std::string>& CacheDirOverride()
{
    static std::optional<std::string> dir;
    return dir;
}

// The start value h lets calls be chained: passing one text's hash as the start for the next gives
// a key that depends on both. The multiplication wraps modulo 2^64, as the hash intends.
uint64_t Fnv1a(std::string_view bytes, uint64_t h = 14695981039346656037ull)
{
    for (const char c : bytes) {
        // Without the cast, a byte above 127 would be sign-extended where char is signed and
        // change the upper bits too.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

constexpr char kCacheMagic[8] = {'N', 'R', 'P', 'C', 'M', '1', 0, 0};

// Written and read as raw bytes, so the field order and sizes are the file format: 8 + 8 + 4 + 4 +
// 8 = 32 bytes without padding.
struct CacheHeader
{
    char magic[8];
    uint64_t key;
    int32_t sampleRate;
    int32_t isMusic;
    uint64_t count;
};

// The key is padded to 16 hex digits, so 0x2a gives 000000000000002a.pcm. An empty path means no
// disk cache, and both ReadCached and WriteCached return at once on it.
std::string CachePathFor(uint64_t key)
{
    const std::string dir = ClipLibrary::DiskCacheDir();
    return dir.empty() ? std::string() : fmt::format("{}/{:016x}.pcm", dir, key);
}

// The samples kept for the key; false when there are none or the file does not hold them whole.
bool ReadCached(const std::string& path, uint64_t key, AudioClip& out)
{
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    CacheHeader h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return false;
    // Tested before count sizes the vector, so a garbled count above 2^32 is refused instead of
    // allocated.
    if (std::memcmp(h.magic, kCacheMagic, sizeof kCacheMagic) != 0 || h.key != key ||
        h.sampleRate != kSynthSampleRate || h.count > (uint64_t{1} << 32))
        return false;
    std::vector<int16_t> samples(static_cast<size_t>(h.count));
    const auto bytes = static_cast<std::streamsize>(samples.size() * sizeof(int16_t));
    if (!in.read(reinterpret_cast<char*>(samples.data()), bytes)) return false;
    // Bytes left over mean that the file and its count disagree. Since out is filled only below, a
    // refused file leaves it untouched.
    if (in.peek() != std::char_traits<char>::eof()) return false;
    out.sampleRate = h.sampleRate;
    out.isMusic = h.isMusic != 0;
    out.samples = std::move(samples);
    return true;
}

// Written beside and renamed into place, so a reader in another process never sees half a file.
void WriteCached(const std::string& path, uint64_t key, const AudioClip& clip)
{
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // The process id keeps two processes that render the same sound from writing into one
    // temporary file.
    const std::string part = fmt::format("{}.{}.part", path, static_cast<long>(getpid()));
    {
        // The stream closes at the end of this block, so its buffer is flushed before the rename.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        CacheHeader h{};
        std::memcpy(h.magic, kCacheMagic, sizeof kCacheMagic);
        h.key = key;
        h.sampleRate = clip.sampleRate;
        h.isMusic = clip.isMusic ? 1 : 0;
        h.count = clip.samples.size();
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(clip.samples.data()),
                  static_cast<std::streamsize>(clip.samples.size() * sizeof(int16_t)));
        if (!out) {
            out.close();
            std::filesystem::remove(part, ec);
            return;
        }
    }
    std::filesystem::rename(part, path, ec);
    if (ec) std::filesystem::remove(part, ec);
}
}  // namespace

std::string ClipLibrary::DiskCacheDir()
{
    // An override set to an empty string also counts: it turns the disk cache off and does not
    // fall through to the environment.
    if (const auto& set = CacheDirOverride()) return *set;
    if (const char* d = std::getenv("NINERUN_CACHE_DIR"); d && *d) return d;
    if (const char* d = std::getenv("XDG_CACHE_HOME"); d && *d)
        return std::string(d) + "/ninerun/sounds";
    if (const char* d = std::getenv("HOME"); d && *d)
        return std::string(d) + "/.cache/ninerun/sounds";
    return {};
}

void ClipLibrary::SetDiskCacheDir(std::string dir)
{
    CacheDirOverride() = std::move(dir);
}

void ClipLibrary::UseDefaultDiskCacheDir()
{
    CacheDirOverride().reset();
}

Json FieldCodec<AudioClipRef>::Write(const AudioClipRef& v, const WriteContext&)
{
    return v.IsEmpty() ? Json(nullptr) : Json(v.name);
}

void FieldCodec<AudioClipRef>::Read(const Json& j, AudioClipRef& v, LoadContext& ctx)
{
    if (j.is_null()) {
        v.name.clear();
        return;
    }
    // The type is tested first because get_ref throws on a value that is not a string.
    if (!j.is_string() || !Assets::IsValidName(j.get_ref<const std::string&>()))
        ctx.Fail("a sound name like \"jump\"", j);
    const std::string& name = j.get_ref<const std::string&>();
    if (!ClipLibrary::Exists(name)) ctx.Fail(fmt::format("no sound file {}", FileOf(name)));
    // Made now, while the scene or template is read, rather than when a copy first sounds; a
    // broken sound file fails the load with its own name.
    std::string error;
    if (!ClipLibrary::Global().Check(name, error)) ctx.Fail(error);
    v.name = name;
}

ClipLibrary& ClipLibrary::Global()
{
    static ClipLibrary library;
    return library;
}

std::string ClipLibrary::SoundsDir()
{
    const Engine* e = Engine::CurrentOrNull();
    return (e ? e->assetsDir : std::string("assets")) + "/sounds";
}

// Keyed by assets folder, so "jump" under two folders is two clips. Map entries do not move when
// others are added, so the returned reference stays valid.
ClipLibrary::Folder& ClipLibrary::Current()
{
    // Looked up without building strings: sources ask for one-shots in the middle of play.
    static const std::string kNoEngine = "assets";
    const Engine* e = Engine::CurrentOrNull();
    const std::string& dir = e ? e->assetsDir : kNoEngine;
    auto folder = folders_.find(dir);
    if (folder == folders_.end()) folder = folders_.emplace(dir, Folder{}).first;
    return folder->second;
}

// A negative answer is remembered too, so a file added later is not noticed by this process.
bool ClipLibrary::Exists(std::string_view name)
{
    if (!Assets::IsValidName(name)) return false;
    Folder& folder = Global().Current();
    if (auto it = folder.files.find(name); it != folder.files.end()) return it->second;
    const bool exists = std::filesystem::exists(FileOf(name));
    folder.files.emplace(std::string(name), exists);
    return exists;
}

bool ClipLibrary::Load(const std::string& file, AudioClip& out, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: no such sound file", file);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    nlohmann::json j;
    try {
        j = ParseJsonText(text.str(), file);
    } catch (const LoadError& e) {
        error = e.what();
        return false;
    }
    SoundDef def;
    if (!ParseSound(j, def, error)) {
        error = fmt::format("{}: {}", file, error);
        return false;
    }
    // The raw text is hashed, so even a whitespace edit gives a new key and a fresh render.
    const uint64_t key = Fnv1a(text.str(), Fnv1a(NR_SYNTH_FINGERPRINT));
    const std::string cached = CachePathFor(key);
    // Parsing comes first because def.isMusic is compared here. On a mismatch out already holds
    // the cached samples, but the lines below overwrite all three fields.
    if (ReadCached(cached, key, out) && out.isMusic == def.isMusic) return true;
    out.sampleRate = kSynthSampleRate;
    out.samples = RenderSound(def);
    out.isMusic = def.isMusic;
    WriteCached(cached, key, out);
    return true;
}

const AudioClip* ClipLibrary::Get(std::string_view name)
{
    return Make(name, nullptr);  // no allocation for a name asked for before
}

bool ClipLibrary::Check(std::string_view name, std::string& error)
{
    return Make(name, &error) != nullptr;
}

// A null entry in clips records a failure: later calls return null without touching the disk, and
// take the reason from errors. Clips are held by unique_ptr and no entry is removed, so a returned
// pointer stays good as the map grows.
const AudioClip* ClipLibrary::Make(std::string_view name, std::string* whyNot)
{
    Folder& folder = Current();
    if (auto it = folder.clips.find(name); it != folder.clips.end()) {
        if (!it->second && whyNot)
            if (auto e = folder.errors.find(name); e != folder.errors.end()) *whyNot = e->second;
        return it->second.get();
    }

    auto clip = std::make_unique<AudioClip>();
    clip->name = std::string(name);
    std::string error;
    if (!Assets::IsValidName(name)) {
        error = fmt::format("'{}' is not a sound name", name);
    } else if (Load(FileOf(name), *clip, error)) {
        return folder.clips.emplace(std::string(name), std::move(clip)).first->second.get();
    }
    log::Error("{}", error);  // remembered as unusable, so the message comes once
    if (whyNot) *whyNot = error;
    // Moved last, after the log and whyNot have used the text.
    folder.errors[std::string(name)] = std::move(error);
    return folder.clips.emplace(std::string(name), nullptr).first->second.get();
}

}  // namespace nr
