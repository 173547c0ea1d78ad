// Depth-of-field sprites: every point stands for one grid cell, which the
// geometry stage finds from the point's number; the vertex itself carries
// nothing.
BEGIN_PARAMS
INPUT0(float, aZero)
END_PARAMS
{
    OUT_POSITION = float4(aZero, aZero, aZero, 1.0);
}
