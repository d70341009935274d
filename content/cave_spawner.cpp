/*
 * Builds a tunnel from pairs of pooled wall columns, one floor and one ceiling, and keeps it
 * reaching up to the spawner. Update measures from the last floor column laid and adds pairs until
 * the chain has caught up, or lays a whole stretch when there is no such column. The path supplies
 * the heights of a pair, and a countdown of finished pairs decides when a gate goes between them.
 * Game events restart the tunnel for new characters and set how long it stays calm after the
 * start.
 */
#include "content/cave_spawner.h"

#include "content/moving_object.h"
#include "core/game_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "platform/object_pool.h"
#include "platform/pooled_object.h"

namespace nr {

void CaveSpawner::Describe(Fields<CaveSpawner>& f)
{
    f.Add("ColumnWidth", &CaveSpawner::ColumnWidth);
    f.Add("FillBehind", &CaveSpawner::FillBehind);
    f.Add("CalmColumns", &CaveSpawner::CalmColumns);
    f.Add("CalmSeconds", &CaveSpawner::CalmSeconds);
    f.Add("StartGap", &CaveSpawner::StartGap);
    f.Add("NarrowestGap", &CaveSpawner::NarrowestGap);
    f.Add("ForgivingSeconds", &CaveSpawner::ForgivingSeconds);
    f.Add("NarrowingSeconds", &CaveSpawner::NarrowingSeconds);
    f.Add("CentreRange", &CaveSpawner::CentreRange);
    f.Add("MaxCentreStep", &CaveSpawner::MaxCentreStep);
    f.Add("MaxGapStep", &CaveSpawner::MaxGapStep);
    f.Add("GatePool", &CaveSpawner::GatePool);
    f.Add("GateEveryMin", &CaveSpawner::GateEveryMin);
    f.Add("GateEveryMax", &CaveSpawner::GateEveryMax);
}

void CaveSpawner::Awake()
{
    Spawner::Awake();
    // Filled by position, so the order must match the declarations in CavePathDef; the values are
    // all floats, and a swapped pair would still compile. The path works from this copy, so
    // changing the fields later does not reach it.
    _path = CavePath({StartGap, NarrowestGap, ForgivingSeconds, NarrowingSeconds, CentreRange,
                      MaxCentreStep, MaxGapStep});
    _path.Restart(CalmColumns);
    _columnsToGate = GateEveryMax;
    _returning.reserve(128);
    if (const GameObject* gates = GatePool.Get()) _gates = gates->GetComponent<ObjectPool>();
}

void CaveSpawner::OnEnable()
{
    _events.Listen([this](const GameEvent& e) {
        if (e.EventName == "PlayableCharactersInstantiated") Relay();
        // Counted from the current timer rather than from zero: a start at 40 seconds with
        // CalmSeconds 3 stays calm until 43.
        if (e.EventName == "GameStart") _calmUntil = PlaySeconds() + CalmSeconds;
    });
}

void CaveSpawner::OnDisable()
{
    _events.Stop();
}

float CaveSpawner::PlaySeconds() const
{
    const GameManager* game = GameManager::TryInstance();
    return game ? game->timer : 0.0f;
}

// With CalmSeconds at 0 only the columns counted by CalmColumns are calm. Otherwise the wait
// before the start is calm however long it lasts.
bool CaveSpawner::StillCalm() const
{
    if (CalmSeconds <= 0) return false;
    const GameManager* game = GameManager::TryInstance();
    if (!game) return false;
    if (game->Status == GameManager::GameStatus::BeforeGameStart) return true;
    return game->Status == GameManager::GameStatus::GameInProgress && game->timer < _calmUntil;
}

// ============================================================================
// Laying the cave
// ============================================================================

void CaveSpawner::Update()
{
    const float spawnerX = transform().Position().x;
    GameObject* last = _lastColumn.Get();
    if (!last || !last->ActiveInHierarchy()) {
        // Nothing to chain to (the first frame, or the pool ran dry): lay from behind.
        _lastColumn.Reset();
        // With FillBehind 24, ColumnWidth 1 and the spawner at 12 this lays 25 columns, from -12
        // to 12. ColumnWidth must be above 0 for the loop to end.
        for (float x = spawnerX - FillBehind; x <= spawnerX; x += ColumnWidth)
            LayColumn(x);
        return;
    }
    // Edge to edge behind the last one as soon as it has moved left of the spawner; a long
    // frame may need several.
    for (int guard = 0; guard < 64; ++guard) {
        last = _lastColumn.Get();
        if (!last) return;
        const float next = last->transform().Position().x + ColumnWidth;
        // With the spawner at 12 and ColumnWidth 1, a last column at 11.6 gives 12.6, past 12.5,
        // so nothing is laid; at 11.4 it gives 12.4 and a column goes there.
        if (next > spawnerX + ColumnWidth * 0.5f) return;
        LayColumn(next);
    }
}

void CaveSpawner::LayColumn(float x)
{
    // Must come before Next, which uses up the calm column held here.
    if (StillCalm()) _path.HoldCalm();
    const CaveOpening opening = _path.Next(PlaySeconds(), Rng());
    GameObject* floor = PlaceWall(x, opening.Floor(), false);
    if (!floor) return;
    if (!PlaceWall(x, opening.Ceiling(), true)) {
        // No ceiling to go with it (the pool ran dry): no half column either.
        if (PooledObject* pooled = floor->GetComponent<PooledObject>()) pooled->Destroy();
        return;
    }
    // The floor stands for the whole pair, and is recorded only once both halves are placed.
    _lastColumn = floor;
    if (--_columnsToGate > 0) return;
    // Drawn even when no gate pool is set; HangGate then simply does nothing.
    _columnsToGate = Rng().Range(GateEveryMin, GateEveryMax + 1);
    HangGate(x, opening);
}

// A column stands on its edge: a floor column below it, a ceiling column (turned over) above.
GameObject* CaveSpawner::PlaceWall(float x, float edge, bool ceiling)
{
    GameObject* wall = Spawn({x, edge, transform().Position().z}, false);
    if (!wall) return nullptr;
    const PooledObject* pooled = wall->GetComponent<PooledObject>();
    const float half = pooled ? pooled->Size().y * 0.5f : 0.0f;
    Transform& t = wall->transform();
    // Moves the wall from its edge to its centre: for an opening of 7 around 0 and a wall 10 high,
    // the floor's centre goes to -8.5 and the ceiling's to 8.5.
    t.SetPosition({x, ceiling ? edge + half : edge - half, t.Position().z});
    t.SetEulerAngles({0, 0, ceiling ? 180.0f : 0.0f});
    if (MovingObject* moving = wall->GetComponent<MovingObject>()) moving->Move();
    CompleteSpawn(*wall);
    return wall;
}

void CaveSpawner::HangGate(float x, const CaveOpening& opening)
{
    ObjectPool* pool = _gates.Get();
    if (!pool) return;
    GameObject* gate = pool->GetPooledGameObject();
    if (!gate) return;
    gate->transform().SetPosition({x, opening.centre, transform().Position().z});
    gate->SetActive(true);
    if (MovingObject* moving = gate->GetComponent<MovingObject>()) moving->Move();
    CompleteSpawn(*gate);
}

// ============================================================================
// A new start
// ============================================================================

void CaveSpawner::Relay()
{
    _returning.clear();
    for (ObjectPool* pool : {_objectPooler.Get(), _gates.Get()}) {
        const GameObject* container = pool ? pool->Container() : nullptr;
        if (!container) continue;
        for (Transform* child : container->transform().Children())
            if (child->GetGameObject().ActiveSelf()) _returning.push_back(&child->GetGameObject());
    }
    // Returned only after the walk over the children is done, so that Destroy cannot disturb the
    // lists being read.
    for (GameObject* object : _returning)
        if (PooledObject* pooled = object->GetComponent<PooledObject>()) pooled->Destroy();
    // Without a last column, the Update below takes its filling branch and lays the full stretch
    // behind the spawner.
    _lastColumn.Reset();
    _path.Restart(CalmColumns);
    _columnsToGate = GateEveryMax;
    // Laid now, so the new life's first frame already has its cave.
    Update();
}

}  // namespace nr
