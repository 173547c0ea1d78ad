/*
 * Implements the fake backend. While a Scope lives, the backend factory makes FakeSubstanceBackend
 * objects, and they all write to one static Record that tests seed and read. Scope empties the
 * Record before installing the factory, so each scope starts with zero counts and no results. push
 * notes the first float of each input, run counts runs, and grab hands back a copy of the result
 * seeded for the output's identifier.
 */
#include "support/FakeSubstanceBackend.h"

namespace corvane_test {

namespace {

std::unique_ptr<vesk::SubstanceRenderBackend> makeFake(const vesk::SubstanceRenderBackend::Options&)
{
    return std::make_unique<FakeSubstanceBackend>();
}

} // namespace

FakeSubstanceBackend::Scope::Scope()
{
    record() = Record();
    vesk::SubstanceRenderBackend::setFactory(makeFake);
}

FakeSubstanceBackend::Scope::~Scope()
{
    vesk::SubstanceRenderBackend::setFactory(nullptr);
}

void FakeSubstanceBackend::push(const std::vector<std::unique_ptr<vesk::SubstanceGraph>>& graphs)
{
    for (const std::unique_ptr<vesk::SubstanceGraph>& graph : graphs)
        for (const std::unique_ptr<vesk::SubstanceInput>& input : graph->inputs)
            record().pushedFloats[input->getDesc().identifier] = input->getFloats()[0];
}

bool FakeSubstanceBackend::run()
{
    ++record().runs;
    return true;
}

std::unique_ptr<vesk::SubstanceRenderResult> FakeSubstanceBackend::grab(const vesk::SubstanceGraph& graph,
                                                                        size_t output)
{
    const auto found = record().results.find(graph.desc.outputs[output].identifier);
    // An output with no seeded result gets null.
    if (found == record().results.end())
        return nullptr;
    // A copy of the seeded result is returned, so the same output can be grabbed again and the
    // test's entry stays intact.
    return std::make_unique<vesk::SubstanceRenderResult>(found->second);
}

FakeSubstanceBackend::Record& FakeSubstanceBackend::record()
{
    // One record is shared by every fake backend and by the tests. It is made on first use.
    static Record sRecord;
    return sRecord;
}

vesk::SubstanceRenderResult FakeSubstanceBackend::result(uint16_t width, uint16_t height, uint8_t format,
                                                         uint8_t order, const std::vector<uint8_t>& data)
{
    vesk::SubstanceRenderResult made;
    made.width = width;
    made.height = height;
    made.format = format;
    made.channelOrder = order;
    made.data = data;
    return made;
}

} // namespace corvane_test
