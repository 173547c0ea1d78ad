// One direction of the bloom's Gaussian blur: BLOOM_SAMPLES taps, each at
// an offset (xy) from the pixel with a weight (z); the weights sum to 1.
USE_TEXTURE2D(tInput);
uniform float4 uKernel[BLOOM_SAMPLES];

BEGIN_PARAMS
INPUT0(float2, vTexCoord)
OUTPUT_COLOR0(float4)
END_PARAMS
{
    float3 sum = float3(0.0, 0.0, 0.0);
    for (int i = 0; i < BLOOM_SAMPLES; ++i)
        sum += tex2D(tInput, vTexCoord + uKernel[i].xy).rgb * uKernel[i].z;
    OUT_COLOR0 = float4(sum, 1.0);
}
