/*
 * Recolours a renderer on each enable from a counter shared through RunState: OnEnable asks
 * ThemeFor what the counter means, writes the main and emission colours into the material and
 * steps the counter. Awake must come first, since it saves the material's own colours for the
 * default theme. The counter is common to all these objects, so ten enables spread over several of
 * them still move on one theme.
 */
#include "content/change_color.h"

#include <algorithm>
#include <cmath>

#include "core/run_state.h"
#include "engine/core/game_object.h"
#include "engine/render/renderer.h"

namespace nr {

namespace {

constexpr const char* kEmission = "_EmissionColor";

uint8_t ToByte(float v)
{
    // Clamped before the cast, since a value outside 0 to 255 would not fit the byte; 0.5 gives
    // 127.5, which rounds to 128.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

struct FixedTheme
{
    Color32 main, emission;
};

// Counter values 11-20, 21-30 ... 71-80.
constexpr FixedTheme kThemes[] = {
    {{34, 139, 161, 255}, {42, 163, 158, 0}}, {{95, 34, 161, 255}, {61, 42, 163, 0}},
    {{161, 34, 40, 255}, {163, 43, 42, 0}},   {{161, 149, 34, 255}, {163, 104, 42, 0}},
    {{139, 161, 34, 255}, {163, 42, 82, 0}},  {{161, 34, 151, 255}, {163, 42, 97, 0}},
    {{34, 110, 161, 255}, {52, 53, 60, 0}},
};

}  // namespace

Color32 ToColor32(const Color& c)
{
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

Color FromColor32(const Color32& c)
{
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

ColorTheme ThemeFor(int32_t n)
{
    using Kind = ColorTheme::Kind;
    if (n <= 10) return {Kind::Default};
    if (n <= 80) {
        // Integer division groups the values by ten: 11 and 20 give entry 0, 21 gives 1 and 80
        // gives 6, the last.
        const FixedTheme& theme = kThemes[(n - 11) / 10];
        return {Kind::Fixed, theme.main, theme.emission};
    }
    if (n <= 90) return {Kind::Restart};
    return {Kind::None};
}

void ChangeColor::Awake()
{
    _renderer = GetComponent<Renderer>();
    if (const Renderer* renderer = _renderer.Get()) {
        const Material& material = renderer->GetMaterial();
        colorDefault = ToColor32(material.color);
        colorEmission = ToColor32(material.GetColor(kEmission));
        // Named now, so a theme change during play never grows the property list.
        if (!material.HasColor(kEmission))
            _renderer->GetMaterial().SetColor(kEmission, Color::Clear());
    }
}

void ChangeColor::OnEnable()
{
    int32_t& counter = RunState::Get().colorNumber;
    const ColorTheme theme = ThemeFor(counter);
    using Kind = ColorTheme::Kind;
    if (theme.kind == Kind::None) return;
    if (theme.kind == Kind::Restart) {
        // This enable keeps whatever colours the object last had; counting up from 1, the restart
        // comes at 81.
        counter = 1;
        return;
    }
    const Color32 main = theme.kind == Kind::Fixed ? theme.main : colorDefault;
    const Color32 emission = theme.kind == Kind::Fixed ? theme.emission : colorEmission;
    if (Renderer* renderer = _renderer.Get()) {
        Material& material = renderer->GetMaterial();
        material.color = FromColor32(main);
        material.SetColor(kEmission, FromColor32(emission));
    }
    counter += 1;
}

}  // namespace nr
