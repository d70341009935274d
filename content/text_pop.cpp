/*
 * Plays a text's pop, stay and fade as one routine that ends by switching the object off. OnEnable
 * and Update both go through Restart, which stops a running show before it starts the next, so two
 * shows do not fight over scale and alpha. OnDisable puts the resting scale and alpha back when a
 * show is cut short.
 */
#include "content/text_pop.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace nr {

namespace {
float EaseOutBack(float t)
{
    // At t = 0 the terms give 1 - 2.70158 + 1.70158 = 0 and at t = 1 they give 1; in between the
    // result climbs to about 1.1.
    constexpr float c1 = 1.70158f, c3 = c1 + 1;
    const float u = t - 1;
    return 1 + c3 * u * u * u + c1 * u * u;
}
}  // namespace

void TextPop::Awake()
{
    _text = GetComponent<Text>();
    _sound = GetComponent<AudioSource>();
    if (Text* text = _text.Get()) _alpha = text->color.a;
    ExpectPop();
}

void TextPop::ExpectPop()
{
    // The ease overshoots: a pop from above the rest dips below it before it settles.
    float lowest = 1, highest = 1;
    // With PopScale 1.4 the samples run from 1.4 down to about 0.96.
    for (int i = 0; i <= 32; ++i) {
        const float s = ScaleAt(static_cast<float>(i) / 32);
        lowest = std::min(lowest, s);
        highest = std::max(highest, s);
    }
    // The pop scales the texts under it too (a caption): all of them are drawn that large.
    std::vector<Text*> texts;
    gameObject().GetComponentsInChildren(texts, true);
    for (Text* t : texts)
        t->ExpectScale(highest, lowest);
}

float TextPop::ScaleAt(float progress) const
{
    return PopScale + (1 - PopScale) * EaseOutBack(std::clamp(progress, 0.0f, 1.0f));
}

void TextPop::OnEnable()
{
    Restart();
}

void TextPop::OnDisable()
{
    StopRoutine(_showing);
    transform().SetLocalScale(Vec3(1));
    if (Text* text = _text.Get()) text->color.a = _alpha;
}

void TextPop::Update()
{
    const Text* text = _text.Get();
    if (text && text->text != _shown) Restart();
}

void TextPop::Restart()
{
    StopRoutine(_showing);
    if (Text* text = _text.Get()) {
        _shown = text->text;
        // The text can change in the middle of a fade, so the new show starts from full alpha.
        text->color.a = _alpha;
    }
    _showing = StartRoutine(Show());
    if (AudioSource* sound = _sound.Get()) sound->Play();
}

Routine TextPop::Show()
{
    for (float t = 0; t < PopDuration; t += Time().deltaTime) {
        transform().SetLocalScale(Vec3(ScaleAt(t / PopDuration)));
        co_await NextFrame();
    }
    transform().SetLocalScale(Vec3(1));
    co_await Seconds(ShowDuration);
    for (float t = 0; t < FadeDuration; t += Time().deltaTime) {
        if (Text* text = _text.Get()) text->color.a = _alpha * (1 - t / FadeDuration);
        co_await NextFrame();
    }
    gameObject().SetActive(false);
}

}  // namespace nr
