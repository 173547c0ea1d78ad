#pragma once

namespace vesk {

// How the sky backs a view: which backdrop, and how blurred in the blurred
// mode (the spread of the sample spiral, in cube-face units).
struct SkyRenderSettings
{
    enum Mode : int { BACKDROP_COLOR, BACKDROP_SKY, BACKDROP_BLURRED_SKY, BACKDROP_AMBIENT_SKY, BACKDROP_COUNT };

    int mMode = BACKDROP_SKY;
    float mBlur = 0.0f;
};

} // namespace vesk
