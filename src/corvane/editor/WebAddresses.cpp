/*
 * Returns built-in web addresses; only the update host can be replaced at run time, through
 * setUpdateHost.
 */
#include "corvane/editor/WebAddresses.h"

#include <string>

namespace vesk {

namespace {

std::string& updateHostOverride()
{
    static std::string sHost;
    return sHost;
}

bool& updateHostOverridden()
{
    static bool sOverridden = false;
    return sOverridden;
}

} // namespace

const char* WebAddresses::getUpdateHost()
{
    return updateHostOverridden() ? updateHostOverride().c_str() : CORVANE_UPDATE_HOST;
}

const char* WebAddresses::getTutorialsURL()
{
    return CORVANE_TUTORIALS_URL;
}

const char* WebAddresses::getSupportURL()
{
    return CORVANE_SUPPORT_URL;
}

void WebAddresses::setUpdateHost(const char* host)
{
    // A separate flag lets an empty string count as a real override, while null returns to the
    // built-in host.
    updateHostOverridden() = host != nullptr;
    updateHostOverride() = host ? host : "";
}

} // namespace vesk
