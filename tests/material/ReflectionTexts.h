#pragma once

#include <string>

#include "corvane/material/core/MaterialResource.h"

namespace corvane_test {

// The default material with blocks added (a later block replaces the
// default's block for its slot).
inline std::string defaultWith(const std::string& blocks)
{
    return vesk::MaterialResource::sDefaultText + blocks;
}

// A sky of brightness 2 without reflection images, as a sky file without
// its images gives.
class SkyWithoutImages : public vesk::SkyLight
{
public:
    SkyWithoutImages() { mBrightness = 2.0f; }
    uint32_t getType() const override { return vesk::fourCC("SKYB"); }
};

} // namespace corvane_test
