// One eye of a head-mounted display: the eye's image warped so that the
// headset's lens, which bends it the other way, shows it straight. Each
// output point is moved away from the lens centre by a polynomial in its
// squared distance (HmdWarpParam); red and blue are moved a little less and
// more (ChromAbParam) to undo the lens's colour fringes. Points whose
// source lies outside the eye's image stay black.
USE_TEXTURE2D(tImage);
// In texture coordinates of the eye's image.
uniform float2 LensCenter;
uniform float2 ScreenCenter;
// From lens units back to texture coordinates, and from texture
// coordinates to lens units (the same unit across and up).
uniform float2 Scale;
uniform float2 ScaleIn;
uniform float4 HmdWarpParam;
uniform float4 ChromAbParam;

BEGIN_PARAMS
INPUT0(float2, vTexCoord)
OUTPUT_COLOR0(float4)
END_PARAMS
{
    float2 theta = (vTexCoord - LensCenter) * ScaleIn;
    float rSq = dot(theta, theta);
    float2 warped = theta * (HmdWarpParam.x + HmdWarpParam.y * rSq + HmdWarpParam.z * rSq * rSq +
        HmdWarpParam.w * rSq * rSq * rSq);

    float2 blueCoord = LensCenter + Scale * warped * (ChromAbParam.z + ChromAbParam.w * rSq);
    float2 redCoord = LensCenter + Scale * warped * (ChromAbParam.x + ChromAbParam.y * rSq);
    float2 greenCoord = LensCenter + Scale * warped;

    // Blue is moved furthest, so it leaves the image first.
    float2 inside = step(ScreenCenter - float2(0.5, 0.5), blueCoord) * step(blueCoord, ScreenCenter + float2(0.5, 0.5));
    float3 color = float3(tex2D(tImage, redCoord).r, tex2D(tImage, greenCoord).g, tex2D(tImage, blueCoord).b);
    OUT_COLOR0 = float4(color * inside.x * inside.y, 1.0);
}
