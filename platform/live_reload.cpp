#include "platform/live_reload.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace nr {

namespace {

// Built from this text, not from a file: a designer's broken template cannot take away the
// message that says so. It lets pointers through, so the scene under it plays on.
constexpr const char* kOverlayJson = R"({
  "name": "LiveReloadError",
  "components": [
    {"type": "RectTransform"},
    {"type": "Canvas", "sortingOrder": 32000},
    {"type": "CanvasScaler", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5},
    {"type": "CanvasGroup", "interactable": false, "blocksRaycasts": false}
  ],
  "children": [{
    "name": "Panel",
    "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
       "anchoredPosition": [0, -24], "sizeDelta": [-48, 220]},
      {"type": "Image", "color": "#2a0d0ef0", "cornerRadius": 18}
    ],
    "children": [
      {"name": "Title",
       "components": [
         {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
          "anchoredPosition": [0, -20], "sizeDelta": [-60, 56]},
         {"type": "Text", "fontSize": 40, "fontStyle": "Bold", "color": "#ff9d8a",
          "text": "This scene does not load"}
       ]},
      {"name": "Message",
       "components": [
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
          "anchoredPosition": [0, 6], "sizeDelta": [-60, -168]},
         {"type": "Text", "fontSize": 30, "color": "#fff4ec", "lineSpacing": 1.1,
          "verticalOverflow": "Overflow"}
       ]},
      {"name": "Hint",
       "components": [
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
          "anchoredPosition": [0, 18], "sizeDelta": [-60, 40]},
         {"type": "Text", "fontSize": 26, "color": "#c9b2ad",
          "text": "The last good one plays on. Save the mended file to load it again."}
       ]}
    ]
  }]
})";

// Units of the panel around the message: the title above it, the hint below.
constexpr float kPanelFrame = 168;

}  // namespace

LiveReload::LiveReload(Engine& engine, LiveReloadDef def)
    : engine_(engine), assets_(*engine.GetModule<Assets>()), def_(std::move(def))
{
    if (!def_.backend) def_.backend = MakeFileWatchBackend();
    assets_.SetLiveReload(true);
    assets_.AddInlineTemplate(kOverlayTemplate, kOverlayJson);
    loadedSubscription_ = engine_.OnSceneLoaded([this](const std::string& name) { Loaded(name); });
    failedSubscription_ = engine_.OnSceneLoadFailed(
        [this](const std::string& name, const std::string& error) { Failed(name, error); });
}

LiveReload::~LiveReload()
{
    engine_.Unsubscribe(loadedSubscription_);
    engine_.Unsubscribe(failedSubscription_);
}

void LiveReload::BeginFrame(Engine& engine)
{
    const double now = engine.Time().unscaledTime;
    if (now < nextPoll_) return;
    nextPoll_ = now + def_.pollSeconds;
    if (message_) FitPanel();                              // the window may have changed shape
    if (scene_.empty() || engine.IsLoadPending()) return;  // a load on its way sets the files
    if (def_.backend->Poll()) {
        settling_ = true;
        return;
    }
    if (!settling_) return;
    settling_ = false;
    reloading_ = true;
    log::Info("live reload: a file of scene '{}' changed; loading it again", scene_);
    engine.LoadScene(scene_);
}

void LiveReload::Loaded(const std::string& name)
{
    if (reloading_ && name == scene_) ++reloads_;
    reloading_ = false;
    settling_ = false;
    scene_ = name;
    error_.clear();
    message_.Reset();  // the overlay went with the scene it was shown over
    panel_.Reset();
    canvas_.Reset();
    goodFiles_ = assets_.BuildFiles();
    Watch(goodFiles_);
}

void LiveReload::Failed(const std::string& name, const std::string& error)
{
    // Another scene the game tried (a level picked in the menu) has its own way back.
    if (!scene_.empty() && name != scene_) return;
    reloading_ = false;
    settling_ = false;
    scene_ = name;
    error_ = error;
    // Mending may happen in any file of the good build or of the broken one.
    std::vector<std::string> files = goodFiles_;
    for (const std::string& f : assets_.BuildFiles())
        if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
    Watch(std::move(files));
    ShowError();
}

void LiveReload::Watch(std::vector<std::string> files)
{
    watched_ = std::move(files);
    def_.backend->Watch(watched_);
}

void LiveReload::ShowError()
{
    if (!message_) {
        GameObject* overlay = Instantiate(TemplateRef{kOverlayTemplate});
        if (!overlay) return;  // logged; the message is in the log as well
        canvas_ = overlay->GetComponent<Canvas>();
        if (GameObject* panel = overlay->Find("Panel"))
            panel_ = panel->GetComponent<RectTransform>();
        if (GameObject* text = overlay->Find("Panel/Message"))
            message_ = text->GetComponent<Text>();
    }
    Text* text = message_.Get();
    if (!text) return;
    text->text = error_;
    Canvas::ForceUpdateCanvases();
    FitPanel();
}

// The panel grows with the message, so a short one hides little of the scene and a long one
// is read whole.
void LiveReload::FitPanel()
{
    Text* text = message_.Get();
    RectTransform* panel = panel_.Get();
    const Canvas* canvas = canvas_.Get();
    if (!text || !panel || !canvas || canvas->ScaleFactor() <= 0) return;
    const float height = kPanelFrame + text->TextBounds().height / canvas->ScaleFactor();
    if (std::abs(panel->sizeDelta.y - height) > 0.5f) panel->sizeDelta.y = height;
}

LiveReload& InstallLiveReload(Engine& engine, LiveReloadDef def)
{
    return engine.AddModule(std::make_unique<LiveReload>(engine, std::move(def)));
}

}  // namespace nr
