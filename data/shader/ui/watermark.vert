// The logo's quad in normalised coordinates of the view rectangle: its
// centre at the position, its half-sides the two basis vectors. No
// projection enters, so the logo lands on the same pixels whatever
// projection the caller has left current.
uniform float4 uPosition;
uniform float2 uBasisX;
uniform float2 uBasisY;

BEGIN_PARAMS
INPUT0(float2, aCorner)
OUTPUT0(float2, vTexCoord)
END_PARAMS
{
    vTexCoord = aCorner * 0.5 + 0.5;
    OUT_POSITION = float4(uPosition.xy + aCorner.x * uBasisX + aCorner.y * uBasisY, uPosition.zw);
}
