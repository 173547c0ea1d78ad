// Screen-facing icons: the quad's centre is a view-space point projected
// with the current projection, and its corners are spread from there in
// normalised screen units, so an icon keeps its size on screen at any
// distance while its depth still meets the scene's.
uniform float4x4 uProjectionMatrix;
uniform float4 uPosition;
uniform float2 uBasisX;
uniform float2 uBasisY;

BEGIN_PARAMS
INPUT0(float2, aCorner)
OUTPUT0(float2, vTexCoord)
END_PARAMS
{
    float4 centre = mul(uProjectionMatrix, uPosition);
    float2 offset = aCorner.x * uBasisX + aCorner.y * uBasisY;
    vTexCoord = aCorner * 0.5 + 0.5;
    OUT_POSITION = float4(centre.xy + offset * centre.w, centre.zw);
}
