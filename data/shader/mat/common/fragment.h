// The record every fragment of a material passes through its slots, in the
// order of mat.frag. Each field starts at what an empty slot leaves.
#ifndef MAT_FRAGMENT_H
#define MAT_FRAGMENT_H

#include "interpolants.h"
#include "screen.h"
#include "transforms.h"

struct MatFragment
{
    // Light space; normal, tangent, bitangent and view of unit length, the
    // view pointing from the surface to the eye.
    float3 position;
    float3 normal;
    float3 tangent;
    float3 bitangent;
    float3 view;
    float4 texCoord;
    float4 vertexColor;
    float2 screenCoord;
    // Surface: white and opaque, a little glossy, dielectric.
    float3 albedo;
    float alpha;
    float gloss;
    // Reflectivity head-on, rising towards fresnel at grazing angles.
    float3 reflectivity;
    float3 fresnel;
    // Light: diffuse light arriving (the merge multiplies it by the albedo),
    // reflected and emitted light leaving.
    float3 diffuse;
    float3 specular;
    float3 emissive;
    // How much of the diffuse light (x) and of the reflected and emitted
    // light (y) the lit passes write: less for additive transparency.
    float2 lightWeights;
    // Reflection pass: the screen coordinates where the reflected view meets
    // the scene (xy), and 1 in z when it meets it.
    float3 reflectionHit;
};

// The direction of a vector, or zero for none. The tangent frame arrives
// scaled by the object's transform; left at that length, a tangent-space
// normal's slightest sideways part would outweigh the normal in a large
// object and tilt its shading.
float3 unitOrZero(float3 v)
{
    return v * inversesqrt(max(dot(v, v), 1e-30));
}

MatFragment matFragmentBegin()
{
    MatFragment f;
    f.position = vPosition;
    // Back faces are lit from their own side.
    float side = IN_FRONTFACING ? 1.0 : -1.0;
    f.normal = normalize(vNormal) * side;
    f.tangent = unitOrZero(vTangent);
    f.bitangent = unitOrZero(vBitangent);
    f.view = normalize(uLightSpaceCameraPosition - vPosition);
    f.texCoord = vTexCoord;
    f.vertexColor = vColor;
    f.screenCoord = screenTexCoord();
    f.albedo = float3(1.0, 1.0, 1.0);
    f.alpha = 1.0;
    f.gloss = 0.5;
    f.reflectivity = float3(0.04, 0.04, 0.04);
    f.fresnel = float3(1.0, 1.0, 1.0);
    f.diffuse = float3(0.0, 0.0, 0.0);
    f.specular = float3(0.0, 0.0, 0.0);
    f.emissive = float3(0.0, 0.0, 0.0);
    f.lightWeights = float2(1.0, 1.0);
    f.reflectionHit = float3(0.0, 0.0, 0.0);
    return f;
}

#endif
