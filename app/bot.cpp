#include "app/bot.h"

#include <algorithm>
#include <cmath>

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
constexpr float kLandingMargin = 0.05f;  // seconds of safety past an obstacle's far edge
constexpr float kLongestHold = 1.2f;    // seconds; a jump is never held longer
constexpr float kFooting = 0.25f;       // how far onto a platform the body must come down
constexpr float kLastMoment = 0.12f;    // seconds of fall left when the air jump is made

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
    if (status != lastStatus_) {
        restartAt_ = -1;
        airPresses_ = 0;
        measureJump_ = false;
        releasedRising_ = false;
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
    // A new character: nothing seen of it yet, every jump of it available.
    haveLast_ = false;
    airPresses_ = 0;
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
}

// The next stretch without safe footing, with the landing beyond it. Footing too short to land
// and take off again belongs to the stretch, so the jump clears it all.
AutoplayBot::Obstacle AutoplayBot::NextObstacle(const Box& self, float shortestLanding) const
{
    const float feet = self.Min().y;
    auto at = [&](int i) { return columnX0_ + columnStep_ * static_cast<float>(i); };
    auto unsafeFrom = [](const Column& c, float level) {
        return !c.ground || c.hazard || c.top > level + kStepUp;
    };
    Obstacle o;
    int i = 0;
    while (i < kColumns && !unsafeFrom(columns_[static_cast<size_t>(i)], feet)) ++i;
    if (i == kColumns) return o;
    o.found = true;
    o.start = at(i);
    float level = feet;
    for (;;) {
        for (; i < kColumns && unsafeFrom(columns_[static_cast<size_t>(i)], level); ++i) {
            const Column& c = columns_[static_cast<size_t>(i)];
            if (c.hazard) o.highestTop = std::max(o.highestTop, c.hazardTop);
            if (c.ground) o.highestTop = std::max(o.highestTop, c.top);
            o.hazard = o.hazard || c.hazard;
        }
        o.end = at(i);
        if (i == kColumns) {
            o.landingTop = level;
            o.landingEnd = o.end;
            return o;
        }
        // The landing: the safe run beyond, judged from its own height.
        o.landingTop = columns_[static_cast<size_t>(i)].top;
        level = o.landingTop;
        auto unsafeThere = [&](const Column& c) {
            return unsafeFrom(c, level) || c.top < level - kStepUp;
        };
        int j = i;
        while (j < kColumns && !unsafeThere(columns_[static_cast<size_t>(j)])) ++j;
        o.landingEnd = j == kColumns ? 1e30f : at(j);
        if (o.landingEnd - o.end >= shortestLanding) return o;
        o.highestTop = std::max(o.highestTop, o.landingTop);
        i = j;
    }
}

// ============================================================================
// The flight model, learned by watching the character
// ============================================================================

// Apex height and time to land dy above the take-off height when the press lasts hold seconds
// (hold at or beyond the rise time: a full jump).
AutoplayBot::Flight AutoplayBot::FlightFor(float hold, float dy, float v0) const
{
    const float g = gravity_, brake = std::max(gravity_, releaseDecel_);
    const float rise = v0 / g;
    Flight f;
    if (hold >= rise) {
        f.apex = v0 * v0 / (2 * g);
        f.upTime = rise;
    } else {
        const float v1 = v0 - g * hold;
        const float t2 = v1 / brake;
        f.apex = v0 * hold - 0.5f * g * hold * hold + v1 * v1 / (2 * brake);
        f.upTime = hold + t2;
    }
    const float drop = f.apex - dy;
    f.landTime = drop >= 0 ? f.upTime + std::sqrt(2 * drop / g) : -1;
    return f;
}

// The press length whose landing comes closest to the wanted time, never below the needed
// height; negative when no press gets there in time.
float AutoplayBot::PlanHold(float dy, float needHeight, float earliest, float latest, float v0) const
{
    const float rise = v0 / gravity_;
    const float want = earliest + std::max(0.0f, std::min(0.25f, (latest - earliest) * 0.3f));
    float best = -1, bestError = 1e30f;
    for (int k = 0; k <= 40; ++k) {
        const float hold = rise * (0.05f + 0.95f * static_cast<float>(k) / 40.0f);
        const Flight f = FlightFor(hold, dy, v0);
        if (f.landTime < 0 || f.apex < needHeight) continue;
        if (f.landTime < earliest) continue;
        const float error = std::abs(f.landTime - want);
        if (error < bestError) {
            bestError = error;
            best = hold;
        }
    }
    return best;
}

// A landing the body can come down on and jump from again: its width and a few frames.
float AutoplayBot::ShortestLanding() const
{
    const float speed = worldSpeed_ > 0.1f ? worldSpeed_ : 10.0f;
    return 0.8f + speed * 0.1f;
}

void AutoplayBot::LearnMotion(float dt, bool airborne)
{
    if (!airborne || dt <= 0 || !haveSpeedSample_) return;
    const float accel = -(verticalSpeed_ - previousSpeed_) / dt;
    if (!(accel > 1 && accel < 400)) return;
    if (!held_ && verticalSpeed_ < 0 && previousSpeed_ < 0) gravity_ += 0.1f * (accel - gravity_);
    if (!held_ && verticalSpeed_ > 0 && releasedRising_) releaseDecel_ += 0.1f * (accel - releaseDecel_);
}

// ============================================================================
// Playing
// ============================================================================

void AutoplayBot::Play(Engine& engine, InputFeed& feed, GameObject& character)
{
    const FrameTime& time = engine.Time();
    const double now = time.time;
    const Box self = CharacterBounds(character);
    const Vec3 position = character.transform().Position();
    // Bodies move in fixed steps, and a frame holds none, one or more of them: motion is
    // measured against the simulated time, not the frame time.
    const double simTime = time.fixedTime;
    bool moved = false;
    float moveSpan = 0;
    if (!haveLast_) {
        lastMoveTime_ = simTime;
        lastPosition_ = position;
        haveSpeedSample_ = false;
    } else if (simTime > lastMoveTime_) {
        moveSpan = static_cast<float>(simTime - lastMoveTime_);
        previousSpeed_ = verticalSpeed_;
        verticalSpeed_ = (position.y - lastPosition_.y) / moveSpan;
        moved = true;
        lastMoveTime_ = simTime;
        lastPosition_ = position;
    }
    const bool firstLook = !haveLast_;
    haveLast_ = true;

    Vec2 viewMin, viewMax;
    if (!ViewBounds(engine, viewMin, viewMax)) {
        viewMin = {position.x - 20, position.y - 12};
        viewMax = {position.x + 20, position.y + 12};
    }
    Look(engine, self, viewMin, viewMax);
    const Obstacle obstacle = NextObstacle(self, ShortestLanding());
    const float feet = self.Min().y;
    const float front = self.Max().x, back = self.Min().x;
    const float dt = time.deltaTime;

    // The scroll speed, as the eye follows an edge of the ground from frame to frame.
    if (obstacle.found) {
        const float edge = obstacle.start > columnX0_ + columnStep_ ? obstacle.start : obstacle.end;
        if (haveObstacle_ && dt > 0) {
            const float shift = lastObstacleStart_ - edge;
            // Edges are seen at column resolution: average every frame, still ones included.
            if (shift >= 0 && shift < 2.0f) {
                const float v = shift / dt;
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
        if (x > front) break;
        const Column& c = columns_[static_cast<size_t>(i)];
        if (c.ground && c.top <= feet + kStepUp) {
            floor = std::max(floor, c.top);
            floorBelow = true;
        }
    }
    const bool grounded = !firstLook && floorBelow && feet - floor < kGroundedReach &&
                          std::abs(verticalSpeed_) < 1.5f;
    if (moved) {
        LearnMotion(moveSpan, !grounded);
        // The speed of the first rise after a press is the jump's push.
        if (measureJump_ && verticalSpeed_ > 2) {
            jumpSpeed_ += 0.5f * (verticalSpeed_ + gravity_ * moveSpan - jumpSpeed_);
            measureJump_ = false;
        }
        haveSpeedSample_ = true;
    }
    if (grounded) {
        airPresses_ = 0;
        releasedRising_ = false;
    }
    grounded_ = grounded;

    // Letting go when the planned press is over, at the top, or after the longest hold.
    if (held_) {
        const double heldFor = now - heldSince_;
        const bool tookOff = heldFor > 0.1;
        if (heldFor >= plannedHold_ || (tookOff && (verticalSpeed_ <= 0 || grounded)) ||
            heldFor > kLongestHold) {
            SetHeld(feed, false);
            releasedRising_ = verticalSpeed_ > 0;
        }
        return;
    }
    if (!obstacle.found || obstacle.end <= back) return;

    // The landing window: after the far edge has passed the back of the body, before the end of
    // the platform beyond reaches its front.
    // Hazards kill on any touch, so the whole body must come down past them; a gap only needs
    // the front corner on the far platform.
    const float touchdown = obstacle.hazard ? back - kFooting : front - kFooting;
    const float earliest = (obstacle.end - touchdown) / speed + kLandingMargin;
    const float latest = (obstacle.landingEnd - back - kFooting) / speed - kLandingMargin;
    const float dy = obstacle.landingTop - feet;
    const float need = std::max(dy, obstacle.highestTop - feet) + def_.clearance * 0.5f;

    if (grounded) {
        // Take off as the near edge reaches the front of the body (a frame early for the
        // input to arrive).
        const float toEdge = (obstacle.start - front) / speed;
        if (toEdge > def_.reactionTime + dt) return;
        float hold = PlanHold(dy, need, earliest, std::max(earliest, latest), jumpSpeed_);
        if (hold < 0) hold = kLongestHold;  // too far for one jump: the air jump finishes it
        plannedHold_ = hold;
        measureJump_ = true;
        airPresses_ = 1;
        ++summary_.jumps;
        SetHeld(feed, true);
        return;
    }

    // In the air: jump again when the fall would end short of the far edge or below the far
    // platform's top. A jump made while falling starts from rest.
    if (airPresses_ >= 2) return;
    // Coming down in front of a hazard or a wall: over it now.
    const float toEdge = (obstacle.start - front) / speed;
    if (toEdge >= 0 && toEdge <= def_.reactionTime + dt && feet < obstacle.highestTop + 0.2f &&
        verticalSpeed_ < 2) {
        float hold = PlanHold(dy, need, earliest, std::max(earliest, latest), jumpSpeed_);
        plannedHold_ = hold < 0 ? kLongestHold : hold;
        airPresses_ = std::max(airPresses_, 1) + 1;
        ++summary_.jumps;
        SetHeld(feed, true);
        return;
    }
    if (verticalSpeed_ >= 0) return;
    bool overSafe = false;
    for (int i = 0; i < kColumns; ++i) {
        const float x = columnX0_ + columnStep_ * (static_cast<float>(i) + 0.5f);
        if (x > front) break;
        const Column& c = columns_[static_cast<size_t>(i)];
        if (c.ground && !c.hazard && c.top <= feet + 0.05f) overSafe = true;
    }
    if (overSafe) return;
    const float drop = feet - obstacle.landingTop;
    const float vy = verticalSpeed_;
    const float fall = drop >= 0 ? (vy + std::sqrt(vy * vy + 2 * gravity_ * drop)) / gravity_ : -1;
    // As late as still helps (a jump from rest lands sooner the lower it starts), and at once
    // when the body is already below the far platform's top.
    if (drop >= 0 && (fall >= earliest || fall > kLastMoment)) return;
    float hold = PlanHold(dy, need, earliest, std::max(earliest, latest), jumpSpeed_);
    if (hold < 0) hold = kLongestHold;
    plannedHold_ = hold;
    airPresses_ = std::max(airPresses_, 1) + 1;
    ++summary_.jumps;
    SetHeld(feed, true);
}

}  // namespace nr
