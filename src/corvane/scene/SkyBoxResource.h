#pragma once

#include "corvane/material/SkyLight.h"
#include "corvane/platform/core/FourCC.h"

namespace vesk {

// The image-based sky that lights and backs a scene: the sky light that
// materials read, as a resource of its own type.
class SkyBoxResource : public SkyLight
{
public:
    static constexpr uint32_t sType = fourCC("SKYB");

    uint32_t getType() const override { return sType; }
};

} // namespace vesk
