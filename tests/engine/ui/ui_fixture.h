#pragma once
// A canvas of 1280 × 720 pixels at scale 1 (no scaler), filled from JSON objects, with the
// pointer driven through the input module as a finger would.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/ui_module.h"
#include "tests/support/test_world.h"

namespace nr::testing {

class UiTest : public ::testing::Test
{
protected:
    void SetUp() override { UiModule::Get().SetScreenSize({1280, 720}); }

    // children: JSON objects placed under a full-screen canvas named "Canvas".
    void LoadCanvas(const std::string& children, const std::string& canvasComponents = "")
    {
        world.LoadJson(
            R"({"objects": [{"name": "EventSystem", "components": [{"type": "EventSystem"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"})" +
            canvasComponents + R"(], "children": [)" + children + "]}]}");
        world.Step();
    }

    // A finger down and up at p (pixels, y down); the up arrives a frame after the down.
    void Tap(Vec2 p)
    {
        world.Tap(p);
        world.Step(2);
    }

    template <class T>
    T* Get(const std::string& path)
    {
        return world.Get<T>(path);
    }

    TestWorld world;
};

// A JSON object with a rectangle of size w × h whose centre is (x, y) pixels from the
// canvas' lower left corner.
inline std::string Box(const std::string& name, float x, float y, float w, float h,
                       const std::string& components = "", const std::string& extra = "")
{
    return R"({"name": ")" + name +
           R"(", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
        "anchorMax": [0, 0], "anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [)" +
           std::to_string(w) + ", " + std::to_string(h) + "]}" +
           (components.empty() ? "" : ", " + components) + "]" + extra + "}";
}

}  // namespace nr::testing
