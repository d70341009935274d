#pragma once
// Small level scenes for the content tests: a level manager and a game manager whose speed
// stays where the scene puts it, a box-shaped bounds source, and a log capture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/registry.h"
#include "tests/support/test_world.h"

namespace nr::testing {

// Occupies a box of the given size around its object, scaled with it.
class TestBox : public Component, public BoundsSource
{
    NR_COMPONENT(TestBox)
public:
    Vec3 Size{1, 1, 1};
    static void Describe(Fields<TestBox>& f) { f.Add("Size", &TestBox::Size); }

    BoundsKind Kind() const override { return BoundsKind::Renderer; }
    Box WorldBounds() const override
    {
        return {transform().Position(), Size * 0.5f * transform().LossyScale()};
    }
};

// The managers of a level whose speed never changes by itself, as the first scene objects.
inline std::string LevelManagers(float speed, const std::string& levelExtra = "")
{
    return R"({"name": "GameManager", "components": [{"type": "GameManager"}]},
        {"name": "LevelManager", "components": [{"type": "LevelManager", "InitialSpeed": )" +
           std::to_string(speed) + R"(, "SpeedAcceleration": 0, "IntroFadeDuration": 0)" +
           (levelExtra.empty() ? "" : ", " + levelExtra) + "}]}";
}

inline std::string Scene(const std::string& objects)
{
    return R"({"objects": [)" + objects + "]}";
}

// Collects the error lines written while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        log::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors.emplace_back(line);
        });
    }
    ~LogCapture() { log::SetSink(nullptr); }
    std::vector<std::string> errors;
};

inline void RegisterTestComponents()
{
    ComponentRegistry::Global().Add<TestBox>();
}

inline Vec3 PositionOf(TestWorld& world, std::string_view path)
{
    GameObject* o = world.Find(path);
    return o ? o->transform().Position() : Vec3(NAN);
}

}  // namespace nr::testing
