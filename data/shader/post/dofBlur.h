// The depth-of-field blur of a linear depth (positive in front of the eye,
// background far behind): 0 on the focus plane, positive in front of it and
// negative behind it, as a share of the largest sprite, so its magnitude is
// at most 1. uFocus = (focus distance, near factor, far factor); the
// distance counts as a small positive one at 0 or below, so the curve never
// divides by zero, and background depth takes the far curve's limit.
float dofBlur(float depth, float3 focus)
{
    float distance = max(focus.x, 0.001);
    if (depth <= 0.0)
        return -min(focus.z, 1.0);
    float near = focus.y * (distance - depth) / depth;
    float far = focus.z * (distance - depth) / depth;
    return clamp(depth < distance ? near : far, -1.0, 1.0);
}
