#pragma once

#include "cpr/src/Context.h"

namespace cpr {

// The device's capabilities, the one record that Render fills when the
// device is created. Description records and other checks read it here, so
// that they need what the device can do rather than the device itself.
class Capabilities
{
public:
    static Context& get();
};

} // namespace cpr
