#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "corvane/material/substance/SubstanceGraph.h"
#include "corvane/material/substance/SubstanceRenderResult.h"

namespace vesk {

// What renders Substance graphs into pictures. The product has no engine,
// so its backend renders nothing; tests install one of their own.
class SubstanceRenderBackend
{
public:
    struct Options
    {
        uint64_t memoryBudget = uint64_t(512) << 20;
        int coreCount = 32;
    };

    // Makes the backend a renderer is built on.
    using Factory = std::unique_ptr<SubstanceRenderBackend> (*)(const Options& options);

    virtual ~SubstanceRenderBackend() = default;

    // Queues the graphs with their inputs' current values.
    virtual void push(const std::vector<std::unique_ptr<SubstanceGraph>>& graphs) = 0;
    // Renders what was pushed; false when nothing could be rendered.
    virtual bool run() = 0;
    // The new result of one output of a pushed graph; null when none.
    virtual std::unique_ptr<SubstanceRenderResult> grab(const SubstanceGraph& graph, size_t output) = 0;

    // The installed factory's backend, else the product's.
    static std::unique_ptr<SubstanceRenderBackend> create(const Options& options);
    // For tests: null puts the product's back.
    static void setFactory(Factory factory);
};

} // namespace vesk
