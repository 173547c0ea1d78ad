#pragma once

#include "corvane/render/OculusInfo.h"

namespace vesk {

// The head-mounted-display service: opens the first headset through the
// device layer (OculusDevice), follows its orientation and describes per
// frame how to render and distort the two eyes. Without a headset it still
// answers, with the fixed values of a standard headset, so the stereo path
// works on a plain monitor. Main thread only.
//
// Inactive -> activate -> active with or without a headset -> deactivate ->
// inactive. A headset found or lost meanwhile is seen only after the next
// deactivate and activate.
class Oculus
{
public:
    // Starts the service the first time and returns whether a headset is
    // open; later calls only return that, until deactivate.
    static bool activate();
    // Activated, with a headset open.
    static bool active();
    // Releases everything when activated; otherwise nothing.
    static void deactivate();

    // The whole info for a target (the viewport) of the given size.
    static void getStereoInfo(OculusInfo& info, unsigned width, unsigned height);
    // The render size for a target size: unchanged without a headset, else
    // scaled by the distortion scale.
    static void getRenderResolution(unsigned width, unsigned height, unsigned& outWidth, unsigned& outHeight);
    // The headset screen's desktop position and resolution and true; without
    // a headset (0, 0, 1280, 800) and false.
    static bool getDisplayRect(int& x, int& y, unsigned& width, unsigned& height);
};

} // namespace vesk
