/*
 * Samples the character's path on the game's play clock and moves a faint copy of the character
 * along the stored best track at the same clock reading. Start loads that track; after it,
 * LateUpdate looks up the character, records the current frame and then shows the ghost. The copy
 * and the HUD line are built on demand by Show and kept in refs, so a build that finds its pieces
 * absent is tried again on a later frame. Recording and building share the cached character that
 * FindCharacter refreshes. At the end of a run the recorded track is encoded for booking.
 */
#include "core/ghost_run.h"

#include <fmt/format.h>

#include <cmath>

#include "core/game_manager.h"
#include "core/gui_manager.h"
#include "core/level_character.h"
#include "core/level_manager.h"
#include "core/run_state.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/strings.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace nr {

namespace {

using GameStatus = GameManager::GameStatus;

const Color kAheadColor{0.55f, 0.95f, 0.6f, 1};
const Color kBehindColor{1.0f, 0.6f, 0.55f, 1};

// What the copy shows: sprites and meshes. Particles (flames, reactors, trails) belong to the
// moment, not to the character's look.
bool DrawsTheCharacter(const GameObject& o)
{
    return o.GetComponent<SpriteRenderer>() || o.GetComponent<MeshRenderer>();
}

// The first object under root, root excluded, that draws; depth first in child order.
GameObject* FirstDrawingPart(GameObject& root)
{
    // Each child is tested before its own descendants, so a drawing child wins over anything
    // beneath it. Null means nothing below root draws, and callers then fall back to root itself.
    for (Transform* child : root.transform().Children()) {
        GameObject& part = child->GetGameObject();
        if (DrawsTheCharacter(part)) return &part;
        if (GameObject* deeper = FirstDrawingPart(part)) return deeper;
    }
    return nullptr;
}

// A copy of what the source shows, faint, without anything that acts or collides.
void CopyLooks(const GameObject& source, GameObject& copy)
{
    copy.layer = source.layer;
    copy.tag = GhostRun::kTag;
    // An object with both renderers is copied as a sprite alone.
    if (const auto* sprite = source.GetComponent<SpriteRenderer>()) {
        auto& r = copy.AddComponent<SpriteRenderer>();
        r.SetSprite(sprite->Sprite);
        r.color = sprite->color;
        r.FlipX = sprite->FlipX;
        r.FlipY = sprite->FlipY;
        r.material = sprite->material;
        // Multiplies rather than sets the alpha, so parts that were already translucent stay
        // fainter than the rest: 0.8 becomes 0.28.
        r.material.color.a *= GhostRun::kAlpha;
        r.SortingLayer = sprite->SortingLayer;
        r.OrderInLayer = sprite->OrderInLayer - 1;  // behind the character where they meet
    } else if (const auto* mesh = source.GetComponent<MeshRenderer>()) {
        auto& r = copy.AddComponent<MeshRenderer>();
        r.Primitive = mesh->Primitive;
        r.material = mesh->material;
        r.material.color.a *= GhostRun::kAlpha;
        r.SortingLayer = mesh->SortingLayer;
        r.OrderInLayer = mesh->OrderInLayer - 1;
    }
}

// Recursive. The caller places the top copy, and only the children take over local transforms
// here. The part to be posed is recognised by its address, and poseCopy stays untouched when
// posePart is null.
void CopyTree(Scene& scene, const GameObject& source, GameObject& copy, const GameObject* posePart,
              Ref<GameObject>& poseCopy)
{
    CopyLooks(source, copy);
    if (&source == posePart) poseCopy = &copy;
    for (const Transform* child : source.transform().Children()) {
        const GameObject& part = child->GetGameObject();
        GameObject& made = scene.CreateObject(part.name, &copy.transform());
        made.transform().SetLocalPosition(part.transform().LocalPosition());
        made.transform().SetLocalRotation(part.transform().LocalRotation());
        made.transform().SetLocalScale(part.transform().LocalScale());
        // Parts hidden at the moment of copying stay hidden in the ghost; later switches on the
        // character are not followed.
        made.SetActive(part.ActiveSelf());
        CopyTree(scene, part, made, posePart, poseCopy);
    }
}

}  // namespace

// On unless the stored value is 0: both a missing key and missing preferences count as on.
bool GhostRun::SettingOn()
{
    const Prefs* prefs = Prefs::TryGet();
    return !prefs || prefs->GetInt(kSettingKey, 1) != 0;
}

// ============================================================================
// Start: the best run of this level, when one is stored and sound
// ============================================================================

void GhostRun::Start()
{
    gameObject().tag = kTag;
    _recorded.samples.reserve(GhostTrack::kMaxSamples);  // no growth during the run
    const Prefs* prefs = Prefs::TryGet();
    if (!prefs) return;
    const std::string& level = Engine::Current().ActiveSceneName();
    const std::string_view stored = prefs->GetBlob(GhostKey(level));
    if (stored.empty()) return;
    std::string why;
    if (!DecodeGhost(stored, level, _best, why)) {
        log::Warning("ghost of {}: {}; it is ignored", level, why);
        // Drops whatever a failed decode left behind, since Show takes an empty track to mean
        // there is no ghost.
        _best = {};
    }
}

// ============================================================================
// Each frame: record this run, show the best one
// ============================================================================

void GhostRun::LateUpdate()
{
    // The manager's timer advances only while the game is in progress, so the ghost stands still
    // during a pause. Show also runs outside play, which lets it hide or hold the figure.
    const GameManager* game = GameManager::TryInstance();
    if (!game) return;
    const double t = game->timer;
    if (game->Status == GameStatus::GameInProgress && !RunState::Get().attractRun &&
        FindCharacter())
        Record(t);
    Show(t);
}

GameObject* GhostRun::FindCharacter()
{
    // The cached character is kept until it is gone; then the first living one in the level's list
    // replaces it.
    if (GameObject* known = _character.root.Get(); known && !known->IsDestroyed()) return known;
    _character = {};
    _previousTime = -1;  // a new character (a new life) starts its own stretch of path
    const LevelManager* level = LevelManager::TryInstance();
    if (!level) return nullptr;
    for (const Ref<LevelCharacter>& ref : level->CurrentPlayableCharacters) {
        LevelCharacter* character = ref.Get();
        if (!character || character->IsDestroyed()) continue;
        GameObject& root = character->gameObject();
        _character.root = &root;
        GameObject* part = FirstDrawingPart(root);
        _character.posePart = part;
        _character.sprite = (part ? *part : root).GetComponent<SpriteRenderer>();
        return &root;
    }
    return nullptr;
}

GhostSample GhostRun::Capture() const
{
    // Root values are in world space and pose values are local to the part's parent; Show must
    // apply them the same way. Without a root, a default sample comes back.
    GhostSample s;
    const GameObject* root = _character.root.Get();
    if (!root) return s;
    s.position = root->transform().Position();
    s.rotation = root->transform().Rotation();
    if (const GameObject* part = _character.posePart.Get()) {
        s.posePosition = part->transform().LocalPosition();
        s.poseRotation = part->transform().LocalRotation();
        s.poseScale = part->transform().LocalScale();
    }
    if (const SpriteRenderer* sprite = _character.sprite.Get()) s.flipX = sprite->FlipX;
    if (const GameManager* game = GameManager::TryInstance()) s.points = game->Points;
    return s;
}

void GhostRun::Record(double t)
{
    // Samples fall on whole steps of play time, blended from the frames on either side, so the
    // path is the same at any frame rate.
    const GhostSample now = Capture();
    const double step = static_cast<double>(_recorded.sampleSeconds);
    std::vector<GhostSample>& samples = _recorded.samples;
    // The sample count is also the index of the next sample, due at count times step, so a long
    // frame fills several at once. With a step of 0.1, 7 samples stored and frames at 0.68 and
    // 0.72, the one due at 0.7 is blended half and half. A full track takes no more samples.
    while (samples.size() < GhostTrack::kMaxSamples &&
           static_cast<double>(samples.size()) * step <= t + 1e-6) {
        const double at = static_cast<double>(samples.size()) * step;
        // Takes the current pose unblended when there is no earlier frame to blend from, when the
        // clock has not moved (the division below would be by zero), or when the sample was due by
        // the previous frame.
        if (_previousTime < 0 || t <= _previousTime || at <= _previousTime)
            samples.push_back(now);
        else
            samples.push_back(Blend(
                _previous, now, static_cast<float>((at - _previousTime) / (t - _previousTime))));
    }
    _previous = now;
    _previousTime = t;
}

void GhostRun::Show(double t)
{
    // The ghost disappears once play time passes the end of the best run.
    const bool wanted = !_best.Empty() && SettingOn() && t <= _best.Duration();
    // Built once and reused after a lost life; a character is needed only for the building, not
    // for the later playback.
    if (wanted && !_figure.Get() && FindCharacter()) BuildFigure();
    if (wanted && !_leadLabel.Get()) BuildLeadLabel();
    GameObject* figure = _figure.Get();
    _showing = wanted && figure;
    if (figure && figure->ActiveSelf() != _showing) figure->SetActive(_showing);
    if (Text* label = _leadLabel.Get(); label && label->gameObject().ActiveSelf() != wanted)
        label->gameObject().SetActive(wanted);
    if (_best.Empty()) return;

    GhostSample s;
    _best.At(t, s);
    // Kept current even while the ghost is switched off. With 130 points now against 150 in the
    // best run, the lead is -20.
    if (const GameManager* game = GameManager::TryInstance()) _lead = game->Points - s.points;
    // Comes before the return below because the HUD line can show without a figure.
    if (wanted) WriteLead();
    if (!_showing) return;
    figure->transform().SetPosition(s.position);
    figure->transform().SetRotation(s.rotation);
    if (GameObject* pose = _figurePose.Get()) {
        pose->transform().SetLocalPosition(s.posePosition);
        pose->transform().SetLocalRotation(s.poseRotation);
        pose->transform().SetLocalScale(s.poseScale);
    }
    if (SpriteRenderer* sprite = _figureSprite.Get()) sprite->FlipX = s.flipX;
}

// ============================================================================
// The faint copy and the HUD line, made once
// ============================================================================

void GhostRun::BuildFigure()
{
    GameObject* root = _character.root.Get();
    if (!root) return;
    Scene& scene = CurrentScene();
    GameObject& figure = scene.CreateObject(root->name + " ghost");
    // The figure is created without a parent, so its local scale has to carry the character's
    // whole world scale. Show updates position and rotation on it, not this scale.
    figure.transform().SetLocalScale(root->transform().LossyScale());
    CopyTree(scene, *root, figure, _character.posePart.Get(), _figurePose);
    // With no separate pose part, the figure itself holds the renderer. The sprite ref stays empty
    // for a mesh, and Show then skips the flip.
    GameObject* drawn = _figurePose.Get() ? _figurePose.Get() : &figure;
    _figureSprite = drawn->GetComponent<SpriteRenderer>();
    _figure = &figure;
}

void GhostRun::BuildLeadLabel()
{
    const GUIManager* hud = GUIManager::TryInstance();
    const Text* points = hud ? hud->PointsText.Get() : nullptr;
    if (!points) return;
    // Under the score, as wide as the bar that holds it.
    Transform* bar = points->transform().Parent();
    if (!bar) return;
    GameObject& line = CurrentScene().CreateObject("GhostLead", bar);
    line.tag = kTag;
    line.layer = points->gameObject().layer;
    auto& rect = line.AddComponent<RectTransform>();
    // Anchored to the bottom edge of the bar across its full width and hung by its top centre, 8
    // units lower and 48 high; the zero width in sizeDelta adds nothing to the stretch.
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 0};
    rect.pivot = {0.5f, 1};
    rect.anchoredPosition = {0, -8};
    rect.sizeDelta = {0, 48};
    auto& text = line.AddComponent<Text>();
    text.fontSize = points->fontSize * 0.55f;
    text.fontStyle = points->fontStyle;
    text.alignment = TextAnchor::MiddleCenter;
    text.raycastTarget = false;
    // Matches the buffer size in WriteLead, so rewriting the line during play needs no larger
    // string.
    text.text.reserve(48);
    // Every wording the line takes in play, drawn at load.
    for (const char* key : {"hud.ghost.even", "hud.ghost.ahead", "hud.ghost.behind"})
        text.ExpectGlyphs(Tr(key));
    text.ExpectGlyphs("0123456789");
    _leadLabel = &text;
    // No real lead equals this value, so the first write goes through even when the lead is 0.
    _shownLead = INT64_MIN;
}

void GhostRun::WriteLead()
{
    Text* label = _leadLabel.Get();
    if (!label) return;
    // The text is rebuilt only when the rounded lead changes. Halves round away from zero: 0.4
    // reads as even, 0.5 as 1 ahead, -0.5 as 1 behind.
    const int64_t whole = std::llround(static_cast<double>(_lead));
    if (whole == _shownLead) return;
    _shownLead = whole;
    char buffer[48];
    Strings& strings = Strings::Get();
    // The wording carries the sign, so a lead of -20 is passed as 20 to the "behind" text.
    const size_t written =
        whole == 0  ? strings.FormatTo(buffer, sizeof buffer, "hud.ghost.even")
        : whole > 0 ? strings.FormatTo(buffer, sizeof buffer, "hud.ghost.ahead", whole)
                    : strings.FormatTo(buffer, sizeof buffer, "hud.ghost.behind", -whole);
    label->text.assign(buffer, written);
    label->color = whole >= 0 ? kAheadColor : kBehindColor;
}

// ============================================================================
// Booking
// ============================================================================

bool GhostRun::TakeRecord(std::string_view level, Prefs::RunGhost& out) const
{
    // On false, out is left as it was. The level name goes into both the key and the encoded
    // bytes, and Start hands the same name to the decoder.
    if (RunState::Get().attractRun || _recorded.Empty()) return false;
    out.key = GhostKey(level);
    EncodeGhost(_recorded, level, out.bytes);
    return true;
}

bool GhostRun::RecordForBooking(Prefs::RunGhost& out)
{
    // A scene without a ghost object simply has nothing to book.
    const GhostRun* ghost = TryInstance();
    return ghost && ghost->TakeRecord(Engine::Current().ActiveSceneName(), out);
}

}  // namespace nr
