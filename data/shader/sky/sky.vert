// The backdrop: a quad over the whole view, just inside the far plane so
// that everything drawn before it stays in front (depth cleared to 1, test
// "less"). Each corner carries its view ray in sky space.
#include "skyRay.h"

uniform float4x4 uLightMatrix;
uniform float4x4 uInverseProjection;
uniform float4x4 uInverseView;

BEGIN_PARAMS
INPUT0(float2, aPosition)
END_PARAMS
{
    // From the near plane to mid-depth: finite under a projection without a
    // far plane too, and parallel rays under an orthographic one.
    float4 nearPoint = mul(uInverseProjection, float4(aPosition, -1.0, 1.0));
    float4 midPoint = mul(uInverseProjection, float4(aPosition, 0.0, 1.0));
    float3 viewRay = midPoint.xyz / midPoint.w - nearPoint.xyz / nearPoint.w;
    float4 worldRay = mul(uInverseView, float4(viewRay, 0.0));
    vSkyRay = mul(uLightMatrix, float4(worldRay.xyz, 0.0)).xyz;
    OUT_POSITION = float4(aPosition, 0.99999, 1.0);
}
