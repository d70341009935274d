#pragma once
// Vector sprites: shapes described in assets/sprites/NAME.json, tessellated once into
// triangles and shared by every renderer that shows them.
//
//   {"shapes": [
//     {"type": "circle", "center": [0, 0], "radius": 0.5, "color": "#ffcc00"},
//     {"type": "ellipse", "center": [0, 0], "radii": [0.6, 0.3], "color": "#ffffff"},
//     {"type": "roundedRect", "center": [0, 0], "size": [2, 1], "radius": 0.2, "color": "#884422"},
//     {"type": "polygon", "points": [[0, 0], [1, 0], [0.5, 1]], "color": "#00ff00"},
//     {"type": "line", "points": [[0, 0], [1, 1]], "width": 0.05, "closed": false, "color":
//     "#000"},
//     {"type": "gradient", "center": [0, 0], "size": [4, 4], "from": [0, -2], "to": [0, 2],
//      "stops": [[0, "#102040"], [1, "#80c0ff"]]},
//     {"type": "curve", "points": [[-4, 0], [0, 1.5], [4, 0]], "samples": 12, "depth": 0.3,
//      "color": "#6ab04c"}]}
// A curve fills below a smooth line through its points (engine/core/curve.h): a band "depth"
// thick, or down to the height "bottom" without one.
// Any filled shape may take "gradient": {"from": [x, y], "to": [x, y], "colors": [c0, c1]} in
// place of a flat colour. Coordinates are world units around the sprite's pivot (0, 0).

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/io/file_watch.h"

namespace nr {

class LoadContext;

struct SpriteVertex
{
    Vec2 position;
    Color color;
};

// The triangles of one shape of a sprite. Shapes paint over the ones before them, so the
// renderer keeps them apart: each gets its own place in painter's order.
struct SpritePart
{
    uint32_t firstVertex = 0, vertexCount = 0;
    uint32_t firstIndex = 0, indexCount = 0;
};

struct SpriteShape  // tessellated geometry of one sprite
{
    std::string name;
    std::vector<SpriteVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<SpritePart> parts;  // one per shape, back to front; together every vertex and index
    Vec2 min{0}, max{0};            // bounds of the vertices
};

// Parses and tessellates sprite JSON text. On failure returns null and explains in error.
std::unique_ptr<SpriteShape> TessellateSprite(std::string_view name, std::string_view jsonText,
                                              std::string& error);

// Sprites by name from assets/sprites/, loaded on first use and kept. A missing or broken
// file logs once and gives a small magenta square, so a level still shows where it is.
class SpriteLibrary
{
public:
    static SpriteLibrary& Get();
    const SpriteShape& Find(std::string_view name);
    // Reads the sprite now if it was not read yet; false, with the reason naming its file, when
    // the file is missing or broken (scene loads fail then instead of showing the square).
    // Under live reload a file edited since it was read is read again, and noted as a file of
    // the scene being built.
    bool Check(std::string_view name, std::string& error);
    // Sprite text given directly (tests), ahead of files with the same name.
    void AddInline(std::string name, std::string_view jsonText);
    void Clear();

private:
    std::unique_ptr<SpriteShape> Read(std::string_view name, std::string& error);
    static std::string FileOf(std::string_view name);
    // The reason an edit of the sprite does not load, or null.
    const std::string* RefreshIfEdited(std::string_view name);
    void Replace(std::unique_ptr<SpriteShape> fresh);

    std::vector<std::unique_ptr<SpriteShape>> shapes_;
    std::map<std::string, std::string, std::less<>> errors_;  // why a sprite is the square
    std::string dir_;
    // Under live reload: each sprite file as it was when last read, and the shapes an edit
    // replaced, kept for the renderers of the scene that was built with them.
    std::map<std::string, FileStamp, std::less<>> stamps_;
    std::map<std::string, std::string, std::less<>> editErrors_;  // the shape before stays
    std::vector<std::unique_ptr<SpriteShape>> retired_;
};

// A sprite field of a scene or template: the name, and the sprite file read and checked now
// (an empty name is no sprite).
void ReadSpriteName(const nlohmann::json& j, std::string& name, LoadContext& ctx);

}  // namespace nr
