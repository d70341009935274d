#include "engine/audio/audio_clip.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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
}  // namespace

void FieldCodec<AudioClipRef>::Read(const Json& j, AudioClipRef& v, LoadContext& ctx)
{
    if (j.is_null()) {
        v.name.clear();
        return;
    }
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
    out.sampleRate = kSynthSampleRate;
    out.samples = RenderSound(def);
    out.isMusic = def.isMusic;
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
    folder.errors[std::string(name)] = std::move(error);
    return folder.clips.emplace(std::string(name), nullptr).first->second.get();
}

}  // namespace nr
