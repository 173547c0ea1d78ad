// Lines in premultiplied colour: the uniform colour when its alpha is 1,
// else the vertex colour, shaped by the handle texture; with back-side
// fading the far half of a ring is drawn faint.
uniform float4 uColor;
uniform float uFadeBackSide;
USE_TEXTURE2D(tHandle);

BEGIN_PARAMS
INPUT0(float4, vColor)
INPUT1(float2, vTexCoord)
INPUT2(float, vFacing)
OUTPUT_COLOR0(float4)
END_PARAMS
{
    float3 rgb = uColor.a >= 1.0 ? uColor.rgb : vColor.rgb;
    // The handle texture holds premultiplied colour, white where opaque.
    float4 shape = tex2D(tHandle, vTexCoord);
    float strength = vColor.a;
    if (uFadeBackSide > 0.5)
        strength *= mix(0.25, 1.0, smoothstep(-0.1, 0.1, vFacing));
    OUT_COLOR0 = float4(rgb * shape.rgb, shape.a) * strength;
}
