// Depth-of-field sprites: the cell's light through the aperture image,
// added up with its coverage in alpha.
USE_TEXTURE2D(tAperture);

BEGIN_PARAMS
INPUT0(float2, gApertureCoord)
INPUT1(float4, gColor)
OUTPUT_COLOR0(float4)
END_PARAMS
{
    OUT_COLOR0 = gColor * tex2D(tAperture, gApertureCoord).g;
}
