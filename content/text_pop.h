#pragma once
// TextPop: a call-out that shows itself briefly. Each time its object is switched on, or its
// text changes while it shows, it pops in (scaled up and eased back), stays for a while, fades
// out and switches its object off again, with the sound on its object, if any, at each pop.
// Scaled time, so a pause holds it.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"
#include "engine/ui/text.h"

namespace nr {

class TextPop : public Behaviour
{
    NR_COMPONENT(TextPop, Behaviour)
public:
    float PopScale = 1.4f;      // scale at the start of the pop
    float PopDuration = 0.3f;   // seconds to ease back to scale 1
    float ShowDuration = 1.2f;  // seconds fully shown, after the pop
    float FadeDuration = 0.4f;

    static void Describe(Fields<TextPop>& f)
    {
        f.Add("PopScale", &TextPop::PopScale);
        f.Add("PopDuration", &TextPop::PopDuration);
        f.Add("ShowDuration", &TextPop::ShowDuration);
        f.Add("FadeDuration", &TextPop::FadeDuration);
    }

    void Awake() override;
    // Tells its texts how large the pop draws them, so they are prepared at load; a pop on an
    // object hidden at load is not awake then, so whoever shows it calls this.
    void ExpectPop();
    // The scale the pop draws at a fraction of its duration.
    float ScaleAt(float progress) const;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Routine Show();
    void Restart();

    Ref<Text> _text;
    Ref<AudioSource> _sound;
    float _alpha = 1;  // the text's own alpha, given back after each fade
    std::string _shown;
    RoutineHandle _showing;
};

}  // namespace nr
