// Depth-of-field sprites: one aperture-shaped quad per cell of 2 x 2
// half-size pixels, for the cells on the side of the focus plane that the
// sign of uBokehSize selects. Its half-extent is the cell's blur times
// |uBokehSize| (never less than the cell, so neighbours leave no gaps), it
// is turned by uBokehRotation and stretched along the circle around the
// frame's centre by uBokehSwirl. Each sprite carries its cell's light
// spread over its area, so overlapping sprites add up to the cell's
// brightness and their coverage to about 1.
USE_TEXTURE2D(tInput);
USE_TEXTURE2D(tAperture);
uniform float4 uGridDimensions;
uniform float4 uTextureDimensions;
uniform float2 uBokehSize;
uniform float4 uBokehRotation;
uniform float2 uBokehSwirl;
uniform float4 cQuadCorners[4];
uniform float4 cOffsets[4];

BEGIN_INPUTS
END_INPUTS
BEGIN_OUTPUTS
OUTPUT0(float2, gApertureCoord)
OUTPUT1(float4, gColor)
END_OUTPUTS
GEOMETRY(POINTS_IN, TRIANGLES_OUT, 4)
{
    float cell = float(PRIMITIVE_ID);
    float row = floor(cell * uGridDimensions.z);
    float column = cell - row * uGridDimensions.x;
    // Guards the division's rounding at the end of a row.
    if (column >= uGridDimensions.x) {
        column -= uGridDimensions.x;
        row += 1.0;
    }
    float2 centre = (float2(column, row) * 2.0 + float2(1.0, 1.0)) * uTextureDimensions.zw;

    // The cell's texels on this layer's side of the focus plane.
    float side = sign(uBokehSize.y);
    float4 sum = float4(0.0, 0.0, 0.0, 0.0);
    float count = 0.0;
    for (int i = 0; i < 4; ++i) {
        float4 texel = tex2Dlod(tInput, float4(centre + cOffsets[i].zw * uTextureDimensions.zw, 0.0, 0.0));
        if (texel.a * side > 0.0) {
            sum += texel;
            count += 1.0;
        }
    }
    if (count == 0.0)
        return;
    float4 mean = sum / count;

    float2 cellHalf = 2.0 * uTextureDimensions.zw;
    float2 size = max(abs(mean.a * uBokehSize), cellHalf);
    float2 position = centre * 2.0 - float2(1.0, 1.0);
    float2 swirled = position * uBokehSwirl;
    float stretch = length(swirled);
    float2 along = stretch > 0.0 ? float2(-swirled.y, swirled.x) / stretch : float2(0.0, 0.0);

    // The aperture image's mean (its smallest level) is the share of the
    // quad that passes light.
    float fill = max(tex2Dlod(tAperture, float4(0.5, 0.5, 0.0, 16.0)).g, 0.05);
    float area = 4.0 * size.x * size.y * (1.0 + stretch) * fill;
    float weight = count * 0.25 * 4.0 * cellHalf.x * cellHalf.y / area;
    float4 color = float4(mean.rgb * weight, weight);

    for (int i = 0; i < 4; ++i) {
        float2 corner = cQuadCorners[i].xy;
        corner = corner.x * uBokehRotation.xy + corner.y * uBokehRotation.zw;
        corner += along * dot(corner, along) * stretch;
        OUT_POSITION = float4(position + corner * size, 0.5, 1.0);
        gApertureCoord = cQuadCorners[i].zw;
        gColor = color;
        EMIT_VERTEX;
    }
    END_PRIMITIVE;
}
