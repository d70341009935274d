#pragma once
// Audio clips: PCM made once from a sound file under assets/sounds/ and shared by every source
// that names it. Scene files name clips by file name without extension ("jump", "music_menu").

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/fields.h"

namespace nr {

struct AudioClip
{
    std::string name;
    int sampleRate = 44100;
    std::vector<int16_t> samples;  // mono
    bool isMusic = false;

    float Length() const
    {
        return static_cast<float>(samples.size()) / static_cast<float>(sampleRate);
    }
};

// A clip named in a scene file; loading checks that the sound file exists.
struct AudioClipRef
{
    std::string name;
    bool IsEmpty() const { return name.empty(); }
    friend bool operator==(const AudioClipRef&, const AudioClipRef&) = default;
};

template <>
struct FieldCodec<AudioClipRef>
{
    static void Read(const Json& j, AudioClipRef& v, LoadContext& ctx);
    static Json Write(const AudioClipRef& v, const WriteContext& ctx);
};
template <>
struct FieldSchema<AudioClipRef>
{
    // A sound of sounds/ by name, or null for none.
    static Json Of() { return {{"type", {"string", "null"}}}; }
};

// Clips by name, made when a scene or template naming them is read (or on first use) and kept
// for the life of the process: they are pure data made from files that do not change while the
// game runs. Whether a sound file exists is remembered in the same way.
//
// Synthesis is slow (a music loop takes tens of milliseconds), so what it makes is also kept on
// disk, one file per sound, named after a hash of the sound file's text and of the synthesiser
// itself: a later start reads the samples back instead of making them again.
class ClipLibrary
{
public:
    static ClipLibrary& Global();

    // The folder of sound files; by default the engine's assets folder + "/sounds".
    static std::string SoundsDir();
    // Whether the sound file is there; the disk is asked once per name.
    static bool Exists(std::string_view name);

    // The clip, made now if it was not made yet; null (with the reason logged once) when the
    // name is not a sound file or the file is broken.
    const AudioClip* Get(std::string_view name);
    // The same, for a scene load: false with the reason (naming the sound file) in error.
    bool Check(std::string_view name, std::string& error);
    // Makes a clip without caching it in memory (the disk cache is used); false with the
    // reason in error.
    static bool Load(const std::string& file, AudioClip& out, std::string& error);

    // Where rendered clips are kept: NINERUN_CACHE_DIR, else the user's cache folder
    // (XDG_CACHE_HOME or ~/.cache) + "/ninerun/sounds"; empty: not kept on disk.
    static std::string DiskCacheDir();
    static void SetDiskCacheDir(std::string dir);
    static void UseDefaultDiskCacheDir();

private:
    // What is known of one assets folder's sounds, by name.
    struct Folder
    {
        std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;  // null: unusable
        std::map<std::string, bool, std::less<>> files;          // whether the sound file exists
        std::map<std::string, std::string, std::less<>> errors;  // why a clip is unusable
    };
    const AudioClip* Make(std::string_view name, std::string* whyNot);
    Folder& Current();
    std::map<std::string, Folder, std::less<>> folders_;  // by assets folder
};

}  // namespace nr
