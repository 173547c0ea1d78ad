#pragma once

#include <map>
#include <memory>
#include <string>

#include "corvane/material/substance/SubstanceRenderBackend.h"

namespace corvane_test {

// A render backend that gives each output the result a test set for its
// identifier, and counts what it was asked to do. Installed while an
// object of the nested Scope lives.
class FakeSubstanceBackend : public vesk::SubstanceRenderBackend
{
public:
    struct Record
    {
        int created = 0;
        int destroyed = 0;
        int runs = 0;
        // The results by output identifier; outputs without one get none.
        std::map<std::string, vesk::SubstanceRenderResult> results;
        // The first float of every input the last push saw, by identifier.
        std::map<std::string, float> pushedFloats;
    };

    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    FakeSubstanceBackend() { ++record().created; }
    ~FakeSubstanceBackend() override { ++record().destroyed; }

    void push(const std::vector<std::unique_ptr<vesk::SubstanceGraph>>& graphs) override;
    bool run() override;
    std::unique_ptr<vesk::SubstanceRenderResult> grab(const vesk::SubstanceGraph& graph, size_t output) override;

    static Record& record();
    static vesk::SubstanceRenderResult result(uint16_t width, uint16_t height, uint8_t format, uint8_t order,
                                              const std::vector<uint8_t>& data);
};

} // namespace corvane_test
