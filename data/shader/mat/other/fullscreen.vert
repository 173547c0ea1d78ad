// The vertex stage of the renderer's full-screen passes: one triangle that
// covers the screen, its texture coordinates running 0..1 across the view.
BEGIN_PARAMS
INPUT0(float3, aPosition)
INPUT1(float2, aTexCoord)
OUTPUT0(float2, vTexCoord)
END_PARAMS
{
    vTexCoord = aTexCoord;
    OUT_POSITION = float4(aPosition, 1.0);
}
