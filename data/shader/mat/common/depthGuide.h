// The edge guide of the screen-space filters: a sample takes part only when
// its linear depth lies within a few percent of the centre's, so nothing
// crosses from one surface to another at a depth step, nor from or onto
// background.
#ifndef MAT_DEPTH_GUIDE_H
#define MAT_DEPTH_GUIDE_H

#include "renderTargets.h"

#define DEPTH_GUIDE_TOLERANCE 0.03

float depthGuideWeight(float centreDepth, float sampleDepth)
{
    return abs(sampleDepth - centreDepth) <= centreDepth * DEPTH_GUIDE_TOLERANCE ? 1.0 : 0.0;
}

#endif
