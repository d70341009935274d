#pragma once
// The base of everything that draws in the world: sprites, meshes and particles. A renderer
// owns its material, takes part in sorting (sorting layer, order in layer) and reports its
// world bounds, so pools and spawners can size objects by what they show.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/component.h"
#include "engine/render/material.h"

namespace nr {

class Renderer : public Component, public BoundsSource
{
    NR_COMPONENT(Renderer, Component)

public:
    Material material;
    // Sorting layers, back to front: "Background", "Default", "Foreground", "Effects"
    // (the settings file may list others under "render": {"sortingLayers": [...]}).
    std::string SortingLayer = "Default";
    int OrderInLayer = 0;

    // The renderer's own material (changing it changes this object only).
    Material& GetMaterial() { return material; }
    const Material& GetMaterial() const { return material; }

    BoundsKind Kind() const override { return BoundsKind::Renderer; }
    Box WorldBounds() const override;
    bool AddShapeKey(ShapeKey& key) const override
    {
        key.Add(LocalBounds());
        return true;
    }
    // Bounds in the object's own space.
    virtual Box LocalBounds() const = 0;

    // Every live renderer, in the order they went live.
    static const std::vector<Renderer*>& All();
    // Stable tie-break for sorting: the order in which renderers were created.
    uint64_t CreationIndex() const { return creationIndex_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    static void Describe(Fields<Renderer>& f)
    {
        f.Add("Material", &Renderer::material);
        f.Add("SortingLayer", &Renderer::SortingLayer);
        f.Add("OrderInLayer", &Renderer::OrderInLayer);
    }

private:
    uint64_t creationIndex_ = 0;
    size_t listIndex_ = SIZE_MAX;
};

}  // namespace nr
