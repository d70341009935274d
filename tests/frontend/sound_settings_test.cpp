// Master volume, mute, vibration and music fades, and settings that survive a restart of the
// program (a second engine reading the same preferences file).

#include <gtest/gtest.h>

#include <limits>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "core/run_state.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/io/assets.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "frontend/button_navigation.h"
#include "frontend/sound_settings.h"
#include "platform/prefs.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// The scene for the Sound tests and the restart test. Its slider starts at 0.25 and both toggles
// start off, none of which is a default the tests expect (volume 1, sound on, vibration on), so a
// check that finds a default shows that the components' start put it there. The slider's change
// event calls AudioManager.ChangeGlobalVolume, and both sound components refer to the one Sound
// toggle.
constexpr const char* kPanel = R"({"objects": [
  {"name": "Click", "components": [{"type": "AudioSource", "clip": "click"}]},
  {"name": "Panel", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
    {"type": "AudioManager", "tmpSliderVolume": {"ref": "Panel/Volume", "component": "Slider"},
     "tmpToggleEnebleAudio": {"ref": "Panel/Sound", "component": "Toggle"}},
    {"type": "ToggleSoundManager", "clic": {"ref": "Click", "component": "AudioSource"},
     "audioListener": {"ref": "Panel", "component": "AudioManager"}, "toggle": {"ref": "Panel/Sound", "component": "Toggle"}},
    {"type": "VibrationToggle", "vibrationToggle": {"ref": "Panel/Vibration", "component": "Toggle"}}],
   "children": [
    {"name": "Volume", "components": [{"type": "RectTransform"}, {"type": "Slider", "value": 0.25,
      "onValueChanged": [{"target": {"ref": "Panel"}, "method": "AudioManager.ChangeGlobalVolume"}]}]},
    {"name": "Sound", "components": [{"type": "RectTransform"}, {"type": "Toggle", "isOn": false}]},
    {"name": "Vibration", "components": [{"type": "RectTransform"}, {"type": "Toggle", "isOn": false}]}]}]})";

class Sound : public ::testing::Test
{
protected:
    // Volume preferences a test needs must be set before this call: the tests check the result
    // straight after it, with no frame in between. The pointers belong to the scene just loaded,
    // so a test that loads again has to use the new ones.
    void Load()
    {
        world.LoadJson(kPanel);
        audio = world.Get<AudioManager>("Panel");
        slider = world.Get<Slider>("Panel/Volume");
        sound = world.Get<Toggle>("Panel/Sound");
        vibration = world.Get<Toggle>("Panel/Vibration");
    }
    // Reads the preference itself, so that what is stored is checked apart from the volume in use,
    // MasterVolume().
    float Stored() { return Prefs::Get().GetFloat("GlobalVolume"); }

    testing::TestWorld world;
    AudioManager* audio = nullptr;
    Slider* slider = nullptr;
    Toggle* sound = nullptr;
    Toggle* vibration = nullptr;
};

TEST_F(Sound, FirstStartStoresFullVolume)
{
    ASSERT_FALSE(Prefs::Get().HasKey("GlobalVolume"));
    Load();
    EXPECT_EQ(Stored(), 1);
    EXPECT_EQ(MasterVolume(), 1);
    // The scene file says 0.25, so 1 here means the start moved the slider as well.
    EXPECT_EQ(slider->Value(), 1);
    EXPECT_TRUE(sound->IsOn());
}

// A stored volume no slider gives (a file edited by hand) starts at full volume, as a first start
// does, instead of a master volume of 1e38 or below silence.
TEST_F(Sound, AStoredVolumeOutOfRangeStartsAtFullVolume)
{
    // Two values above the range, one below it, and NaN, which is neither below 0 nor above 1 and
    // so slips past a plain pair of comparisons.
    for (const float stored : {1e38f, -5.0f, 1.5f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(stored);
        Prefs::Get().SetFloat("GlobalVolume", stored);
        Load();
        // The stored value is replaced too, not only the volume in use, so the bad number is gone
        // from the preferences.
        EXPECT_EQ(Stored(), 1);
        EXPECT_EQ(MasterVolume(), 1);
        EXPECT_EQ(slider->Value(), 1);
    }
}

TEST_F(Sound, VolumeZeroSwitchesSoundOffAndAnyOtherSwitchesItOn)
{
    Load();
    audio->ChangeGlobalVolume(0);
    EXPECT_EQ(Stored(), 0);
    EXPECT_EQ(MasterVolume(), 0);
    // Only the volume was changed; the toggle has to follow it, here and at 0.3 below.
    EXPECT_FALSE(sound->IsOn());
    audio->ChangeGlobalVolume(0.3f);
    EXPECT_FLOAT_EQ(Stored(), 0.3f);
    EXPECT_FLOAT_EQ(MasterVolume(), 0.3f);
    EXPECT_TRUE(sound->IsOn());
    // Dragging the slider goes the same way.
    slider->SetValue(0.8f);
    EXPECT_FLOAT_EQ(Stored(), 0.8f);
}

// Muting stores 0, so the volume to come back to has to be kept apart from the stored one. The
// first case traced: nothing stored, start at 1, slider to 0.8, mute to 0, unmute to 0.8.
TEST_F(Sound, UnmuteReturnsToTheVolumeBeforeMuting)
{
    struct Case
    {
        const char* what;
        float stored;  // "GlobalVolume" when the scene starts; < 0: never written
        float set;     // the player's volume before switching sound off; < 0: none
        float back;    // the volume sound comes back at
    };
    // In the third case the start gives 1 and the slider then goes to 0, so the sound comes back
    // at 1, the last volume above silence. In the fourth there is no earlier volume at all, and
    // the constant is used.
    const Case cases[] = {
        {"a volume set on the panel", -1, 0.8f, 0.8f},
        {"the stored volume of an earlier launch", 0.3f, -1, 0.3f},
        {"the slider taken to silence first", -1, 0.0f, 1.0f},
        {"a launch with sound stored off", 0.0f, -1, AudioManager::kUnmutedVolume},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins as a first launch. Otherwise the 0.3 left stored by the second case
        // would be the start of the third, which expects to come back at 1.
        RunState::Reset();
        Prefs::Get().DeleteAll();
        // Zero is a real stored value (sound off), so only a negative number means that the key
        // stays absent.
        if (c.stored >= 0) Prefs::Get().SetFloat("GlobalVolume", c.stored);
        Load();
        if (c.set >= 0) slider->SetValue(c.set);
        auto* panel = world.Get<ToggleSoundManager>("Panel");
        // The last two cases arrive here already silent. A press would switch them on, so the
        // muting press is skipped and the press after this block is the unmuting one in every
        // case.
        if (sound->IsOn()) {
            panel->GamePadMuteUnMuteSound();
            EXPECT_FALSE(sound->IsOn());
            EXPECT_EQ(Stored(), 0);
            EXPECT_EQ(slider->Value(), 0);
            EXPECT_EQ(MasterVolume(), 0);
        }
        panel->GamePadMuteUnMuteSound();
        EXPECT_TRUE(sound->IsOn());
        EXPECT_FLOAT_EQ(Stored(), c.back);
        EXPECT_FLOAT_EQ(slider->Value(), c.back);
        EXPECT_FLOAT_EQ(MasterVolume(), c.back);
    }
}

TEST_F(Sound, StoredSilenceStartsTheNextSceneSilentWithTheToggleAsSet)
{
    Prefs::Get().SetFloat("GlobalVolume", 0);
    Load();
    EXPECT_EQ(MasterVolume(), 0);
    EXPECT_EQ(slider->Value(), 0);
    EXPECT_FALSE(sound->IsOn());  // the scene set it off and nothing switched it on
}

TEST_F(Sound, VibrationDefaultsOnOnceAToggleStartedAndFlipsOnTap)
{
    EXPECT_EQ(Prefs::Get().GetInt("VibrationState"), 0);  // a reader before any toggle sees off
    Load();
    // The default is checked after a frame has run, unlike the volume, which is checked straight
    // after loading.
    world.Step();
    EXPECT_EQ(Prefs::Get().GetInt("VibrationState"), 1);
    EXPECT_TRUE(vibration->IsOn());
    auto* toggle = world.Get<VibrationToggle>("Panel");
    toggle->OnClickVibration();
    EXPECT_FALSE(vibration->IsOn());
    EXPECT_EQ(Prefs::Get().GetInt("VibrationState"), 0);
    toggle->OnClickVibration();
    EXPECT_EQ(Prefs::Get().GetInt("VibrationState"), 1);
}

// ---- Fades

class Fades : public ::testing::Test
{
protected:
    // The volume is written into the scene text, so the source already has it when the fader
    // starts. The clip loops, so a source that stops has not simply reached the end of its clip.
    void Load(float volume)
    {
        world.LoadJson(R"({"objects": [{"name": "Music", "components": [
            {"type": "AudioSource", "clip": "music_menu", "loop": true, "volume": )" +
                       std::to_string(volume) +
                       R"(}, {"type": "ManageAudio", "list_Sounds": ["click"]}]}]})");
        world.Step();
        source = world.Get<AudioSource>("Music");
        fader = world.Get<ManageAudio>("Music");
    }
    testing::TestWorld world;
    AudioSource* source = nullptr;
    ManageAudio* fader = nullptr;
};

TEST_F(Fades, FadeOutStopsTheSourceAtSilence)
{
    Load(1);
    source->Play();
    fader->audioFadeOut();
    world.Step(60);
    EXPECT_GT(source->volume, 0.05f);  // slow at first
    EXPECT_TRUE(source->IsPlaying());
    world.StepSeconds(20);
    // Compared exactly: the fade has to end at 0, not merely close to it.
    EXPECT_EQ(source->volume, 0);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(Fades, FadeInKeepsAPlayingSourceAndEndsAtItsVolume)
{
    Load(0.6f);
    EXPECT_FLOAT_EQ(fader->AudioRefVolume, 0.6f);
    source->Play();
    // Lowered after the fader took 0.6 as its reference, so the fade has to climb back to
    // AudioRefVolume and not to the volume it finds.
    source->volume = 0.1f;
    fader->audioFadeIn();
    world.Step();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_GT(source->volume, 0.1f);
    world.StepSeconds(5);
    EXPECT_FLOAT_EQ(source->volume, 0.6f);
    EXPECT_TRUE(source->IsPlaying());
    // A fade-out started meanwhile stops the fade-in: only one fade runs.
    fader->audioFadeIn();
    // If the fade-in still ran, it would pull the volume back towards 0.6 and the source would not
    // end at 0.
    fader->audioFadeOut();
    world.StepSeconds(30);
    EXPECT_EQ(source->volume, 0);
}

TEST_F(Fades, SoundsByIndexSkipEmptyEntriesAndOutOfRange)
{
    Load(1);
    // The scene's list holds one clip at index 0; this adds an empty entry at index 1.
    fader->list_Sounds.push_back({});
    fader->PlayASound(1);  // empty entry
    fader->PlayASound(7);  // outside the list
    fader->PlayASound(-1);
    fader->PlayASoundFromAudioSource(0);
    fader->PlayASound(0);
    // Nothing here calls Play on the source itself, so it plays because of the calls with index 0;
    // the three before them need only return.
    EXPECT_TRUE(source->IsPlaying());
}

// The menu's sound panel and a level's are one panel: the same rows, labels and order, the same
// focus order for the keys.
TEST(SoundPanels, TheMenuAndTheLevelShowTheSamePanel)
{
    struct Seen
    {
        std::vector<std::string> texts;
        std::vector<std::string> focusOrder;
    };
    // Each scene gets a world of its own, which ends with the call, so the texts and names are
    // copied out as strings.
    auto look = [](const char* scene, const char* page) {
        testing::TestWorld world;
        world.LoadFile(scene);
        Seen seen;
        GameObject* root = world.Find(page);
        // An ASSERT cannot be used in a lambda that returns a value, so a missing page is reported
        // here and an empty result is returned.
        EXPECT_NE(root, nullptr) << page;
        if (!root) return seen;
        std::vector<Text*> texts;
        root->GetComponentsInChildren(texts, /*includeInactive=*/true);
        for (const Text* t : texts)
            seen.texts.push_back(t->text);
        if (const auto* nav = root->GetComponent<ButtonNavigation>())
            for (const Ref<Selectable>& entry : nav->ButtonList)
                seen.focusOrder.push_back(entry.Get() ? entry.Get()->gameObject().name : "-");
        return seen;
    };
    const Seen menu = look("LevelSelection", "Menu/Pages/Sound");
    const Seen level = look("Meadow", "HUD/Canvas/SoundPage");
    // Two empty results would compare equal, so the menu's must hold something before the
    // comparison means anything.
    EXPECT_FALSE(menu.texts.empty());
    EXPECT_EQ(menu.texts, level.texts);
    EXPECT_NE(std::find(menu.focusOrder.begin(), menu.focusOrder.end(), "Volume"),
              menu.focusOrder.end());  // the slider takes the keys too
    EXPECT_EQ(menu.focusOrder, level.focusOrder);
}

// ---- Settings kept across a restart

TEST(SettingsRestart, VolumeAndVibrationSurviveANewProgram)
{
    // The process id keeps test processes running side by side out of each other's file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("ninerun-frontend-restart-" + std::to_string(getpid()) + ".db"))
                                 .string();
    // One launch of the program: a new runtime on the same preferences file, the panel loaded, one
    // frame, the body, then the quit notice. The runtime is destroyed when the lambda returns, so
    // the next run shares nothing with it but the process and the file.
    auto run = [&](auto&& body) {
        RuntimeDef def;
        def.headless = true;
        def.prefsPath = path;
        auto runtime = std::make_unique<Runtime>(def);
        runtime->GetAssets().AddInlineScene("Panel", kPanel);
        std::string error;
        // This leaves only the lambda: if the load fails, the body is skipped and the test goes on
        // to the next run and the cleanup.
        ASSERT_TRUE(runtime->GetEngine().LoadSceneNow("Panel", error)) << error;
        runtime->Step(1.0f / 60);
        body(runtime->GetEngine());
        runtime->GetEngine().NotifyApplicationQuit();
    };
    // Both values differ from the defaults and from the scene: 0.35 is neither 1 nor 0.25, and one
    // tap takes vibration from its default on to off. The second run can only find them in the
    // file.
    run([](Engine& e) {
        e.GetScene().Find("Panel")->GetComponent<AudioManager>()->ChangeGlobalVolume(0.35f);
        e.GetScene().Find("Panel")->GetComponent<VibrationToggle>()->OnClickVibration();
    });
    run([](Engine& e) {
        EXPECT_FLOAT_EQ(MasterVolume(), 0.35f);
        EXPECT_FLOAT_EQ(e.GetScene().Find("Panel/Volume")->GetComponent<Slider>()->Value(), 0.35f);
        EXPECT_FALSE(e.GetScene().Find("Panel/Vibration")->GetComponent<Toggle>()->IsOn());
        EXPECT_EQ(Prefs::Get().GetInt("VibrationState"), 0);
    });
    // The database may leave two side files next to it; removing a file that does not exist is no
    // error.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path + suffix);
}

}  // namespace
}  // namespace nr

namespace nr {
namespace {

// The ghost's switch on the shipped menu's settings page: each tap flips the stored setting
// and the toggle with it, and the toggle shows what is stored when the menu opens again.
TEST(GhostSetting, TheMenuSwitchFlipsTheStoredSettingAndShowsIt)
{
    testing::TestWorld world;
    world.LoadFile("LevelSelection");
    world.Step();
    const char* kSwitch = "Menu/Pages/Sound/Panel/GhostRow/Switch";
    Button* button = world.Get<Button>(kSwitch);
    Toggle* toggle = world.Get<Toggle>(std::string(kSwitch) + "/Toggle");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->IsOn()) << "shown by default";
    // Starting from on, three taps end at off, which is not the default, so the check after the
    // reload tells a remembered setting from a fresh one.
    for (const int expected : {0, 1, 0}) {
        button->onClick.Invoke();
        // The fallback of -1 keeps a setting that was never written from passing as 0.
        EXPECT_EQ(Prefs::Get().GetInt("GhostState", -1), expected);
        EXPECT_EQ(toggle->IsOn(), expected != 0);
    }
    world.LoadFile("LevelSelection");
    world.Step();
    world.Find("Menu/Pages/Sound")->SetActive(true);
    world.Step();
    // Looked up again, because the earlier pointer belonged to the scene that the reload replaced.
    EXPECT_FALSE(world.Get<Toggle>(std::string(kSwitch) + "/Toggle")->IsOn());
}

}  // namespace
}  // namespace nr
