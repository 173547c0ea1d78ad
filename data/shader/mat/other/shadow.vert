// The vertex stage of a light's volume: the hull of its frustum, each
// vertex an index into the frustum's eight world-space corners, drawn from
// the camera. The clip position goes on to the fragment stage, which finds
// its screen coordinate from it.
uniform float4 uFrustumCorners[8];
uniform float4x4 uModelViewProjection;

BEGIN_PARAMS
INPUT0(float, aCorner)
OUTPUT0(float4, vClipPosition)
END_PARAMS
{
    float4 position = mul(uModelViewProjection, float4(uFrustumCorners[int(aCorner + 0.5)].xyz, 1.0));
    vClipPosition = position;
    OUT_POSITION = position;
}
