#include "content/text_pop.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace nr {

namespace {
float EaseOutBack(float t)
{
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
        text->color.a = _alpha;
    }
    _showing = StartRoutine(Show());
    if (AudioSource* sound = _sound.Get()) sound->Play();
}

Routine TextPop::Show()
{
    for (float t = 0; t < PopDuration; t += Time().deltaTime) {
        const float k = EaseOutBack(std::clamp(t / PopDuration, 0.0f, 1.0f));
        transform().SetLocalScale(Vec3(PopScale + (1 - PopScale) * k));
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
