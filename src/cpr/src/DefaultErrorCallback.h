#pragma once

#include "cpr/src/ErrorCallback.h"

namespace cpr {

// The sink in force while the application has installed none: it ignores
// every report, so failures before that are silent.
class DefaultErrorCallback final : public ErrorCallback
{
public:
    constexpr DefaultErrorCallback() = default;
    void catchError(const Error& error) override;
};

extern DefaultErrorCallback sDefaultErrorCallback;

} // namespace cpr
