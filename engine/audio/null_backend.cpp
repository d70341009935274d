#include "engine/audio/null_backend.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/core/frame_time.h"

namespace nr {

namespace {
// A voice id holds its slot (low 12 bits, from 1) and the slot's generation.
constexpr uint32_t kSlotBits = 12;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr size_t kMaxSlots = kSlotMask;
// As many voices as a device mixes at once; more only grow the list.
constexpr size_t kUsualVoices = 32;
}  // namespace

NullAudioBackend::NullAudioBackend(const FrameTime& time) : time_(time)
{
    slots_.reserve(kUsualVoices);
}

const NullAudioBackend::Slot* NullAudioBackend::Find(Voice voice) const
{
    const uint32_t index = voice.id & kSlotMask;
    if (index == 0 || index > slots_.size()) return nullptr;
    const Slot& s = slots_[index - 1];
    if (!s.used || s.generation != (voice.id >> kSlotBits)) return nullptr;
    return &s;
}

Voice NullAudioBackend::Play(const AudioClip& clip, const VoiceDef& def)
{
    Update();  // frees the slots of sounds that ended
    auto it = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.used; });
    if (it == slots_.end()) {
        if (slots_.size() == kMaxSlots) return {};
        slots_.emplace_back();
        it = slots_.end() - 1;
    }
    Slot& s = *it;
    s.used = true;
    s.loop = def.loop;
    s.start = time_.unscaledTime;
    s.length = clip.Length() / std::max(def.pitch, 0.01f);
    s.volume = def.volume;
    const uint32_t index = static_cast<uint32_t>(it - slots_.begin()) + 1;
    return {(s.generation << kSlotBits) | index};
}

void NullAudioBackend::Stop(Voice voice)
{
    if (Slot* s = Find(voice)) {
        s->used = false;
        ++s->generation;
    }
}

void NullAudioBackend::StopAll()
{
    for (Slot& s : slots_)
        if (s.used) {
            s.used = false;
            ++s.generation;
        }
}

bool NullAudioBackend::IsPlaying(Voice voice) const
{
    const Slot* s = Find(voice);
    // A small tolerance keeps float frame times from cutting a sound one frame short.
    return s && (s->loop || time_.unscaledTime - s->start < s->length - 1e-6);
}

void NullAudioBackend::SetVolume(Voice voice, float volume)
{
    if (Slot* s = Find(voice)) s->volume = volume;
}

float NullAudioBackend::OutputVolume(Voice voice) const
{
    const Slot* s = Find(voice);
    return s && IsPlaying(voice) ? s->volume * master_ : 0.0f;
}

void NullAudioBackend::Update()
{
    for (Slot& s : slots_)
        if (s.used && !s.loop && time_.unscaledTime - s.start >= s.length - 1e-6) {
            s.used = false;
            ++s.generation;
        }
}

int NullAudioBackend::PlayingCount() const
{
    int n = 0;
    for (size_t i = 0; i < slots_.size(); ++i)
        if (IsPlaying({(slots_[i].generation << kSlotBits) | static_cast<uint32_t>(i + 1)})) ++n;
    return n;
}

}  // namespace nr
