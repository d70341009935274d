// Every button of the in-level HUD answers a tap with the click sound.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/ui/selectable.h"
#include "tests/support/level_kit.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// Remembers what was asked to play; nothing is heard.
class ListeningBackend : public AudioBackend
{
public:
    // The audio system takes ownership of the backend, so the names go into a list that the test
    // holds and can read and clear.
    explicit ListeningBackend(std::vector<std::string>& played) : played_(played) {}
    const char* Name() const override { return "listening"; }
    Voice Play(const AudioClip& clip, const VoiceDef&) override
    {
        played_.push_back(clip.name);
        // Counts up before use, so the first voice is 1 and no two sounds share a number.
        return Voice{++next_};
    }
    void Stop(Voice) override {}
    void StopAll() override {}
    bool IsPlaying(Voice) const override { return false; }
    void SetVolume(Voice, float) override {}
    void SetMasterVolume(float) override {}
    float OutputVolume(Voice) const override { return 0; }

private:
    std::vector<std::string>& played_;
    uint32_t next_ = 0;
};

TEST(HudClicks, EveryHudButtonClicksExceptTheSoundSwitchWhichClicksItself)
{
    testing::TestWorld world;
    std::vector<std::string> played;
    AudioSystem::Current()->SetBackend(std::make_unique<ListeningBackend>(played));
    world.LoadJson(
        testing::Scene(testing::Managers({}) + R"(, {"template": "GUI/HUD", "name": "HUD"})"));
    world.Step(2);

    std::vector<Button*> buttons;
    // Includes inactive objects, so buttons on screens that are still hidden are tested as well.
    world.Find("HUD")->GetComponentsInChildren(buttons, true);
    // Guards the loop below, which would pass without checking anything if no buttons were found.
    ASSERT_GT(buttons.size(), 8u);
    for (Button* button : buttons) {
        const std::string path = button->gameObject().Path();
        if (path.ends_with("SoundSwitch")) continue;
        played.clear();
        // Fires the event directly, so hidden buttons respond too. Their real actions run, and
        // each button meets the state the earlier ones left.
        button->onClick.Invoke();
        world.Step();
        // Other sounds may play as well; one "click" among them is enough.
        EXPECT_NE(std::find(played.begin(), played.end(), "click"), played.end()) << path;
    }
}

}  // namespace
}  // namespace nr
