#pragma once

#include "corvane/platform/services/HTTP.h"

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <string>

namespace vesk {

// One GET on libcurl's multi interface. Every transfer joins one shared multi
// handle that only the main thread advances, so nothing is locked and nothing
// here ever waits on the network.
class CurlHTTPRequest final : public HTTP::Request
{
public:
    // Starts the transfer; one that cannot start is complete at once with an
    // empty body. A secure transfer is redirected over https only.
    CurlHTTPRequest(const std::string& url, bool secure, uint32_t bodyLimit);
    ~CurlHTTPRequest() override;
    CurlHTTPRequest(const CurlHTTPRequest&) = delete;
    CurlHTTPRequest& operator=(const CurlHTTPRequest&) = delete;

    bool complete() const { return mComplete; }
    // The body received so far, empty after a failure; results share it.
    const std::shared_ptr<std::string>& body() const { return mBody; }

    // Moves every running transfer on without waiting and completes those
    // that are over.
    static void advanceAll();
    static void setConnectTo(const char* route);
    static void setTrustedCertificates(const char* path);

private:
    bool configure(bool secure);
    void end(CURLcode code);
    void release();

    static size_t write(char* data, size_t size, size_t count, void* user);
    static CURLM* transfers();
    static std::string& connectRoute();
    static std::string& trustedCertificates();

    std::string mUrl;
    std::shared_ptr<std::string> mBody;
    uint32_t mBodyLimit;
    CURL* mEasy = nullptr;
    curl_slist* mConnectTo = nullptr;
    bool mComplete = false;
};

} // namespace vesk
