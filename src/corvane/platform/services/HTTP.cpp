/*
 * Fronts CurlHTTPRequest. get builds the address and starts the transfer, finish advances once and
 * wraps a completed body in a CurlHTTPResult, and the remaining functions forward to the curl
 * class.
 */
#include "corvane/platform/services/HTTP.h"

#include "corvane/platform/core/FrameTasks.h"
#include "corvane/platform/services/CurlHTTPRequest.h"
#include "corvane/platform/services/CurlHTTPResult.h"

#include <algorithm>
#include <string>

namespace vesk {

SmartReference<HTTP::Request> HTTP::get(const char* host, const char* path, int port, uint32_t bodyLimit)
{
    const bool secure = port == 443;
    const int defaultPort = secure ? 443 : 80;
    std::string url = secure ? "https://" : "http://";
    url += host;
    if (port != defaultPort)
        url += ":" + std::to_string(port);
    url += "/";
    url += path;
    // The caller's limit is clamped to BODY_LIMIT, so a larger request still stops at 256 MiB.
    SmartReference<Request> request(new CurlHTTPRequest(url, secure, std::min(bodyLimit, BODY_LIMIT)));
    // From now on the frame loop moves the transfers on, key window or not.
    FrameTasks::add(&HTTP::advanceTransfers);
    // The connection starts now, not at the next tick.
    advanceTransfers();
    return request;
}

SmartReference<HTTP::Result> HTTP::finish(const SmartReference<Request>& request)
{
    if (!request)
        return nullptr;
    // Advancing first lets a transfer that ended since the last tick be seen at once.
    advanceTransfers();
    // Relies on the request having come from get, which builds a CurlHTTPRequest.
    const CurlHTTPRequest* transfer = static_cast<const CurlHTTPRequest*>(request.get());
    if (!transfer->complete())
        return nullptr;
    // The result shares the request's body buffer, so nothing is copied.
    return SmartReference<Result>(new CurlHTTPResult(transfer->body()));
}

void HTTP::advanceTransfers()
{
    CurlHTTPRequest::advanceAll();
}

void HTTP::setConnectTo(const char* route)
{
    CurlHTTPRequest::setConnectTo(route);
}

void HTTP::setTrustedCertificates(const char* path)
{
    CurlHTTPRequest::setTrustedCertificates(path);
}

} // namespace vesk
