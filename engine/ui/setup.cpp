#include "engine/ui/setup.h"

#include "engine/io/load_context.h"
#include "engine/io/strings.h"

#include <filesystem>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"
#include "engine/io/registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/fit_to_text.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_prompt.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/shape_fit.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_module.h"

namespace nr {

void RegisterUi(ComponentRegistry& registry)
{
    registry.Add<RectTransform>();
    registry.Add<Canvas>();
    registry.Add<CanvasScaler>();
    registry.Add<CanvasGroup>();
    registry.Add<SafeArea>();
    registry.Add<RectMask2D>();
    registry.Add<UiImage>();
    registry.Add<RawImage>();
    registry.Add<Text>();
    registry.Add<InputPrompt>();
    registry.Add<FitToText>();
    registry.Add<ShapeFit>();
    registry.Add<Button>();
    registry.Add<Toggle>();
    registry.Add<ToggleGroup>();
    registry.Add<Slider>();
    registry.Add<Dropdown>();
    registry.Add<EventSystem>();

    // What scene files may bind to widget events on the widgets themselves.
    UiActions& actions = UiActions::Global();
    actions.Add("SetIsOn", &Toggle::SetIsOn);
    actions.Add("SetValue", &Slider::SetValue);
    actions.Add("SetValue", &Dropdown::SetValue);
    actions.Add("Press", &Button::Press);
    actions.Add("Show", &Dropdown::Show);
    actions.Add("Hide", &Dropdown::Hide);
}

void InstallUi(Engine& engine)
{
    UiModuleDef def;
    // The font folder can move (an Android build ships the fonts with its assets).
    if (Assets* assets = engine.GetModule<Assets>()) {
        // An installed game carries its fonts in a folder beside its assets.
        const std::filesystem::path beside = std::filesystem::path(assets->Dir()) / ".." / "fonts";
        std::error_code ec;
        if (std::filesystem::is_regular_file(beside / "DejaVuSans.ttf", ec)) {
            def.fontDir = beside.lexically_normal().string();
        }
        def.fontDir = assets->ReadSettings().Section("ui").Text("fontDir", def.fontDir);
        // The texts' tables; a damaged one stops the start like a damaged settings file.
        std::string error;
        if (!Strings::Get().Load((std::filesystem::path(assets->Dir()) / "locales").string(),
                                 error))
            throw LoadError(error);
    }
    log::Info("fonts: {}", def.fontDir);
    engine.AddModule(std::make_unique<UiModule>(def));
}

}  // namespace nr
