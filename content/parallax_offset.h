#pragma once
// A background that stays in place and scrolls its texture instead, wrapping the offset at 1:
// the material of the object's renderer, or, on a canvas, of its RawImage.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"

namespace nr {

class Renderer;
class RawImage;

class ParallaxOffset : public Behaviour
{
    NR_COMPONENT(ParallaxOffset, Behaviour)
public:
    float Speed = 0;    // 300ths of the level speed, in texture repeats per second
    float yOffset = 0;  // vertical texture offset, written as it is every frame

    static void Describe(Fields<ParallaxOffset>& f)
    {
        f.Add("Speed", &ParallaxOffset::Speed);
        f.Add("yOffset", &ParallaxOffset::yOffset);
    }

    void Start() override;
    void Update() override;

    float Position() const { return _position; }
    const Vec2& NewOffset() const { return _newOffset; }

protected:
    Ref<RawImage> _rawImage;  // used when the object has no renderer
    Ref<Renderer> _renderer;
    Vec2 _newOffset{0, 0};
    float _position = 0;
};

}  // namespace nr
