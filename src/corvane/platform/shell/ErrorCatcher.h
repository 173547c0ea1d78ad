#pragma once

#include "cpr/src/ErrorCallback.h"

namespace vesk {

// The program's sink for the render device's reports: one log line each.
class ErrorCatcher final : public cpr::ErrorCallback
{
public:
    constexpr ErrorCatcher() = default;

    // "CPR ERROR: message (function, line n)": the function tells more than
    // the unit, which the message already implies.
    void catchError(const cpr::Error& error) override;
};

// Made by static initialisation, so it can be installed at any time.
extern ErrorCatcher sErrorCallback;

} // namespace vesk
