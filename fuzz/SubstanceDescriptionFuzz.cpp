// Arbitrary text read as the description inside a Substance archive: the
// reader either refuses it or gives graphs within its caps.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "corvane/material/substance/SubstanceDescriptionReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<vesk::SubstanceGraphDesc> graphs;
    const bool read =
        vesk::SubstanceDescriptionReader::read(reinterpret_cast<const char*>(data), size, graphs);
    size_t inputs = 0;
    size_t outputs = 0;
    for (const vesk::SubstanceGraphDesc& graph : graphs) {
        inputs += graph.inputs.size();
        outputs += graph.outputs.size();
    }
    const size_t cap = vesk::SubstanceDescriptionReader::sMaxItems;
    if (read == graphs.empty() || graphs.size() > cap || inputs > cap || outputs > cap)
        std::abort();
    return 0;
}
