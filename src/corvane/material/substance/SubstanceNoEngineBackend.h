#pragma once

#include "corvane/material/substance/SubstanceRenderBackend.h"

namespace vesk {

// The product's backend: no engine is available here, so nothing is ever
// rendered and no output has a result.
class SubstanceNoEngineBackend final : public SubstanceRenderBackend
{
public:
    void push(const std::vector<std::unique_ptr<SubstanceGraph>>&) override {}
    bool run() override { return false; }
    std::unique_ptr<SubstanceRenderResult> grab(const SubstanceGraph&, size_t) override { return nullptr; }
};

} // namespace vesk
