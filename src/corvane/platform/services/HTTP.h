#pragma once

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/SmartReferenceObject.h"

#include <cstdint>

namespace vesk {

// A minimal asynchronous HTTP GET client for small texts and pictures: get
// starts a transfer and returns at once, the frame loop advances every
// running transfer without waiting, and finish hands over the whole body once
// the transfer is over. No headers, no status code: an error page is a body
// like any other, and every failure is an empty body.
class HTTP
{
public:
    // The handle of one running or finished GET; dropping the last reference
    // cancels a transfer that still runs.
    class Request : public SmartReferenceObject
    {
    public:
        ~Request() override = default;
    };

    // The body followed by one NUL byte, so it reads as text; length counts
    // that byte, so an empty or failed body has length 1.
    class Result : public SmartReferenceObject
    {
    public:
        ~Result() override = default;

        const char* data;
        uint32_t length;

    protected:
        Result(const char* bodyData, uint32_t bodyLength) : data(bodyData), length(bodyLength) {}
    };

    // Bodies beyond this many bytes fail the transfer.
    static constexpr uint32_t BODY_LIMIT = 256u << 20;

    // Port 443 fetches over https, with peer and host verified, any other
    // port over http; a port other than the scheme's default is written into
    // the address. A redirect from https leads to https only. A body beyond
    // bodyLimit bytes (never more than BODY_LIMIT) fails the transfer as
    // soon as it arrives. Never null.
    static SmartReference<Request> get(const char* host, const char* path, int port,
                                       uint32_t bodyLimit = BODY_LIMIT);
    // Null for a null request and while the transfer runs; never waits.
    static SmartReference<Result> finish(const SmartReference<Request>& request);
    // Moves every running transfer on as far as it can go without waiting;
    // the frame loop calls it once per tick.
    static void advanceTransfers();

    // Sends connections for "host:port" to "connectHost:connectPort" instead,
    // written "host:port:connectHost:connectPort" (tests); null routes
    // normally again. Applies to requests started afterwards.
    static void setConnectTo(const char* route);
    // Trusts only the certificates in the PEM file at the path, in place of
    // the system's (tests, which make their own); null trusts the system's
    // again. Applies to requests started afterwards.
    static void setTrustedCertificates(const char* path);
};

} // namespace vesk
