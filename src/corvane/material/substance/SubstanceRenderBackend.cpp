/*
 * Makes a backend through the factory installed by setFactory when one is set. Otherwise it gives
 * the engine-less backend, whose runs render nothing.
 */
#include "corvane/material/substance/SubstanceRenderBackend.h"

#include "corvane/material/substance/SubstanceNoEngineBackend.h"

namespace vesk {

namespace {

SubstanceRenderBackend::Factory sFactory = nullptr;

} // namespace

std::unique_ptr<SubstanceRenderBackend> SubstanceRenderBackend::create(const Options& options)
{
    if (sFactory)
        return sFactory(options);
    return std::make_unique<SubstanceNoEngineBackend>();
}

void SubstanceRenderBackend::setFactory(Factory factory)
{
    sFactory = factory;
}

} // namespace vesk
