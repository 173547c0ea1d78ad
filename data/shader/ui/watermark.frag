// The logo's red channel covers the name, its green the accent and its
// alpha both: the name takes the first colour, the accent the second, and
// where the two meet at an edge their colours mix by coverage. Straight
// alpha out, for a source-alpha blend.
uniform float4 uColor;
uniform float4 uColor2;
USE_TEXTURE2D(tImage);

BEGIN_PARAMS
INPUT0(float2, vTexCoord)
OUTPUT_COLOR0(float4)
END_PARAMS
{
    float4 logo = tex2D(tImage, vTexCoord);
    float accent = logo.g / max(logo.r + logo.g, 1e-4);
    float4 color = lerp(uColor, uColor2, accent);
    OUT_COLOR0 = float4(color.rgb, color.a * logo.a);
}
