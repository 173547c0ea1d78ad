// Lines in premultiplied colour: the uniform colour when its alpha is 1,
// else the vertex colour, shaped by the handle texture; with back-side
// fading the far half of a ring is drawn faint; the whole line is weighed
// by its strength.
uniform float4 uColor;
uniform float uFadeBackSide;
uniform float uStrength;
USE_TEXTURE2D(tHandle);

BEGIN_PARAMS
INPUT0(float4, vColor)
INPUT1(float2, vTexCoord)
INPUT2(float, vFacing)
OUTPUT_COLOR0(float4)
END_PARAMS
{
    // Vertex colours are premultiplied; a uniform colour takes the vertex
    // alpha as its strength.
    float4 color = uColor.a >= 1.0 ? float4(uColor.rgb * vColor.a, vColor.a) : vColor;
    // The handle texture holds premultiplied colour, white where opaque.
    float4 shape = tex2D(tHandle, vTexCoord);
    float fade = uFadeBackSide > 0.5 ? mix(0.25, 1.0, smoothstep(-0.1, 0.1, vFacing)) : 1.0;
    OUT_COLOR0 = float4(color.rgb * shape.rgb, color.a * shape.a) * (fade * uStrength);
}
