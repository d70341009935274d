// Animator parameters as characters write them, and states that ease a child into a pose.

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/render/animator.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

class AnimatorTest : public ::testing::Test
{
protected:
    testing::TestWorld world{0.02f};
};

TEST_F(AnimatorTest, ParametersAreDeclaredWithDefaultsAndWrittenOnlyByNameAndType)
{
    world.LoadJson(R"({"objects": [{"name": "Hero", "components": [{"type": "Animator",
        "parameters": [{"name": "Grounded", "type": "Bool", "default": true},
                       {"name": "VerticalSpeed", "type": "Float", "default": 1.5},
                       {"name": "Lane", "type": "Int", "default": 1},
                       {"name": "Explode", "type": "Trigger"}]}]}]})");
    Animator* a = world.Get<Animator>("Hero");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->GetBool("Grounded"));
    EXPECT_FLOAT_EQ(a->GetFloat("VerticalSpeed"), 1.5f);
    EXPECT_EQ(a->GetInteger("Lane"), 1);
    EXPECT_FALSE(a->GetBool("Explode"));

    EXPECT_TRUE(a->HasParameter("Grounded"));
    EXPECT_TRUE(a->HasParameter("Grounded", AnimatorParameterType::Bool));
    EXPECT_FALSE(a->HasParameter("Grounded", AnimatorParameterType::Float));
    EXPECT_FALSE(a->HasParameter("Jumping"));

    EXPECT_TRUE(a->SetBool("Grounded", false));
    EXPECT_FALSE(a->GetBool("Grounded"));
    // The wrong type or an unknown name leaves every parameter as it was.
    EXPECT_FALSE(a->SetFloat("Grounded", 1));
    EXPECT_FALSE(a->SetBool("VerticalSpeed", true));
    EXPECT_FALSE(a->SetBool("Jumping", true));
    EXPECT_FALSE(a->HasParameter("Jumping"));
    EXPECT_FLOAT_EQ(a->GetFloat("VerticalSpeed"), 1.5f);
    EXPECT_TRUE(a->SetTrigger("Explode"));
    EXPECT_TRUE(a->GetBool("Explode"));
    EXPECT_TRUE(a->ResetTrigger("Explode"));
    EXPECT_FALSE(a->GetBool("Explode"));
}

TEST_F(AnimatorTest, IfExistsHelpersSkipMissingAnimatorsAndParameters)
{
    EXPECT_FALSE(SetBoolIfExists(nullptr, "Grounded", true));
    world.LoadJson(R"({"objects": [{"name": "Hero", "components": [{"type": "Animator",
        "parameters": [{"name": "VerticalSpeed", "type": "Float"}]}]}]})");
    Animator* a = world.Get<Animator>("Hero");
    EXPECT_FALSE(SetBoolIfExists(a, "Grounded", true));
    EXPECT_TRUE(SetFloatIfExists(a, "VerticalSpeed", -3));
    EXPECT_FALSE(SetIntegerIfExists(a, "VerticalSpeed", 2));
    EXPECT_FALSE(SetTriggerIfExists(a, "VerticalSpeed"));
    EXPECT_FLOAT_EQ(a->GetFloat("VerticalSpeed"), -3);
    EXPECT_FALSE(a->HasParameter("Grounded"));
}

TEST_F(AnimatorTest, BadDeclarationsFailTheLoad)
{
    const struct
    {
        const char* components;
        const char* expected;
    } cases[] = {
        {R"([{"name": "A", "type": "Colour"}])", "Colour"},
        {R"([{"name": "A", "type": "Bool", "default": 3}])", "true or false"},
        {R"([{"type": "Bool"}])", "name"},
        {R"([{"name": "A", "type": "Bool"}, {"name": "A", "type": "Float"}])", "twice"},
        {R"([{"name": "A", "kind": "Bool"}])", "kind"},
    };
    for (const auto& c : cases) {
        const std::string error = world.TryLoadJson(
            std::string(
                R"({"objects": [{"name": "Hero", "components": [{"type": "Animator", "parameters": )") +
            c.components + "}]}]}");
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.components << " -> " << error;
    }
}

}  // namespace
}  // namespace nr
