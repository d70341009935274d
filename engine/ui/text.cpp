/*
 * Turns a string into lines, then into glyph quads, and draws those from the font atlas.
 * UpdateLayout is the gate: it pulls in a keyed text, compares the inputs with those of the last
 * layout and runs Layout when one differs. Layout picks a face, breaks lines once unwrapped for
 * the preferred size and again for wrapping, then places quads relative to the rectangle's top
 * left. Draw and the size queries go through the same gate, so they see a current layout.
 * PrepareFaces runs apart from this and fills the faces a later animation will ask for.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/io/load_context.h"
#include "engine/io/strings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_module.h"

namespace nr {

namespace {

// Column and Row depend on TextAnchor listing three columns per row: MiddleRight is 5, so 5 % 3
// gives column 2 and 5 / 3 gives row 1.
int Column(TextAnchor a)
{
    return static_cast<int>(a) % 3;
}  // 0 left, 1 centre, 2 right
int Row(TextAnchor a)
{
    return static_cast<int>(a) / 3;
}  // 0 upper, 1 middle, 2 lower

// In drawn pixels: the face's advance scaled to the size the text is drawn at.
float Advance(FontFace& face, float scale, char32_t prev, char32_t cp)
{
    // A prev of 0 marks the start of a line, where there is no pair to kern.
    return (face.GetGlyph(cp).advance + (prev ? face.Kerning(prev, cp) : 0.0f)) * scale;
}

}  // namespace

float Text::MeasureRange(FontFace& face, size_t begin, size_t end) const
{
    float w = 0;
    char32_t prev = 0;
    // NextCodepoint moves i past the bytes it reads, so the loop has no step of its own.
    for (size_t i = begin; i < end;) {
        const char32_t cp = NextCodepoint(text, i);
        w += Advance(face, glyphScale_.x, prev, cp);
        prev = cp;
    }
    return w;
}

// Greedy word wrap: a line breaks at its last space before it grows too wide; a word wider
// than the whole line breaks between letters.
void Text::BreakLines(FontFace& face, float maxWidth)
{
    lines_.clear();
    size_t paragraph = 0;
    // The test is <= so that a text ending in "\n" still gets its empty last line, and an empty
    // text gets one line.
    while (paragraph <= text.size()) {
        size_t end = text.find('\n', paragraph);
        if (end == std::string::npos) end = text.size();
        size_t lineStart = paragraph;
        size_t lastSpace = std::string::npos;
        float width = 0, widthAtSpace = 0;
        char32_t prev = 0;
        for (size_t i = paragraph; i < end;) {
            const size_t at = i;
            const char32_t cp = NextCodepoint(text, i);
            const float adv = Advance(face, glyphScale_.x, prev, cp);
            if (cp == ' ') {
                lastSpace = at;
                // The width before the space is kept, so a line cut here is aligned without its
                // trailing space. A space itself never forces a break.
                widthAtSpace = width;
            } else if (width + adv > maxWidth && at > lineStart) {
                // With letters and spaces 10 wide and maxWidth 50, "aaa bbb" overflows at the
                // second b: "aaa" is stored with width 30, and the first b is measured again as
                // the start of the next line. The test at > lineStart above leaves at least one
                // character on a line, however narrow the limit.
                if (lastSpace != std::string::npos) {
                    lines_.push_back({lineStart, lastSpace, widthAtSpace});
                    lineStart = lastSpace + 1;
                    width = MeasureRange(face, lineStart, at);
                } else {
                    lines_.push_back({lineStart, at, width});
                    lineStart = at;
                    width = 0;
                }
                // The old space lies before the new lineStart; kept, it would make the next break
                // end a line before it begins.
                lastSpace = std::string::npos;
                prev = 0;
                width += Advance(face, glyphScale_.x, prev, cp);
                prev = cp;
                continue;
            }
            width += adv;
            prev = cp;
        }
        lines_.push_back({lineStart, end, width});
        paragraph = end + 1;
    }
}

void Text::ReadKey(Text& t, const Json& j, LoadContext& ctx)
{
    if (!j.is_string()) ctx.Fail("a text key", j);
    const std::string k = j.get<std::string>();
    // An empty key passes, since it means the text is set by code.
    if (!k.empty() && !Strings::Get().HasKey(k))
        ctx.Fail("a key of the English string table (assets/locales/en.json)", j);
    t.SetKey(k);
}

void Text::SetKey(std::string_view newKey)
{
    key = std::string(newKey);
    // Forgets which generation was read. Otherwise RefreshKeyedText would return early and keep
    // the old key's text while the language stays the same.
    keyGeneration_ = 0;
    RefreshKeyedText();
}

// Overwrites text when the tables' generation changes, so a string assigned by code under a key
// lasts until then. An empty key leaves text alone.
void Text::RefreshKeyedText()
{
    if (key.empty() || keyGeneration_ == Strings::Get().Generation()) return;
    keyGeneration_ = Strings::Get().Generation();
    text = Strings::Get().Find(key);
}

void Text::Layout(const ScreenRect& rect, float scale, Vec2 objectScale)
{
    // These fields mirror the comparison in UpdateLayout. An input added to the layout needs both,
    // or a change to it leaves the old quads in place.
    laidText_ = text;
    laidFontSize_ = fontSize;
    laidScale_ = scale;
    laidObjectScale_ = objectScale;
    laidSpacing_ = lineSpacing;
    laidSize_ = {rect.width, rect.height};
    laidStyle_ = fontStyle;
    laidAlignment_ = alignment;
    laidWrap_ = horizontalOverflow;
    laidVertical_ = verticalOverflow;

    quads_.clear();
    lines_.clear();
    bounds_ = {};
    overflows_ = false;
    preferred_ = {0, 0};
    UiModule* ui = UiModule::GetOrNull();
    // The size at rest decides the face while the text is not scaled, exactly as before any
    // animation; a scaled text takes a ladder face and scales its quads to the drawn size.
    const int restPixels = static_cast<int>(std::lround(fontSize * scale));
    // A mirrored object has a negative scale; the glyphs need its size without the sign.
    const Vec2 drawnScale = glm::abs(objectScale);
    const float drawnPixels = static_cast<float>(restPixels) * std::max(drawnScale.x, drawnScale.y);
    face_ = ui && restPixels > 0 && drawnPixels >= 0.5f
                ? ui->GetFonts().Get(fontStyle, Fonts::RasterSize(restPixels, drawnPixels))
                : nullptr;
    // With 20 pixels at rest and an object scale of 1.5, the text is drawn at 30. Were the ladder
    // to answer with a 32 pixel face, the glyph scale would be 1.5 * 20 / 32 = 0.9375, which
    // brings 32 back to 30.
    glyphScale_ =
        face_ ? drawnScale * static_cast<float>(restPixels) / static_cast<float>(face_->PixelSize())
              : Vec2(1);
    const float col = static_cast<float>(Column(alignment)) * 0.5f;
    const float row = static_cast<float>(Row(alignment)) * 0.5f;
    bounds_ = {rect.width * col, rect.height * row, 0, 0};
    if (!face_ || text.empty()) return;
    FontFace& face = *face_;

    // Unwrapped size, for layouts that size themselves to the text.
    BreakLines(face, std::numeric_limits<float>::infinity());
    // Spacing applies between lines, not after the last: three lines of height 20 at spacing 1.5
    // take 2 * 30 + 20 = 80.
    const float faceHeight = face.LineHeight() * glyphScale_.y;
    const float lineHeight = std::round(faceHeight * lineSpacing);
    float widest = 0;
    for (const LineSpan& l : lines_)
        widest = std::max(widest, l.width);
    // In canvas units of the unscaled text, as a layout that sizes itself to it expects.
    preferred_ = Vec2(widest, lineHeight * static_cast<float>(lines_.size() - 1) + faceHeight) /
                 (scale * glm::max(drawnScale, Vec2(1e-6f)));

    // Replaces the unwrapped lines, so preferred_ has to be worked out before this.
    if (horizontalOverflow == HorizontalWrapMode::Wrap) BreakLines(face, rect.width);
    size_t count = lines_.size();
    if (verticalOverflow == VerticalWrapMode::Truncate) {
        // Lines that do not fit whole are dropped, but the first always shows.
        while (count > 1 && lineHeight * static_cast<float>(count - 1) + faceHeight > rect.height)
            --count;
        // Has to come before the resize, which removes the evidence that lines were dropped.
        overflows_ = count < lines_.size();
        lines_.resize(count);
    }
    const float total = lineHeight * static_cast<float>(count - 1) + faceHeight;
    const float top = std::round((rect.height - total) * row);

    float minX = std::numeric_limits<float>::max(), maxX = std::numeric_limits<float>::lowest();
    for (size_t n = 0; n < count; ++n) {
        const LineSpan& line = lines_[n];
        const float y = top + lineHeight * static_cast<float>(n);
        float pen = std::round((rect.width - line.width) * col);
        minX = std::min(minX, pen);
        maxX = std::max(maxX, pen + line.width);
        char32_t prev = 0;
        for (size_t i = line.begin; i < line.end;) {
            const char32_t cp = NextCodepoint(text, i);
            // Kerning before the glyph and advance after it add up as in Advance, which keeps the
            // pen in step with the widths BreakLines measured.
            if (prev) pen += face.Kerning(prev, cp) * glyphScale_.x;
            const Glyph& g = face.GetGlyph(cp);
            // A glyph without width, such as a space, gets no quad but still moves the pen.
            if (g.size.x > 0) {
                const Vec2 at = Vec2(pen, y) + g.offset * glyphScale_;
                const Vec2 size = g.size * glyphScale_;
                quads_.push_back({{at.x, at.y, size.x, size.y}, g.atlasPos, g.size});
            }
            pen += g.advance * glyphScale_.x;
            prev = cp;
        }
    }
    bounds_ = {minX, top, maxX - minX, total};
    // A pixel of slack: rounding the pen and a glyph's overhang are not an overflow.
    constexpr float kSlack = 1;
    overflows_ = overflows_ || minX < -kSlack || maxX > rect.width + kSlack ||
                 top + total > rect.height + kSlack || top < -kSlack;
}

void Text::UpdateLayout(const ScreenRect& rect, float scale, Vec2 objectScale)
{
    RefreshKeyedText();
    // Taken on every call, outside the comparison: quads are relative to this origin, so a text
    // that merely moves is not laid out again.
    rectOrigin_ = {rect.x, rect.y};
    const bool same = laidText_ == text && laidFontSize_ == fontSize && laidScale_ == scale &&
                      laidObjectScale_ == objectScale && laidSpacing_ == lineSpacing &&
                      laidSize_ == Vec2(rect.width, rect.height) && laidStyle_ == fontStyle &&
                      laidAlignment_ == alignment && laidWrap_ == horizontalOverflow &&
                      laidVertical_ == verticalOverflow;
    if (!same) Layout(rect, scale, objectScale);
}

void Text::ExpectGlyphs(std::string_view shown)
{
    expectedGlyphs_.append(shown);
}

namespace {
// Called for the side effect of GetGlyph, which draws the glyph into the face's atlas; the result
// is not needed.
void DrawGlyphs(FontFace* face, std::string_view text)
{
    if (!face) return;
    for (size_t i = 0; i < text.size();)
        face->GetGlyph(NextCodepoint(text, i));
}
}  // namespace

void Text::PrepareFaces(Fonts& fonts, float canvasScale) const
{
    // laidScale_ is -1 until the first layout, hence the fallback.
    const float scale = laidScale_ > 0 ? laidScale_ : canvasScale;
    const int restPixels = static_cast<int>(std::lround(fontSize * scale));
    if (restPixels <= 0) return;
    const auto prepare = [&](int pixels) {
        FontFace* face = fonts.Get(fontStyle, pixels);
        DrawGlyphs(face, text);
        DrawGlyphs(face, expectedGlyphs_);
    };
    prepare(restPixels);
    const Vec2 drawnScale = glm::abs(laidObjectScale_);
    const float rest = static_cast<float>(restPixels);
    // The range covers the current scale, the rest size and the expected extremes. With 20 pixels
    // at rest, an object scale of 1 and an expected 1.5, it runs from 20 to 30.
    const float drawn = rest * std::max({drawnScale.x, drawnScale.y, expectedScale_});
    const float low = rest * std::min(std::max(drawnScale.x, drawnScale.y), expectedLowScale_);
    if (!(drawn >= 0.5f)) return;
    const int from = std::min(restPixels, static_cast<int>(std::floor(std::min(drawn, low))));
    const int to = std::max(restPixels, static_cast<int>(std::ceil(drawn)));
    int last = restPixels;
    for (int px = std::max(from, 1); px <= to; ++px) {
        const int rung = Fonts::RasterSize(restPixels, static_cast<float>(px));
        // Neighbouring pixel sizes can share a rung, so a repeat of the last one is skipped. The
        // rest size was prepared above and starts as the last.
        if (rung == last) continue;
        prepare(rung);
        last = rung;
    }
}

void Text::RefreshNow()
{
    const RectTransform* rt = rectTransform();
    const Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
    // Without a canvas there is no scale to lay out at, so the previous layout stays and the
    // callers report it.
    if (!rt || !canvas) return;
    Rect unused;
    Vec2 objectScale{1};
    ComputeCanvasRect(gameObject(), unused, &objectScale);
    UpdateLayout(rt->GetScreenRect(), canvas->RootCanvas()->ScaleFactor(), objectScale);
}

int Text::LineCount()
{
    RefreshNow();
    return text.empty() ? 0 : static_cast<int>(lines_.size());
}

ScreenRect Text::TextBounds()
{
    RefreshNow();
    return {bounds_.x + rectOrigin_.x, bounds_.y + rectOrigin_.y, bounds_.width, bounds_.height};
}

Vec2 Text::PreferredSize()
{
    RefreshNow();
    return preferred_;
}

void Text::Draw(UiDrawList& list, const GraphicDraw& at)
{
    // The object scale is passed back as last laid out, so drawing never causes a new layout on
    // its account.
    UpdateLayout(at.rect, at.scale, laidObjectScale_);
    const Color c = DrawnColor(at.alpha);
    if (!face_ || quads_.empty() || c.a <= 0) return;
    const Image& atlas = face_->Atlas();
    const Vec2 inv{1.0f / static_cast<float>(atlas.width), 1.0f / static_cast<float>(atlas.height)};
    for (const Quad& q : quads_) {
        const ScreenRect r{q.rect.x + rectOrigin_.x, q.rect.y + rectOrigin_.y, q.rect.width,
                           q.rect.height};
        list.AddQuad(r, c, &atlas, q.atlasPos * inv, (q.atlasPos + q.atlasSize) * inv);
    }
}

}  // namespace nr
