#pragma once

#include <vector>

#include "corvane/material/substance/SubstanceInputDesc.h"
#include "corvane/material/substance/SubstanceOutputDesc.h"

namespace vesk {

// One procedural graph of a Substance archive: its inputs (those the archive
// gives every graph first) and its outputs, in the description's order.
struct SubstanceGraphDesc
{
    std::vector<SubstanceInputDesc> inputs;
    std::vector<SubstanceOutputDesc> outputs;
};

} // namespace vesk
