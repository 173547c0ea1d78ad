#pragma once

#include <memory>
#include <vector>

#include "corvane/material/substance/SubstanceGraphDesc.h"
#include "corvane/material/substance/SubstanceInput.h"

namespace vesk {

// One graph of an opened archive: its description with an instance of each
// input. Inputs stay where they are for the graph's life, so fields may
// point at them.
struct SubstanceGraph
{
    explicit SubstanceGraph(const SubstanceGraphDesc& graphDesc) : desc(graphDesc)
    {
        for (const SubstanceInputDesc& input : desc.inputs)
            inputs.push_back(std::make_unique<SubstanceInput>(input));
    }

    SubstanceGraphDesc desc;
    std::vector<std::unique_ptr<SubstanceInput>> inputs;
};

} // namespace vesk
