/*
 * Hands out the addresses fixed at build time; only the update host can be replaced at run time,
 * through a function-local optional.
 */
#include "corvane/editor/services/WebAddresses.h"

#include <optional>
#include <string>

namespace vesk {

namespace {

std::optional<std::string>& updateHostOverride()
{
    static std::optional<std::string> sHost;
    return sHost;
}

} // namespace

const char* WebAddresses::getUpdateHost()
{
    // A set override wins, even an empty one; only reset brings back the build's host.
    return updateHostOverride() ? updateHostOverride()->c_str() : CORVANE_UPDATE_HOST;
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
    if (host)
        updateHostOverride() = host;
    else
        updateHostOverride().reset();
}

} // namespace vesk
