#pragma once
// ChangeColor: each time its object is enabled (first activation and every reuse from a pool)
// it takes the colour theme picked by the game's shared colour counter and advances the
// counter, so the look of spawned obstacles changes in steps as the run goes on. The theme sets
// the renderer's main colour and its "_EmissionColor"; the first ten enables of a cycle keep the
// colours the material was made with.

#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"

namespace nr {

class Renderer;

// An 8-bit RGBA colour, as the themes are written.
struct Color32
{
    uint8_t r = 0, g = 0, b = 0, a = 255;
    friend constexpr bool operator==(const Color32&, const Color32&) = default;
};
Color32 ToColor32(const Color& c);
Color FromColor32(const Color32& c);

// What an enable with counter value n does.
struct ColorTheme
{
    enum class Kind : uint8_t
    {
        Default,  // the material's own colours, counter + 1
        Fixed,    // main and emission below, counter + 1
        Restart,  // colours untouched, counter back to 1
        None      // nothing at all
    };
    Kind kind = Kind::None;
    Color32 main{};
    Color32 emission{};
};
ColorTheme ThemeFor(int32_t colorNumber);

class ChangeColor : public Behaviour
{
    NR_COMPONENT(ChangeColor, Behaviour)
public:
    Color32 colorDefault{};
    Color32 colorEmission{};

    static void Describe(Fields<ChangeColor>&) {}

    void Awake() override;
    void OnEnable() override;

private:
    Ref<Renderer> _renderer;
};

}  // namespace nr
