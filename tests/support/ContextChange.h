#pragma once

#include "cpr/src/Context.h"
#include "cpr/src/Render.h"

namespace corvane_test {

// Puts the device's capabilities back as they were when it goes, so a test
// may change them to reach what this driver never reports.
class ContextChange
{
public:
    ContextChange() : mSaved(*cpr::Render::getContext()) {}
    ~ContextChange() { *cpr::Render::getContext() = mSaved; }
    ContextChange(const ContextChange&) = delete;
    ContextChange& operator=(const ContextChange&) = delete;

private:
    cpr::Context mSaved;
};

} // namespace corvane_test
