// The vertex stage of every post pass: a quad of two triangles whose
// vertices carry only their corner number (0 bottom-left, 1 bottom-right,
// 2 top-right, 3 top-left); where each corner lies and what it samples come
// from the pass's uniforms.
uniform float4 uPositions[4];
uniform float4 uTexCoords[4];

BEGIN_PARAMS
INPUT0(float, aCorner)
OUTPUT0(float2, vTexCoord)
END_PARAMS
{
    int corner = int(aCorner + 0.5);
    vTexCoord = uTexCoords[corner].xy;
    OUT_POSITION = uPositions[corner];
}
