// Finding components by type id: a derived type is found as any of its bases, a base never as a
// derived type, destroyed components are skipped, and a registered type lists its bases' fields
// before its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/io/registry.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// Shape <- Square <- Tile, beside an unrelated behaviour.
class Shape : public Component
{
    // Gives the class its own kTypeId and links it to the direct base named here. Every look-up by
    // type follows that link, so the second name must match the real base class.
    NR_COMPONENT(Shape, Component)
public:
    int edges = 0;
    // Lists only the fields this class declares; the registry puts those of the bases in front.
    static void Describe(Fields<Shape>& f) { f.Add("edges", &Shape::edges); }
};

class Square : public Shape
{
    NR_COMPONENT(Square, Shape)
public:
    float side = 1;
    bool filled = false;
    static void Describe(Fields<Square>& f)
    {
        // The order of these calls is the order the registry reports, which the last test compares
        // exactly.
        f.Add("side", &Square::side);
        f.Add("filled", &Square::filled);
    }
};

// One field after the two levels above it.
class Tile : public Square
{
    // Names Square, the direct base, and not Shape; skipping a level would hide Tile from searches
    // for Square.
    NR_COMPONENT(Tile, Square)
public:
    std::string colour;
    static void Describe(Fields<Tile>& f) { f.Add("colour", &Tile::colour); }
};

// Sits on the Behaviour branch, so it must never be found as a Shape. It describes no fields and
// registers with an empty list.
class Marker : public Behaviour
{
    NR_COMPONENT(Marker, Behaviour)
};

// Occupies space: found as a bounds source, by the per-frame query and by interface.
class Patch : public Component, public BoundsSource
{
    // Only Component is named as the base. BoundsSource is a plain interface outside the chain of
    // type ids, so it has to be reached in another way, through AsBoundsSource.
    NR_COMPONENT(Patch, Component)
public:
    BoundsKind Kind() const override { return BoundsKind::Renderer; }
    Box WorldBounds() const override { return {Vec3(1, 2, 3), Vec3(1)}; }
};

class ComponentLookup : public ::testing::Test
{
protected:
    // No test here steps the world, so a destroyed component stays marked and is not yet freed
    // while the look-ups run.
    testing::TestWorld world;
};

TEST_F(ComponentLookup, TypeIdsKnowTheirAncestorsOnly)
{
    // Holds references so that the very kTypeId objects are asked; identity goes by address, as
    // the check of base below shows.
    struct Case
    {
        const TypeId& type;
        const TypeId& asked;
        bool is;
    };
    // Covers a type against itself, upwards through every level, downwards, and across to the
    // other branch, where only Component is shared.
    const Case cases[] = {
        {Tile::kTypeId, Tile::kTypeId, true},        {Tile::kTypeId, Square::kTypeId, true},
        {Tile::kTypeId, Shape::kTypeId, true},       {Tile::kTypeId, Component::kTypeId, true},
        {Shape::kTypeId, Tile::kTypeId, false},      {Square::kTypeId, Tile::kTypeId, false},
        {Tile::kTypeId, Behaviour::kTypeId, false},  {Marker::kTypeId, Behaviour::kTypeId, true},
        {Marker::kTypeId, Shape::kTypeId, false},    {Shape::kTypeId, Marker::kTypeId, false},
        {Behaviour::kTypeId, Marker::kTypeId, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.type.IsA(c.asked), c.is) << c.type.name << " is a " << c.asked.name;
    // Counts the steps from Component: Shape 1, Square 2, Tile 3.
    EXPECT_EQ(Tile::kTypeId.depth, 3);
    EXPECT_EQ(Tile::kTypeId.base, &Square::kTypeId);
    EXPECT_EQ(Tile::kTypeId.name, "Tile");
}

TEST_F(ComponentLookup, GetComponentFindsDerivedAsBaseAndSkipsDestroyed)
{
    Scene& scene = world.GetScene();
    GameObject& o = scene.CreateObject("O");
    // The order of adding matters: Square comes before Tile, and both are Shapes, so a search for
    // Shape has two candidates.
    Marker& marker = o.AddComponent<Marker>();
    Square& doomed = o.AddComponent<Square>();
    Tile& tile = o.AddComponent<Tile>();
    GameObject& plain = scene.CreateObject("Plain");
    Square& square = plain.AddComponent<Square>();

    EXPECT_EQ(o.GetComponent<Behaviour>(), &marker);
    // With several matches, the component added first wins.
    EXPECT_EQ(o.GetComponent<Shape>(), &doomed);
    EXPECT_EQ(o.GetComponent<Tile>(), &tile);
    EXPECT_EQ(plain.GetComponent<Shape>(), &square);
    EXPECT_EQ(plain.GetComponent<Tile>(), nullptr);  // a base is never found as derived
    EXPECT_EQ(plain.GetComponent<Marker>(), nullptr);
    Component& asComponent = tile;
    // Asked through a Component reference, so the answer has to come from the object's own type id
    // and not from the declared type.
    EXPECT_EQ(asComponent.As<Square>(), &tile);
    EXPECT_EQ(static_cast<Component&>(square).As<Tile>(), nullptr);

    scene.Destroy(doomed);  // marked now, freed at the end of the frame
    // The search passes over the marked Square and goes on to the Tile, which is also a Square.
    EXPECT_EQ(o.GetComponent<Square>(), &tile);
    std::vector<Shape*> shapes;
    o.GetComponents(shapes);
    EXPECT_EQ(shapes, (std::vector<Shape*>{&tile}));

    std::vector<Shape*> all;
    scene.FindObjectsOfType(all);
    // Objects come in the order they were created, and the marked component is left out here too.
    EXPECT_EQ(all, (std::vector<Shape*>{&tile, &square}));
}

TEST_F(ComponentLookup, BoundsSourcesAnswerForThemselves)
{
    GameObject& o = world.GetScene().CreateObject("O");
    Tile& tile = o.AddComponent<Tile>();
    Patch& patch = o.AddComponent<Patch>();
    EXPECT_EQ(static_cast<Component&>(tile).AsBoundsSource(), nullptr);
    // The expected pointer converts to the BoundsSource part of the object, which need not have
    // the same address as its Component part.
    EXPECT_EQ(static_cast<Component&>(patch).AsBoundsSource(), &patch);
    EXPECT_EQ(o.GetComponent<BoundsSource>(), &patch);
    EXPECT_EQ(o.GetComponent<Shape>(), &tile);
}

TEST_F(ComponentLookup, ChildrenAndParentsAreSearchedByBase)
{
    Scene& scene = world.GetScene();
    GameObject& root = scene.CreateObject("Root");
    // The tree is Root with a Marker, Child with a Tile, and Leaf with neither, so each search has
    // to leave its starting object.
    root.AddComponent<Marker>();
    GameObject& child = scene.CreateObject("Child", &root.transform());
    Tile& tile = child.AddComponent<Tile>();
    GameObject& leaf = scene.CreateObject("Leaf", &child.transform());

    EXPECT_EQ(root.GetComponentInChildren<Shape>(), &tile);
    EXPECT_EQ(leaf.GetComponentInParent<Square>(), &tile);
    // Passes over Child, which has no Behaviour, and finds the Marker two levels up.
    EXPECT_NE(leaf.GetComponentInParent<Behaviour>(), nullptr);
    // The Tile is above Leaf, and a search of the children must not climb.
    EXPECT_EQ(leaf.GetComponentInChildren<Shape>(), nullptr);
    std::vector<Square*> squares;
    root.GetComponentsInChildren(squares);
    EXPECT_EQ(squares, (std::vector<Square*>{&tile}));
}

TEST_F(ComponentLookup, RegisteredTypeListsItsBasesFieldsFirst)
{
    struct Case
    {
        const char* type;
        std::vector<std::string> fields;
    };
    ComponentRegistry& registry = ComponentRegistry::Global();
    // The scene text below names Tile as a string, so the type must be registered before that
    // load.
    registry.Add<Shape>();
    registry.Add<Square>();
    registry.Add<Tile>();
    registry.Add<Marker>();
    const Case cases[] = {{"Shape", {"edges"}},
                          {"Square", {"edges", "side", "filled"}},
                          {"Tile", {"edges", "side", "filled", "colour"}},
                          {"Marker", {}}};
    for (const Case& c : cases) {
        const ComponentType* type = registry.Find(c.type);
        ASSERT_NE(type, nullptr) << c.type;
        std::vector<std::string> names;
        for (const FieldInfo& f : type->fields)
            names.push_back(f.name);
        // Comparing whole lists catches a wrong order, a missing field and one listed twice.
        EXPECT_EQ(names, c.fields) << c.type;
    }

    // The base's fields read into the derived object.
    world.LoadJson(R"({"objects": [{"name": "T", "components": [
        {"type": "Tile", "edges": 4, "side": 2.5, "colour": "red"}]}]})");
    const Tile* tile = world.GetScene().Find("T")->GetComponent<Tile>();
    ASSERT_NE(tile, nullptr);
    // One value is checked from each level: edges from Shape, side from Square and colour from
    // Tile.
    EXPECT_EQ(tile->edges, 4);
    EXPECT_FLOAT_EQ(tile->side, 2.5f);
    EXPECT_EQ(tile->colour, "red");
}

}  // namespace
}  // namespace nr
