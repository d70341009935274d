#pragma once
// Draws a primitive mesh with its material. Models are objects whose children each carry one.

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace nr {

class MeshRenderer : public Renderer
{
    NR_COMPONENT(MeshRenderer, Renderer)
public:
    PrimitiveType Primitive = PrimitiveType::Box;

    static void Describe(Fields<MeshRenderer>& f) { f.Add("Primitive", &MeshRenderer::Primitive); }

    const Mesh& GetMesh() const { return PrimitiveMesh(Primitive); }
    Box LocalBounds() const override;
};

}  // namespace nr
