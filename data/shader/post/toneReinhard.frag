// Reinhard's tone curve per channel: 1 becomes 0.5, and no brightness
// reaches white.
#define TONE_MAP
float3 toneMap(float3 color)
{
    float3 positive = max(color, float3(0.0, 0.0, 0.0));
    return positive / (float3(1.0, 1.0, 1.0) + positive);
}
