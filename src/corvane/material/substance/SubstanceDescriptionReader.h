#pragma once

#include <cstddef>
#include <vector>

#include "corvane/material/substance/SubstanceGraphDesc.h"

namespace vesk {

// Reads the XML description of a Substance archive into its graphs (the
// accepted form is written at the top of the unit).
class SubstanceDescriptionReader
{
public:
    // Graphs, inputs (counted in every graph they join) and outputs, each.
    static constexpr size_t sMaxItems = 4096;

    // False, leaving graphs empty, for text that is no XML, nests too deep,
    // has no graph or passes a cap.
    static bool read(const char* text, size_t size, std::vector<SubstanceGraphDesc>& graphs);
};

} // namespace vesk
