/*
 * Opens a headset through the installed finder, a file-local pointer; without one, no device is
 * found.
 */
#include "corvane/render/OculusDevice.h"

namespace vesk {

namespace {

OculusDevice::Finder sFinder = nullptr;

} // namespace

std::unique_ptr<OculusDevice> OculusDevice::openFirst()
{
    if (sFinder)
        return sFinder();
    return nullptr;
}

void OculusDevice::setFinder(Finder finder)
{
    sFinder = finder;
}

} // namespace vesk
