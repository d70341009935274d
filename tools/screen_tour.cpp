// screen_tour: walks every screen a player meets (launch chain, menu pages and popups, a level in
// play, pause, the continue offer, game over) and keeps a picture of each, drawn through the
// offscreen GL surface at the window size asked for. For looking at the whole game at one window
// shape after a change to menus, HUD or layout.
//
//   build/tools/screen_tour --out shots --window 720x1280
//
// Writes shots/720x1280/NN-name.png and a contact sheet of them all (sheet.png, in the printed
// order, left to right), and prints one line per picture; a step that cannot be taken (a button
// missing or not pressable) is named and makes the exit code 1; so does, with --check-texts, a
// text on screen that does not fit its box (--texts-only walks the screens for that alone,
// drawing nothing). --language de (es, fr) takes the tour in that language, into DIR/de/WxH.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "app/runtime.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/graphics.h"
#include "engine/render/render_device.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "platform/language.h"
#include "platform/prefs.h"
#include "platform/web_browser.h"

namespace nr {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Tour
{
public:
    Tour(std::unique_ptr<Runtime> runtime, std::filesystem::path dir, bool textsOnly,
         bool checkTexts)
        : runtime_(std::move(runtime)),
          dir_(std::move(dir)),
          textsOnly_(textsOnly),
          checkTexts_(checkTexts || textsOnly)
    {}

    bool HasGpu() const { return Graphics::Get() && Graphics::Get()->HasGpu(); }
    int Failures() const { return failures_; }

    void Load(const char* scene)
    {
        std::string error;
        if (!runtime_->GetEngine().LoadSceneNow(scene, error)) Fail("load", scene, error);
    }
    void Wait(double seconds)
    {
        for (double t = 0; t < seconds; t += kFrame)
            runtime_->Step(kFrame);
    }
    void Press(const char* path)
    {
        GameObject* o = runtime_->GetEngine().GetScene().Find(path, true);
        Button* button = o ? o->GetComponent<Button>() : nullptr;
        if (!button || !button->Press()) return Fail("press", path, "no pressable button there");
        Wait(1.0);  // page fades and slides settle
    }
    void PressIfShown(const char* path)
    {
        GameObject* o = runtime_->GetEngine().GetScene().Find(path, true);
        if (o && o->ActiveInHierarchy()) Press(path);
    }
    void Show(const char* path, bool on)
    {
        GameObject* o = runtime_->GetEngine().GetScene().Find(path, true);
        if (!o) return Fail("show", path, "no such object");
        o->SetActive(on);
        Wait(0.1);
    }
    void Shot(const char* name)
    {
        if (textsOnly_) {  // laid out as for a picture, nothing drawn
            runtime_->Step(kFrame);
            return CheckTextsFit(name);
        }
        Graphics& graphics = *Graphics::Get();
        graphics.KeepFrames(true);
        runtime_->Step(kFrame);
        graphics.KeepFrames(false);
        CheckTextsFit(name);
        char file[96];
        std::snprintf(file, sizeof file, "%02d-%s.png", ++shots_, name);
        const std::filesystem::path path = dir_ / file;
        if (!graphics.SaveScreenshot(path.string())) return Fail("shot", name, "not written");
        AddToSheet(graphics);
        std::printf("%s  (%s)\n", path.string().c_str(),
                    runtime_->GetEngine().ActiveSceneName().c_str());
    }
    // The run's last life goes: the continue offer in normal mode, game over in high-score mode.
    void LoseTheLastLife() { LoseALife(1); }
    // Every character dies with this many lives left: a lost life's prompt above one, the
    // continue offer or game over at one.
    void LoseALife(int livesBefore)
    {
        GameManager* game = GameManager::TryInstance();
        LevelManager* level = LevelManager::TryInstance();
        if (!game || !level) return Fail("lose", "a life", "not in a level");
        game->SetLives(livesBefore);
        runtime_->Step(kFrame);
        level->AllCharactersAreDead();
        Wait(0.5);
    }
    // A device where no browser opens a page, for the notice the privacy link shows then.
    void RefuseBrowser()
    {
        struct NoBrowser : WebBrowserService
        {
            bool OpenAddress(const std::string&) override { return false; }
        };
        if (WebBrowser* browser = WebBrowser::TryGet())
            browser->SetService(std::make_unique<NoBrowser>());
    }

    // A short press of the main action, as a player's first tap (a level may wait for one).
    void Tap()
    {
        Input::Get().ScriptButton("MainAction", true);
        runtime_->Step(kFrame);
        Input::Get().ScriptButton("MainAction", false);
        Wait(0.5);
    }
    void Pause()
    {
        if (GameManager* game = GameManager::TryInstance()) game->Pause();
        runtime_->Step(kFrame);
    }

    // Every picture shrunk into a grid cell, five to a row.
    bool SaveSheet() const
    {
        if (cells_ == 0) return true;
        const int rows = (cells_ + kColumns - 1) / kColumns;
        const int width = kColumns * cellW_, height = rows * cellH_;
        std::vector<uint8_t> sheet(static_cast<size_t>(width) * height * 4, 0);
        for (int c = 0; c < cells_; ++c)
            for (int y = 0; y < cellH_; ++y) {
                const uint8_t* from =
                    &cellPixels_[(static_cast<size_t>(c) * cellH_ + y) * cellW_ * 4];
                uint8_t* to = &sheet[((static_cast<size_t>(c / kColumns) * cellH_ + y) * width +
                                      static_cast<size_t>(c % kColumns) * cellW_) *
                                     4];
                std::copy(from, from + cellW_ * 4, to);
            }
        return WritePng((dir_ / "sheet.png").string(), sheet, width, height);
    }

private:
    static constexpr int kColumns = 5;

    // Every text on screen keeps inside its box: a longer translation that wraps past the
    // bottom or runs out at the sides is named with the screen it is on.
    void CheckTextsFit(const char* screen)
    {
        if (!checkTexts_) return;
        std::vector<GameObject*> roots;
        runtime_->GetEngine().GetScene().Roots(roots);
        std::vector<Text*> texts;
        for (GameObject* root : roots)
            root->GetComponentsInChildren(texts);
        for (Text* t : texts) {
            if (!t->IsEnabled() || !t->gameObject().ActiveInHierarchy() || t->text.empty())
                continue;
            if (!t->Overflows()) continue;
            // Named once, on the first screen it is seen on.
            if (!overflowing_.insert(t->gameObject().Path() + "\n" + t->text).second) continue;
            Fail("fit", screen,
                 fmt::format("{}: \"{}\" does not fit its box", t->gameObject().Path(), t->text));
        }
    }
    static constexpr int kCellLongSide = 384;

    void AddToSheet(const Graphics& graphics)
    {
        const int w = graphics.LastFrameWidth(), h = graphics.LastFrameHeight();
        if (w <= 0 || h <= 0) return;
        if (cells_ == 0) {
            const float scale = static_cast<float>(kCellLongSide) / std::max(w, h);
            cellW_ = std::max(1, static_cast<int>(w * scale));
            cellH_ = std::max(1, static_cast<int>(h * scale));
        }
        const std::vector<uint8_t>& frame = graphics.LastFrame();
        // One cell more, with a dark seam at its right and bottom edge so the pictures part.
        const size_t at = cellPixels_.size();
        cellPixels_.resize(at + static_cast<size_t>(cellW_) * cellH_ * 4);
        for (int y = 0; y < cellH_; ++y)
            for (int x = 0; x < cellW_; ++x) {
                uint8_t* to = &cellPixels_[at + (static_cast<size_t>(y) * cellW_ + x) * 4];
                if (x == cellW_ - 1 || y == cellH_ - 1) {
                    to[0] = to[1] = to[2] = 20, to[3] = 255;
                    continue;
                }
                const int sx = x * w / cellW_, sy = y * h / cellH_;
                const uint8_t* from = &frame[(static_cast<size_t>(sy) * w + sx) * 4];
                std::copy(from, from + 4, to);
            }
        ++cells_;
    }

    void Fail(const char* what, const char* which, const std::string& why)
    {
        std::fprintf(stderr, "screen_tour: cannot %s %s: %s\n", what, which, why.c_str());
        ++failures_;
    }

    std::unique_ptr<Runtime> runtime_;
    std::filesystem::path dir_;
    bool textsOnly_ = false;
    bool checkTexts_ = false;
    int shots_ = 0;
    int failures_ = 0;
    int cells_ = 0, cellW_ = 0, cellH_ = 0;
    std::vector<uint8_t> cellPixels_;
    std::set<std::string> overflowing_;
};

void WalkLaunchAndMenu(Tour& t)
{
    t.Load("Splash");
    t.Wait(1.5);
    t.Shot("splash");
    t.Wait(1.8);
    t.Shot("start-screen");
    t.Wait(3.0);
    t.Shot("loading-screen");
    t.Wait(2.0);
    t.Shot("menu-main");

    t.Press("Menu/Pages/Main/SettingsButton");
    t.Shot("menu-settings");
    t.Press("Menu/Pages/Settings/SoundButton");
    t.Shot("menu-sound");
    t.Press("Menu/Pages/Sound/Panel/Back");
    t.Press("Menu/Pages/Settings/HowToButton");
    t.Shot("menu-how-to-play");
    t.Press("Menu/Pages/HowTo/Panel/Close");
    t.RefuseBrowser();
    t.Press("Menu/Pages/Settings/Privacy");
    t.Shot("menu-privacy-no-browser");
    t.Press("Menu/Pages/Settings/CreditsButton");
    t.Shot("menu-credits");
    t.Press("Menu/Pages/Credits/Back");
    t.Press("Menu/Pages/Settings/AccessibilityButton");
    t.Shot("menu-accessibility");
    t.Press("Menu/Pages/Accessibility/Panel/MainActionRow/Key");
    t.Shot("menu-accessibility-prompt");
    t.Press("Menu/Pages/Accessibility/Prompt/Box/Cancel");
    t.Press("Menu/Pages/Accessibility/Panel/Back");
    t.Press("Menu/Pages/Settings/Back");

    t.Press("Menu/Pages/Main/Quit");
    t.Shot("menu-quit");
    t.Press("Menu/Pages/QuitConfirm/Box/No");

    t.Press("Menu/Pages/Main/Play");
    t.Shot("menu-mode");
    t.Press("Menu/Pages/Mode/Normal/About");
    t.Shot("menu-about-normal");
    t.Press("Menu/AboutNormal/Close");
    t.Press("Menu/Pages/Mode/Normal/Choose");
    t.Shot("menu-levels-1");
    t.Press("Menu/Pages/Levels/Viewport/Strip/Slide1/Mask2");
    t.Shot("menu-levels-locked");
    t.Press("Menu/Pages/Levels/PopUp/OK");
    t.Press("Menu/Pages/Levels/Next");
    t.Shot("menu-levels-2");
    t.Press("Menu/Pages/Levels/Next");
    t.Shot("menu-levels-3");
}

void WalkLevel(Tour& t, const char* scene)
{
    Prefs::Get().SetInt("NormalMode", 1);
    t.Load(scene);
    t.Wait(1.0);
    t.Shot("level-countdown");
    t.Wait(3.0);
    t.Tap();
    t.Shot("level-play");
    t.Pause();
    t.Shot("level-pause");
    t.Press("HUD/Canvas/PauseScreen/Panel/Sound");
    t.Shot("level-sound");
    t.Press("HUD/Canvas/SoundPage/Panel/Back");
    t.Pause();
    t.Wait(0.2);
    t.LoseTheLastLife();
    t.Shot("level-continue-offer");
    t.Show("AdManager/AdCanvas/CheckYourInternet", true);
    t.Shot("level-no-video");
    t.Show("AdManager/AdCanvas/CheckYourInternet", false);

    Prefs::Get().SetInt("NormalMode", 0);
    t.Load(scene);
    t.Wait(4.0);
    t.Tap();
    t.Wait(2.0);
    t.LoseALife(3);
    t.Shot("level-life-lost");
    t.Tap();  // the next life, as the prompt asks
    t.Wait(4.0);
    t.Tap();
    t.LoseTheLastLife();
    // A level that offers the continue in high-score mode too (RevOvirud) is declined first.
    t.PressIfShown("HUD/Canvas/WatchAdScreen/Panel/Decline");
    t.Shot("level-game-over");
}

bool ParseSize(const std::string& text, int& w, int& h)
{
    return std::sscanf(text.c_str(), "%dx%d", &w, &h) == 2 && w >= 160 && h >= 160 && w <= 7680 &&
           h <= 7680;
}

}  // namespace
}  // namespace nr

// The exit code without offscreen GL: the test run counts it as skipped.
constexpr int kNoGpu = 77;

int main(int argc, char** argv)
{
    CLI::App app{"Nine Runs screen tour: a picture of every screen at one window size"};
    std::string out = "screens", size = "1280x720", level = "Meadow";
    app.add_option("--out", out, "folder for the pictures (a subfolder per window size)");
    app.add_option("--window", size, "window size in pixels, WIDTHxHEIGHT");
    app.add_option("--level", level, "level to show in play");
    std::string language = "en";
    app.add_option("--language", language, "language of the texts (en, de, es, fr)");
    bool textsOnly = false, checkTexts = false;
    app.add_flag("--check-texts", checkTexts, "fail when a text on a screen does not fit its box");
    app.add_flag("--texts-only", textsOnly,
                 "no pictures: walk the screens and check only that every text fits its box");
    CLI11_PARSE(app, argc, argv);

    nr::RuntimeDef def;
    if (!nr::ParseSize(size, def.windowWidth, def.windowHeight)) {
        std::fprintf(stderr, "screen_tour: --window wants WIDTHxHEIGHT, got '%s'\n", size.c_str());
        return 2;
    }
    def.headless = true;
    def.renderOffscreen = !textsOnly;
    def.seed = 1;
    // Pictures of another language go to a folder of their own.
    const std::filesystem::path dir = language == "en"
                                          ? std::filesystem::path(out) / size
                                          : std::filesystem::path(out) / language / size;
    std::filesystem::create_directories(dir);
    // A fresh profile in the pictures' folder: nothing of the player's is read or written.
    def.prefsPath = (dir / "prefs.db").string();
    std::filesystem::remove(def.prefsPath);

    auto runtime = nr::MakeRuntime(def, "screen_tour");
    if (!runtime) return 2;
    if (!nr::ChooseLanguage(language)) {
        std::fprintf(stderr, "screen_tour: no texts in '%s'\n", language.c_str());
        return 2;
    }
    nr::Tour tour(std::move(runtime), dir, textsOnly, checkTexts);
    if (!textsOnly && !tour.HasGpu()) {
        std::fprintf(stderr, "screen_tour: no offscreen GL here\n");
        return kNoGpu;
    }
    nr::WalkLaunchAndMenu(tour);
    nr::WalkLevel(tour, level.c_str());
    if (!textsOnly && !tour.SaveSheet())
        std::fprintf(stderr, "screen_tour: the contact sheet was not written\n");
    return tour.Failures() == 0 ? 0 : 1;
}
