#pragma once
// A text label: DejaVu Sans or Sans Bold at a size in canvas units, coloured, aligned in its
// rectangle, with "\n" line breaks and word wrapping. The text is laid out again only when its
// string, size, style, wrapping, rectangle or scale changes; the glyphs come from the font
// atlas. The object's transform scale (its own and its parents') scales the glyphs as it
// scales the rectangle, so a label that pops through its scale pops on screen.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"

namespace nr {

enum class TextAnchor : uint8_t
{
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode : uint8_t
{
    Wrap,
    Overflow
};
enum class VerticalWrapMode : uint8_t
{
    Truncate,
    Overflow
};

template <>
struct EnumTraits<TextAnchor>
{
    static constexpr EnumEntry entries[] = {
        {"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
        {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
        {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};
};
template <>
struct EnumTraits<FontStyle>
{
    static constexpr EnumEntry entries[] = {{"Normal", 0}, {"Bold", 1}};
};
template <>
struct EnumTraits<HorizontalWrapMode>
{
    static constexpr EnumEntry entries[] = {{"Wrap", 0}, {"Overflow", 1}};
};
template <>
struct EnumTraits<VerticalWrapMode>
{
    static constexpr EnumEntry entries[] = {{"Truncate", 0}, {"Overflow", 1}};
};

class Text : public Graphic
{
    NR_COMPONENT(Text, Graphic)

public:
    std::string text;
    // A key of the string tables (assets/locales/): the text then shows the current
    // language's value, again whenever the language changes. Empty for a text set by code.
    std::string key;
    float fontSize = 14;  // canvas units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;

    static void Describe(Fields<Text>& f)
    {
        f.Add("text", &Text::text);
        f.Custom("key", &Text::ReadKey, [](const Text& t) { return Json(t.key); });
        f.Add("fontSize", &Text::fontSize);
        f.Add("fontStyle", &Text::fontStyle);
        f.Add("alignment", &Text::alignment);
        f.Add("horizontalOverflow", &Text::horizontalOverflow);
        f.Add("verticalOverflow", &Text::verticalOverflow);
        f.Add("lineSpacing", &Text::lineSpacing);
    }

    // Shows this key's text from now on (the current language's, and again on a change).
    void SetKey(std::string_view newKey);

    // ---- The layout (pixels), brought up to date by the layout pass or on demand here
    int LineCount();
    // Bounds of the laid-out glyphs on screen, pixels (empty text: zero size at the anchor).
    ScreenRect TextBounds();
    // Size the text would need unwrapped, in canvas units.
    Vec2 PreferredSize();

    // Lays out now if anything changed since the last layout; the module calls it each frame
    // with the canvas' scale (pixels per canvas unit) and the transform scale down to here.
    void UpdateLayout(const ScreenRect& rect, float scale, Vec2 objectScale);
    // Opens the faces this text needs as last laid out: its own size and, when it is drawn
    // scaled (a label that pops or grows from there), every ladder step between the two, so
    // the animation opens none in the middle of play. Each face gets the glyphs of the text
    // and of those it expects drawn into it now, since a large glyph costs a frame's budget.
    // A text not laid out yet (hidden at load) is sized at the canvas scale given.
    void PrepareFaces(Fonts& fonts, float canvasScale) const;
    // Tells the text it will be drawn up to this times its size (a pop its owner plays), and
    // down to the second (a pop that overshoots its rest), so the faces for that are opened
    // with the rest at load.
    void ExpectScale(float upTo, float downTo = 1)
    {
        expectedScale_ = std::max(expectedScale_, upTo);
        expectedLowScale_ = std::min(expectedLowScale_, downTo);
    }
    // Tells the text what it will show later (a countdown's digits, a name set as the level
    // starts), so those glyphs are drawn at load too.
    void ExpectGlyphs(std::string_view shown);
    // The laid-out text does not fit its rectangle: lines were dropped, or its lines reach
    // more than a pixel past its sides or bottom.
    bool Overflows() const { return overflows_; }

    // Its owner said how it will be drawn in play: it is prepared at load even while hidden.
    bool HasExpectations() const
    {
        return expectedScale_ > 1 || expectedLowScale_ < 1 || !expectedGlyphs_.empty();
    }

    void Draw(UiDrawList& list, const GraphicDraw& at) override;

private:
    // A key field must name a text of the English table: a typo fails the load.
    static void ReadKey(Text& t, const Json& j, LoadContext& ctx);
    void RefreshKeyedText();

    struct Quad
    {
        ScreenRect rect;           // relative to the rectangle's top left
        Vec2 atlasPos, atlasSize;  // pixels in the atlas (it may grow, so no uv yet)
    };
    struct LineSpan
    {
        size_t begin = 0, end = 0;  // byte range in text
        float width = 0;
    };
    void Layout(const ScreenRect& rect, float scale, Vec2 objectScale);
    void BreakLines(FontFace& face, float maxWidth);
    float MeasureRange(FontFace& face, size_t begin, size_t end) const;
    void RefreshNow();

    // What the current layout was made for.
    std::string laidText_;
    float laidFontSize_ = -1, laidScale_ = -1, laidSpacing_ = -1;
    Vec2 laidSize_{-1};
    Vec2 laidObjectScale_{1};
    FontStyle laidStyle_ = FontStyle::Normal;
    TextAnchor laidAlignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode laidWrap_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode laidVertical_ = VerticalWrapMode::Truncate;

    FontFace* face_ = nullptr;
    float expectedScale_ = 1, expectedLowScale_ = 1;
    std::string expectedGlyphs_;
    Vec2 glyphScale_{1};  // drawn pixels per face pixel (1 at rest, else from a ladder face)
    std::vector<LineSpan> lines_;
    std::vector<Quad> quads_;
    ScreenRect bounds_;  // relative to the rectangle's top left
    bool overflows_ = false;
    uint32_t keyGeneration_ = 0;  // the string tables' generation the text was read from
    Vec2 rectOrigin_{0};
    Vec2 preferred_{0};
};

}  // namespace nr
