// Temporal anti-aliasing: the weighted sum of the last four post-processed
// frames, each rendered with its own sub-pixel jitter. Slots without a frame
// have weight 0.
USE_TEXTURE2D(tInput0);
USE_TEXTURE2D(tInput1);
USE_TEXTURE2D(tInput2);
USE_TEXTURE2D(tInput3);
uniform float4 uWeights;

BEGIN_PARAMS
INPUT0(float2, vTexCoord)
OUTPUT_COLOR0(float4)
END_PARAMS
{
    OUT_COLOR0 = tex2D(tInput0, vTexCoord) * uWeights.x + tex2D(tInput1, vTexCoord) * uWeights.y +
        tex2D(tInput2, vTexCoord) * uWeights.z + tex2D(tInput3, vTexCoord) * uWeights.w;
}
