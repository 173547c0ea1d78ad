#pragma once

#include "cpr/src/Context.h"
#include "cpr/src/Render.h"

namespace corvane_test {

// Puts the device's capabilities back after a test changes them.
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
