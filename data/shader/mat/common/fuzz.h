// The fuzz of fibres or fine hair that cloth and skin share: it catches
// light where the surface is seen edge-on, in a narrower rim the less it
// scatters, and may be masked where the surface is glossy.
#ifndef MAT_FUZZ_H
#define MAT_FUZZ_H

float fuzzRim(float3 normal, float3 view, float scatter)
{
    float edge = 1.0 - saturate(dot(normal, view));
    return pow(edge, lerp(5.0, 1.5, saturate(scatter)));
}

float fuzzMask(float gloss, float maskWithGloss)
{
    return lerp(1.0, 1.0 - gloss, maskWithGloss);
}

#endif
