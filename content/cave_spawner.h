#pragma once
// CaveSpawner: lays a cave's floor and ceiling as a chain of wall columns from the pool on its
// own object, edge to edge along the level, following a CavePath; now and then it hangs a gate
// from a second pool in the middle of the passage. Every time the level creates its characters
// (the level start and each new life) the cave in view is laid again, calm and straight, so a
// new life never starts inside a wall. The passage stays so while the run waits for its
// start and for CalmSeconds of play after it.
//
//   {"name": "Cave", "transform": {"position": [12, 0, 0]}, "components": [
//       {"type": "SimpleObjectPool", "Template": "revovirud/WallColumn", "PoolSize": 64},
//       {"type": "CaveSpawner", "GatePool": {"ref": "Gates"}}]}

#include <vector>

#include "content/cave_path.h"
#include "content/spawner.h"
#include "platform/game_event.h"

namespace nr {

class CaveSpawner : public Spawner
{
    NR_COMPONENT(CaveSpawner, Spawner)
public:
    float ColumnWidth = 1;  // the step from one column to the next
    float FillBehind = 24;  // how far behind the spawner the cave is laid at once
    int CalmColumns = 24;   // straight, wide columns at each start
    float CalmSeconds = 0;  // of play after each start, still straight and wide
    float StartGap = 7;
    float NarrowestGap = 3.4f;
    float ForgivingSeconds = 20;
    float NarrowingSeconds = 100;
    float CentreRange = 2.2f;
    float MaxCentreStep = 0.3f;
    float MaxGapStep = 0.2f;
    Ref<GameObject> GatePool;  // the object with the pool of gates; may be empty
    int GateEveryMin = 30;     // columns from one gate to the next
    int GateEveryMax = 60;

    static void Describe(Fields<CaveSpawner>& f);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Returns the columns and gates in the level to their pools and lays the cave in view again
    // from a straight start.
    void Relay();
    const CavePath& Path() const { return _path; }

private:
    void LayColumn(float x);
    GameObject* PlaceWall(float x, float edge, bool ceiling);
    void HangGate(float x, const CaveOpening& opening);
    float PlaySeconds() const;
    bool StillCalm() const;

    CavePath _path;
    Ref<ObjectPool> _gates;
    Ref<GameObject> _lastColumn;
    int _columnsToGate = 0;
    float _calmUntil = 0;  // play seconds
    GameEventSubscription _events;
    std::vector<GameObject*> _returning;  // reused by Relay
};

}  // namespace nr
