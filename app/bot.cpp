#include "app/bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/replay.h"
#include "core/game_manager.h"
#include "core/level_character.h"
#include "core/level_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render/camera.h"

namespace nr {

namespace {

using GameStatus = GameManager::GameStatus;

constexpr float kStepUp = 0.3f;         // ground this much above the feet is a wall, not a floor
constexpr float kGroundedReach = 0.2f;  // feet this close to the floor stand on it
constexpr float kLandingMargin = 0.15f;  // seconds of safety past an obstacle's far edge
constexpr float kLongestHold = 1.2f;    // seconds; a jump is never held longer

Box FromCorners(Vec2 lo, Vec2 hi, float z)
{
    return Box::FromMinMax({lo.x, lo.y, z}, {hi.x, hi.y, z});
}

// The world box of a collider's shape from its transform and fields alone: reading the bounds
// through the physics module would sync bodies at another moment than the game does, and a
// replay without the bot would then step a different world.
Box ShapeBounds(const Collider2D& collider)
{
    const Transform& t = collider.transform();
    const Mat4 m = t.LocalToWorld();
    Vec2 lo(1e30f), hi(-1e30f);
    auto add = [&](Vec2 local) {
        const Vec4 w = m * Vec4(local.x, local.y, 0, 1);
        lo = glm::min(lo, Vec2(w.x, w.y));
        hi = glm::max(hi, Vec2(w.x, w.y));
    };
    if (const auto* box = dynamic_cast<const BoxCollider2D*>(&collider)) {
        const Vec2 h = box->size * 0.5f;
        add(collider.offset + Vec2(-h.x, -h.y));
        add(collider.offset + Vec2(h.x, -h.y));
        add(collider.offset + Vec2(h.x, h.y));
        add(collider.offset + Vec2(-h.x, h.y));
    } else if (const auto* circle = dynamic_cast<const CircleCollider2D*>(&collider)) {
        const Vec4 c = m * Vec4(collider.offset.x, collider.offset.y, 0, 1);
        const Vec3 s = glm::abs(t.LossyScale());
        const float r = circle->radius * std::max(s.x, s.y);
        lo = {c.x - r, c.y - r};
        hi = {c.x + r, c.y + r};
    } else if (const auto* polygon = dynamic_cast<const PolygonCollider2D*>(&collider)) {
        for (const Vec2& p : polygon->points) add(collider.offset + p);
    } else if (const auto* edge = dynamic_cast<const EdgeCollider2D*>(&collider)) {
        for (const Vec2& p : edge->points) add(collider.offset + p);
    }
    if (lo.x > hi.x) return Box{t.Position(), Vec3(0)};
    return FromCorners(lo, hi, t.Position().z);
}

Box CharacterBounds(const GameObject& character)
{
    for (const auto& component : character.Components()) {
        const auto* collider = dynamic_cast<const Collider2D*>(component.get());
        if (collider && collider->IsEnabled() && !collider->isTrigger) return ShapeBounds(*collider);
    }
    return Box{character.transform().Position(), Vec3(0.5f)};
}

}  // namespace

AutoplayBot::AutoplayBot(const BotDef& def) : def_(def), random_(def.seed ^ 0x9e3779b97f4a7c15ull)
{
    colliders_.reserve(256);
}

// ============================================================================
// Summary
// ============================================================================

void AutoplayBot::UpdateSummary(Engine& engine)
{
    summary_.scene = engine.ActiveSceneName();
    summary_.frames = engine.Time().frameCount;
    summary_.gameSeconds = engine.Time().time;
    const GameManager* game = GameManager::TryInstance();
    if (!game) return;
    summary_.playSeconds = game->timer;
    summary_.points = game->Points;
    summary_.livesLost = game->LivesLost();
    summary_.multiplier = std::max(summary_.multiplier, game->pointMultipier);
    summary_.status = ToString(game->Status);
    if (summary_.firstLifeSeconds < 0 && game->LivesLost() > 0) summary_.firstLifeSeconds = game->timer;
}

// ============================================================================
// The frame
// ============================================================================

void AutoplayBot::Think(Engine& engine, InputFeed& feed)
{
    UpdateSummary(engine);
    if (groundLayer_ < 0) groundLayer_ = engine.Layers().NameToLayer("Ground");
    if (hazardLayer_ < 0) hazardLayer_ = engine.Layers().NameToLayer("Hazards");
    const GameManager* game = GameManager::TryInstance();
    if (!game) return;
    const int status = static_cast<int>(game->Status);
    if (std::getenv("NR_BOT_DEBUG")) {
        GameObject* c = FindCharacter(engine);
        std::fprintf(stderr, "f%llu status %d char %p pos %.2f %.2f\n", (unsigned long long)engine.Time().frameCount, status, (void*)c, c ? c->transform().Position().x : 0.f, c ? c->transform().Position().y : 0.f);
    }
    if (status != lastStatus_) {
        restartAt_ = -1;
        aiming_ = false;
        haveLast_ = false;
        haveObstacle_ = false;
        lastStatus_ = status;
    }
    switch (game->Status) {
        case GameStatus::GameOver:
            SetHeld(feed, false);
            summary_.gameOver = true;
            return;
        case GameStatus::LifeLost:
            Restart(engine, feed);
            return;
        case GameStatus::GameInProgress:
        case GameStatus::BeforeGameStart:
            break;
        default:
            SetHeld(feed, false);
            return;
    }
    GameObject* character = FindCharacter(engine);
    if (!character) {
        SetHeld(feed, false);
        return;
    }
    Play(engine, feed, *character);
}

void AutoplayBot::SetHeld(InputFeed& feed, bool held)
{
    if (held == held_) return;
    held_ = held;
    heldSince_ = Engine::Current().Time().time;
    feed.Button("MainAction", held);
}

// A tap after a pause, as a player looks at the lost life and taps again; another one later if
// the level did not take the first.
void AutoplayBot::Restart(Engine& engine, InputFeed& feed)
{
    const double now = engine.Time().unscaledTime;
    if (held_) {
        if (now >= releaseAt_) {
            SetHeld(feed, false);
            restartAt_ = now + 2.0;
        }
        return;
    }
    if (restartAt_ < 0) {
        std::uniform_real_distribution<float> delay(def_.restartDelayMin, def_.restartDelayMax);
        restartAt_ = now + delay(random_);
    }
    if (now < restartAt_) return;
    SetHeld(feed, true);
    releaseAt_ = now + def_.tapLength;
}

GameObject* AutoplayBot::FindCharacter(Engine& engine)
{
    GameObject* current = character_.Get();
    if (current && current->ActiveInHierarchy()) return current;
    character_ = {};
    if (const LevelManager* level = LevelManager::TryInstance()) {
        for (const auto& ref : level->CurrentPlayableCharacters)
            if (LevelCharacter* c = ref.Get(); c && c->gameObject().ActiveInHierarchy()) {
                character_ = Ref<GameObject>(&c->gameObject());
                return &c->gameObject();
            }
    }
    GameObject* tagged = engine.GetScene().FindWithTag("Player");
    if (tagged) character_ = Ref<GameObject>(tagged);
    return tagged;
}

// What the screen shows: the main camera's view in world units.
bool AutoplayBot::ViewBounds(Engine& engine, Vec2& min, Vec2& max)
{
    GameObject* cameraObject = engine.GetScene().FindWithTag("MainCamera");
    const Camera* camera = cameraObject ? cameraObject->GetComponent<Camera>() : nullptr;
    if (!camera) {
        if (!warnedNoCamera_) log::Warning("bot: no main camera; it cannot see the level");
        warnedNoCamera_ = true;
        return false;
    }
    const float depth = std::abs(cameraObject->transform().Position().z);
    const Vec3 a = camera->ViewportToWorldPoint({0, 0, depth});
    const Vec3 b = camera->ViewportToWorldPoint({1, 1, depth});
    min = {std::min(a.x, b.x), std::min(a.y, b.y)};
    max = {std::max(a.x, b.x), std::max(a.y, b.y)};
    return max.x > min.x && max.y > min.y;
}

// ============================================================================
// Seeing
// ============================================================================

void AutoplayBot::Look(Engine& engine, const Box& self, Vec2 viewMin, Vec2 viewMax)
{
    columnX0_ = self.Min().x;
    columnStep_ = std::max(0.1f, (viewMax.x - columnX0_) / kColumns);
    viewBottom_ = viewMin.y;
    columns_.fill(Column{});
    colliders_.clear();
    engine.GetScene().FindObjectsOfType(colliders_);
    for (const Collider2D* c : colliders_) {
        if (!c->IsActiveAndEnabled()) continue;
        const int layer = c->gameObject().layer;
        const bool ground = layer == groundLayer_ && !c->isTrigger;
        const bool hazard = layer == hazardLayer_;
        if (!ground && !hazard) continue;
        const Box b = ShapeBounds(*c);
        const Vec3 lo = b.Min(), hi = b.Max();
        if (std::getenv("NR_BOT_DEBUG2")) std::fprintf(stderr, "   col %s [%.2f %.2f]x[%.2f %.2f]\n", c->gameObject().name.c_str(), lo.x, hi.x, lo.y, hi.y);
        if (hi.x < columnX0_ || lo.x > viewMax.x || hi.y < viewMin.y || lo.y > viewMax.y) continue;
        const int first = std::max(0, static_cast<int>(std::ceil((lo.x - columnX0_) / columnStep_ - 0.5f)));
        const int last = std::min(kColumns - 1, static_cast<int>(std::floor((hi.x - columnX0_) / columnStep_ - 0.5f)));
        for (int i = first; i <= last; ++i) {
            Column& col = columns_[static_cast<size_t>(i)];
            if (ground && (!col.ground || hi.y > col.top)) {
                // The highest floor at or below the character's reach wins over a far lower one.
                col.top = col.ground ? std::max(col.top, hi.y) : hi.y;
                col.ground = true;
            }
            if (hazard) col.hazard = true;
            if (hazard) col.hazardTop = std::max(col.hazardTop, hi.y);
        }
    }
    (void)self;
}

AutoplayBot::Obstacle AutoplayBot::NextObstacle(const Box& self) const
{
    const float feet = self.Min().y;
    auto unsafe = [&](const Column& c) { return !c.ground || c.hazard || c.top > feet + kStepUp; };
    Obstacle o;
    int i = 0;
    for (; i < kColumns && !unsafe(columns_[static_cast<size_t>(i)]); ++i) {
    }
    if (i == kColumns) return o;
    o.found = true;
    o.start = columnX0_ + columnStep_ * static_cast<float>(i);
    for (; i < kColumns && unsafe(columns_[static_cast<size_t>(i)]); ++i) {
        const Column& c = columns_[static_cast<size_t>(i)];
        if (c.hazard) o.highestTop = std::max(o.highestTop, c.hazardTop);
        if (c.ground) o.highestTop = std::max(o.highestTop, c.top);
    }
    o.end = columnX0_ + columnStep_ * static_cast<float>(i);
    o.landingTop = i < kColumns ? columns_[static_cast<size_t>(i)].top : feet;
    return o;
}

// ============================================================================
// Playing
// ============================================================================

void AutoplayBot::Play(Engine& engine, InputFeed& feed, GameObject& character)
{
    const FrameTime& time = engine.Time();
    const double now = time.time;
    const float dt = time.deltaTime;
    const Box self = CharacterBounds(character);
    const Vec3 position = character.transform().Position();
    // Bodies move in fixed steps, so some frames show no motion: measure over the time since
    // the character last moved.
    if (!haveLast_) {
        lastMoveTime_ = now;
        lastPosition_ = position;
    } else if (position.y != lastPosition_.y) {
        const double span = now - lastMoveTime_;
        if (span > 0) verticalSpeed_ = static_cast<float>((position.y - lastPosition_.y) / span);
        lastMoveTime_ = now;
        lastPosition_ = position;
    } else if (now - lastMoveTime_ > 0.1) {
        verticalSpeed_ = 0;
    }
    const bool firstLook = !haveLast_;
    haveLast_ = true;

    Vec2 viewMin, viewMax;
    if (!ViewBounds(engine, viewMin, viewMax)) {
        viewMin = {position.x - 20, position.y - 12};
        viewMax = {position.x + 20, position.y + 12};
    }
    Look(engine, self, viewMin, viewMax);
    const Obstacle obstacle = NextObstacle(self);
    const float feet = self.Min().y;
    const float front = self.Max().x, back = self.Min().x;

    // The scroll speed, as the eye follows an edge of the ground from frame to frame.
    if (obstacle.found) {
        const float edge = obstacle.start > columnX0_ + columnStep_ ? obstacle.start : obstacle.end;
        if (haveObstacle_ && dt > 0) {
            const float moved = lastObstacleStart_ - edge;
            // Edges are seen at column resolution: average every frame, still ones included.
            if (moved >= 0 && moved < 2.0f) {
                const float v = moved / dt;
                worldSpeed_ = worldSpeed_ <= 0 ? v : worldSpeed_ + 0.05f * (v - worldSpeed_);
            }
        }
        lastObstacleStart_ = edge;
        haveObstacle_ = true;
    } else {
        haveObstacle_ = false;
    }
    float speed = worldSpeed_;
    if (speed <= 0.1f) {
        const LevelManager* level = LevelManager::TryInstance();
        speed = level ? std::max(1.0f, level->Speed) : 5.0f;
    }

    // Standing: on a floor under the body, close enough, not moving up or down much.
    float floor = -1e30f;
    bool floorBelow = false;
    for (int i = 0; i < kColumns; ++i) {
        const float x = columnX0_ + columnStep_ * (static_cast<float>(i) + 0.5f);
        if (x > self.Max().x) break;
        const Column& c = columns_[static_cast<size_t>(i)];
        if (c.ground && c.top <= feet + kStepUp) {
            floor = std::max(floor, c.top);
            floorBelow = true;
        }
    }
    const bool grounded = !firstLook && floorBelow && feet - floor < kGroundedReach &&
                          std::abs(verticalSpeed_) < 1.5f;
    if (grounded && !grounded_ && airPresses_ == 1 && !held_) {
        // A full single jump just ended: learn how long it stays up.
        const float flight = static_cast<float>(now - airborneSince_);
        if (flight > 0.2f && flight < 4.0f) airTime_ += 0.3f * (flight - airTime_);
    }
    if (grounded) {
        airPresses_ = 0;
        aiming_ = false;
    }
    grounded_ = grounded;
    if (std::getenv("NR_BOT_DEBUG"))
        std::fprintf(stderr, "  feet %.2f floor %.2f below %d vy %.2f grounded %d obst %d [%.2f %.2f] land %.2f speed %.2f held %d air %d\n", feet, floor, floorBelow, verticalSpeed_, grounded, obstacle.found, obstacle.start, obstacle.end, obstacle.landingTop, speed, held_, airPresses_);

    // Letting go: at the top of the jump, or after the longest hold.
    if (held_) {
        const bool tookOff = now - heldSince_ > 0.1;
        const bool apex = tookOff && verticalSpeed_ <= 0;
        const bool stuck = tookOff && grounded;
        if (apex || stuck || now - heldSince_ > kLongestHold) SetHeld(feed, false);
        return;
    }

    if (grounded) {
        if (!obstacle.found || obstacle.end <= back) return;
        // Seconds until the near edge reaches the front of the body, and until the far edge has
        // passed its back; take off so the flight spans both, centred when there is slack.
        const float toEdge = (obstacle.start - front) / speed - def_.reactionTime;
        const float toClear = (obstacle.end - back) / speed + kLandingMargin;
        const float takeOff = std::clamp((toEdge + toClear - airTime_) * 0.5f, 0.0f, std::max(0.0f, toEdge));
        if (takeOff > dt * 0.5f) return;
        aiming_ = true;
        aimTop_ = std::max(obstacle.landingTop, obstacle.highestTop) + def_.clearance;
        airPresses_ = 1;
        airborneSince_ = now;
        ++summary_.jumps;
        SetHeld(feed, true);
        return;
    }

    // In the air: jump again when falling with nothing safe under the body yet, or when the
    // fall would end below the far platform's top.
    if (airPresses_ >= 2 || verticalSpeed_ >= 0) return;
    bool overSafe = false;
    for (int i = 0; i < kColumns; ++i) {
        const float x = columnX0_ + columnStep_ * (static_cast<float>(i) + 0.5f);
        if (x > front) break;
        const Column& c = columns_[static_cast<size_t>(i)];
        if (c.ground && !c.hazard && c.top <= feet + 0.05f) overSafe = true;
    }
    const float target = aiming_ ? aimTop_ - def_.clearance : obstacle.landingTop;
    const bool falling = !overSafe && (feet < target + 0.5f || !obstacle.found);
    if (!falling) return;
    airPresses_ = std::max(airPresses_, 1) + 1;
    ++summary_.jumps;
    SetHeld(feed, true);
}

}  // namespace nr
