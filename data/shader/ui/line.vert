// Wide lines: each corner is pushed sideways from its line, in view space,
// perpendicular both to the line and to the ray from the eye, so the line
// shows its full width from any angle. Widths scale with the mesh, so a
// mesh drawn at a size that follows the distance keeps its screen size.
uniform float4x4 uModelViewMatrix;
uniform float4x4 uProjectionMatrix;
uniform float uScale;

BEGIN_PARAMS
INPUT0(float3, aPosition)
INPUT1(float3, aDirection)
INPUT2(float, aSide)
INPUT3(float4, aColor)
INPUT4(float2, aTexCoord)
OUTPUT0(float4, vColor)
OUTPUT1(float2, vTexCoord)
OUTPUT2(float, vFacing)
END_PARAMS
{
    float3 position = mul(uModelViewMatrix, float4(aPosition * uScale, 1.0)).xyz;
    float3 direction = mul(uModelViewMatrix, float4(aDirection, 0.0)).xyz;
    float3 across = cross(direction, position);
    float acrossLength = length(across);
    // A line seen end on has no sideways direction: it stays a point.
    if (acrossLength > 1e-20)
        position += across * (aSide * uScale / acrossLength);

    // How much the point lies on the mesh's near side, seen from the eye:
    // the mesh's origin is its centre.
    float3 centre = mul(uModelViewMatrix, float4(0.0, 0.0, 0.0, 1.0)).xyz;
    float3 outward = position - centre;
    vFacing = -dot(outward, centre) / max(length(outward) * length(centre), 1e-20);

    vColor = aColor;
    vTexCoord = aTexCoord;
    OUT_POSITION = mul(uProjectionMatrix, float4(position, 1.0));
}
