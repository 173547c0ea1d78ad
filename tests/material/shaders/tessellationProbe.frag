// A test snippet that declares and uses the uniforms of the subdivision and
// displacement classes, whose own snippets work only in tessellation stages,
// so that what they bind can be read back from an untessellated shader.
#include "../../../data/shader/mat/common/fragment.h"

uniform float uTessellationFactor;
uniform float uPNTrianglesSmoothing;
uniform float2 uDisplacementScaleBias;
uniform float3 uDisplacementScale;
uniform float3 uDisplacementBias;
uniform float uDisplacementTangentSpace;
USE_TEXTURE2D(tDisplacementHeightMap);
USE_TEXTURE2D(tDisplacementVectorMap);

void matTessellationProbe(inout MatFragment f)
{
    float sum = uTessellationFactor + uPNTrianglesSmoothing + uDisplacementScaleBias.x + uDisplacementScaleBias.y +
                dot(uDisplacementScale + uDisplacementBias, float3(1.0, 1.0, 1.0)) + uDisplacementTangentSpace +
                tex2D(tDisplacementHeightMap, f.texCoord.xy).r + tex2D(tDisplacementVectorMap, f.texCoord.xy).r;
    f.emissive += float3(sum, sum, sum) * 1e-9;
}
#define MAT_EMISSIVE matTessellationProbe
