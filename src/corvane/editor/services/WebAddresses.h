#pragma once

namespace vesk {

// The web addresses set at build time (cmake/CorvaneAddresses.cmake, which
// accepts https only); each is empty when the build names none, and the
// feature it serves then does nothing.
class WebAddresses
{
public:
    // The host the update check asks, over https on port 443.
    static const char* getUpdateHost();
    static const char* getTutorialsURL();
    static const char* getSupportURL();

    // Replaces the build's update host (tests, which serve the check from a
    // loopback server); null gives the build's back.
    static void setUpdateHost(const char* host);
};

} // namespace vesk
