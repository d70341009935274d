#pragma once
// The scene's light and atmosphere: one directional light (its object's forward axis is the
// direction the light travels) and the ambient light and fog of a RenderSettings component.
// Without either, a soft light from above left and no fog.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"

namespace nr {

class Light : public Component
{
    NR_COMPONENT(Light, Component)
public:
    Color color{1, 0.96f, 0.88f, 1};
    float Intensity = 1;

    static void Describe(Fields<Light>& f)
    {
        f.Add("Color", &Light::color);
        f.Add("Intensity", &Light::Intensity);
    }
};

class RenderSettings : public Component
{
    NR_COMPONENT(RenderSettings, Component)
public:
    Color AmbientColor{0.42f, 0.45f, 0.52f, 1};
    bool Fog = false;
    Color FogColor{0.6f, 0.7f, 0.8f, 1};
    float FogStart = 20;
    float FogEnd = 80;
    // Lit and water surfaces wholly farther than this from the camera are not drawn (0: no
    // limit). With the fog ending at or before it, they have faded into the fog already.
    float DrawDistance = 0;

    static void Describe(Fields<RenderSettings>& f)
    {
        f.Add("AmbientColor", &RenderSettings::AmbientColor);
        f.Add("Fog", &RenderSettings::Fog);
        f.Add("FogColor", &RenderSettings::FogColor);
        f.Add("FogStart", &RenderSettings::FogStart);
        f.Add("FogEnd", &RenderSettings::FogEnd);
        f.Add("DrawDistance", &RenderSettings::DrawDistance);
    }
};

}  // namespace nr
