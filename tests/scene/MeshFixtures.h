#pragma once

#include <cstdint>
#include <vector>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/scene/mesh/Mesh.h"

namespace corvane_test {

// One channel of a hand-made mesh: its number, component count and values.
struct Channel
{
    unsigned channel;
    uint8_t components;
    std::vector<float> values;
};

// A mesh from plain lists.
vesk::SmartReference<vesk::Mesh> makeMesh(uint32_t vertices, std::vector<uint32_t> indices,
                                          std::vector<Channel> channels, std::vector<uint32_t> wireframe = {});

// A channel's values, vertex by vertex.
std::vector<float> channelOf(const vesk::SmartReference<vesk::Mesh>& mesh, unsigned channel);

} // namespace corvane_test
