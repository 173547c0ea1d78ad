// The icon image holds premultiplied white; the colour tints it. Clear
// texels are dropped, so that they keep no depth from the lines and icons
// drawn after them.
uniform float4 uColor;
USE_TEXTURE2D(tImage);

BEGIN_PARAMS
INPUT0(float2, vTexCoord)
OUTPUT_COLOR0(float4)
END_PARAMS
{
    float4 image = tex2D(tImage, vTexCoord);
    clip(image.a - 0.002);
    OUT_COLOR0 = image * uColor;
}
