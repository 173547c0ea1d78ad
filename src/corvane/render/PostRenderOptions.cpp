/*
 * Defaults present mono onto the display buffer over the whole target, untiled, sourceless,
 * without temporal merge.
 */
#include "corvane/render/PostRenderOptions.h"

namespace vesk {

PostRenderOptions::PostRenderOptions()
    : mFlags(FLAG_MONO), mOculusInfo(nullptr), mSource(nullptr), mTarget(nullptr), mRect{-1.0f, 1.0f, -1.0f, 1.0f},
      mTemporalAA(false), mTileGrid(1), mTileIndex(0)
{
}

} // namespace vesk
