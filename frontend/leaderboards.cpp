/*
 * Sends the best scores stored in Prefs to the game service and shows them in a panel drawn over
 * the scene. GpgsScript fills its paired lists in Awake, asks to sign in after Start, and reports
 * from a scene-load subscription that lasts from OnEnable to OnDisable. LeaderboardPanel::Open
 * switches off the canvases it covers and keeps references to them in hidden_, which Close uses to
 * switch the same ones on again before it destroys the panel.
 */
#include "frontend/leaderboards.h"

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/io/assets.h"
#include "engine/io/strings.h"
#include "engine/ui/canvas.h"
#include "frontend/level_selection.h"
#include "frontend/level_table.h"
#include "platform/game_services.h"
#include "platform/prefs.h"

namespace nr {

// ============================================================================
// GpgsScript
// ============================================================================

void GpgsScript::Awake()
{
    // One filled list is enough to keep both as the scene set them. The table is used only when
    // both are empty, so its ids are not mixed with positions from the scene.
    if (!gameGPID.empty() || !levelName.empty()) return;
    for (const LevelInfo& level : LevelTable()) {
        gameGPID.push_back(level.leaderboard);
        levelName.push_back(level.scene);
    }
}

void GpgsScript::Start()
{
    GameServices::Client().Activate();
    StartRoutine(LogInEnum());
}

Routine GpgsScript::LogInEnum()
{
    co_await Seconds(kSignInDelay);
    // The verdict is dropped here because addScoreLeaderBoard asks IsAuthenticated itself. A
    // sign-in that completes after a scene load is thus first used at the next load.
    GameServices::Client().Authenticate([](bool) {});
}

void GpgsScript::OnEnable()
{
    // The callback holds a bare this, so OnDisable has to unsubscribe before the object goes away.
    _loaded = Engine::Current().OnSceneLoaded(
        [this](const std::string& scene) { OnLevelFinishedLoading(scene, 0); });
}

void GpgsScript::OnDisable()
{
    // Also called while the engine itself shuts down.
    if (Engine* engine = Engine::CurrentOrNull()) engine->Unsubscribe(_loaded);
    _loaded = 0;
}

void GpgsScript::OnLevelFinishedLoading(const std::string& /*scene*/, int /*mode*/)
{
    addScoreLeaderBoard();
}

void GpgsScript::addScoreLeaderBoard()
{
    GameServicesClient& client = GameServices::Client();
    if (!client.IsAuthenticated()) return;
    const Prefs& prefs = Prefs::Get();
    // The lists are paired by position, so entries of the longer one that have no partner are left
    // out.
    const size_t count = std::min(gameGPID.size(), levelName.size());
    for (size_t k = 0; k < count; ++k)
        client.ReportScore(static_cast<int64_t>(prefs.GetInt(levelName[k])), gameGPID[k],
                           [](bool) {});
}

void GpgsScript::OnShowLeaderBoard()
{
    GameServices::Client().ShowLeaderboardUI();
}

// ============================================================================
// Leaderboards
// ============================================================================

void Leaderboards::OnClickLeaderboards()
{
    GameServices::Client().ShowLeaderboardUI();
}

void Leaderboards::OnShowLeaderBoard()
{
    GameServices::Client().ShowLeaderboardUI();
}

// ============================================================================
// LeaderboardPanel
// ============================================================================

LeaderboardPanel* LeaderboardPanel::Open()
{
    Scene& scene = CurrentScene();
    if (LeaderboardPanel* open = scene.FindObjectOfType<LeaderboardPanel>()) return open;
    // Everything drawn now goes quiet under the panel and comes back with it closed.
    std::vector<GameObject*> roots;
    // The roots are gathered before the panel is made, so its own canvas cannot end up among those
    // to hide.
    scene.Roots(roots);
    std::vector<Ref<GameObject>> hidden;
    // Canvases that are already off are not recorded; otherwise Close would switch on screens that
    // were not showing before.
    for (GameObject* root : roots)
        if (root->ActiveSelf() && root->GetComponent<Canvas>()) hidden.emplace_back(root);
    GameObject* made = Instantiate(TemplateRef{kTemplate});
    LeaderboardPanel* panel = made ? made->GetComponent<LeaderboardPanel>() : nullptr;
    if (!panel) {
        log::Error("leaderboards: the panel {} cannot be shown", kTemplate);
        if (made) scene.Destroy(*made);
        return nullptr;
    }
    // Hiding waits until the panel is known to exist, so a failed template leaves the interface as
    // it was.
    for (const Ref<GameObject>& r : hidden)
        if (GameObject* o = r.Get()) o->SetActive(false);
    panel->hidden_ = std::move(hidden);
    panel->Refresh();
    return panel;
}

void LeaderboardPanel::Start()
{
    // Open has already filled the rows; Refresh only rewrites the same labels, so running it again
    // does not add anything.
    Refresh();
}

void LeaderboardPanel::Refresh()
{
    // Null when the services are not set up or have no desktop client; the player then reads as
    // not signed in and the scores stay "-".
    DesktopGameServices* desktop =
        GameServices::TryGet() ? GameServices::TryGet()->Desktop() : nullptr;
    const bool signedIn = GameServices::Client().IsAuthenticated();
    if (Text* name = player.Get())
        name->text = signedIn && desktop
                         ? Strings::Get().Format("leaderboard.signedIn", desktop->PlayerName())
                         : Tr("leaderboard.notSignedIn");
    GameObject* list = rows.Get();
    if (!list) return;
    const std::vector<LevelInfo> levels = LevelTable();
    // The rows are fixed children of the list: spare ones are switched off, and levels beyond the
    // last row are not shown. With 10 rows and 9 levels, the tenth row goes dark.
    for (size_t k = 0; k < list->transform().ChildCount(); ++k) {
        GameObject& row = list->transform().Child(k)->GetGameObject();
        row.SetActive(k < levels.size());
        if (k >= levels.size()) continue;
        if (Text* title = row.Find("Title") ? row.Find("Title")->GetComponent<Text>() : nullptr)
            title->text = fmt::format("{}. {}", k + 1, levels[k].title);
        std::string score = "-";
        if (desktop)
            if (auto best = desktop->BestScore(levels[k].leaderboard))
                score = FormatThousands(*best);
        if (Text* value = row.Find("Score") ? row.Find("Score")->GetComponent<Text>() : nullptr)
            value->text = score;
    }
}

void LeaderboardPanel::Update()
{
    const Input* input = Input::GetOrNull();
    if (input && input->BackKeyDown()) Close();
}

void LeaderboardPanel::Close()
{
    // A second call, such as the button and the back key in one frame, must not touch a panel that
    // is already destroyed.
    if (IsDestroyed() || gameObject().IsDestroyed()) return;
    for (const Ref<GameObject>& r : hidden_)
        if (GameObject* o = r.Get()) o->SetActive(true);
    hidden_.clear();
    gameObject().GetScene().Destroy(gameObject());
}

}  // namespace nr
