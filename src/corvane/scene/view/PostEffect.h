#pragma once

#include <string>

#include "corvane/platform/core/Stringable.h"
#include "corvane/platform/core/vect.h"

namespace vesk {

// The colour and lens settings the post renderer applies after a view has
// been rendered. Each camera owns one by value; its text is both the camera's
// field in the scene file and a "cvpost" preset. A colour holds its strength
// in w, so a colour well and a slider edit one value.
class PostEffect final : public Stringable
{
public:
    PostEffect();

    void reset();
    // Thirteen "key value" lines ending in "\r\n", always all of them.
    bool toString(std::string& out) const override;
    // Defaults first, then every key found, in any order, the last one
    // winning; parsing stops at the first value that does not read. A
    // number that is not finite keeps its default and the parse goes on.
    using Stringable::fromString;
    bool fromString(const std::string& text, const char* source) override;

    int mToneMap;
    vect mBrightness;
    vect mContrast;
    vect mBias;
    vect mSaturation;
    float mSharpen;
    float mSharpenLimit;
    vect mBloomColor;
    float mBloomSize;
    vect mVignette;
    float mVignetteCurve;
    float mGrain;
    float mGrainSharpness;
};

} // namespace vesk
