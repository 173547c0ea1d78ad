#include "corvane/platform/services/CurlHTTPRequest.h"

#include "corvane/platform/core/Log.h"

#include <memory>
#include <new>

namespace vesk {

namespace {

// An idle limit, not a total one: a slow but steady large download goes on,
// a connection that cannot be made or that stops delivering ends.
constexpr long IDLE_SECONDS = 30;
// A redirect loop would otherwise keep a request running for ever.
constexpr long MAX_REDIRECTS = 20;
// Only the web's own protocols, also after a redirect: a server must not be
// able to send the client to a file, a mail server or anything else. What
// was asked over https is never handed over in the clear, nor read from an
// unverified peer, because of a redirect.
constexpr const char* PROTOCOLS = "http,https";
constexpr const char* SECURE_PROTOCOLS = "https";

} // namespace

CurlHTTPRequest::CurlHTTPRequest(const std::string& url, bool secure, uint32_t bodyLimit)
    : mUrl(url), mBody(std::make_shared<std::string>()), mBodyLimit(bodyLimit)
{
    CURLM* multi = transfers();
    mEasy = multi ? curl_easy_init() : nullptr;
    if (mEasy && configure(secure) && curl_multi_add_handle(multi, mEasy) == CURLM_OK)
        return;
    Log::error("HTTP GET %s cannot start", mUrl.c_str());
    release();
    mComplete = true;
}

CurlHTTPRequest::~CurlHTTPRequest()
{
    // Leaving the multi handle mid-transfer closes the connection: the
    // transfer is cancelled and never completes.
    release();
}

void CurlHTTPRequest::advanceAll()
{
    CURLM* multi = transfers();
    if (!multi)
        return;
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        // The message dies with the transfer's removal: read it first.
        const CURLcode code = message->data.result;
        char* owner = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
        reinterpret_cast<CurlHTTPRequest*>(owner)->end(code);
    }
}

void CurlHTTPRequest::setConnectTo(const char* route)
{
    connectRoute() = route ? route : "";
}

void CurlHTTPRequest::setTrustedCertificates(const char* path)
{
    trustedCertificates() = path ? path : "";
}

bool CurlHTTPRequest::configure(bool secure)
{
    if (!connectRoute().empty()) {
        mConnectTo = curl_slist_append(nullptr, connectRoute().c_str());
        if (!mConnectTo || curl_easy_setopt(mEasy, CURLOPT_CONNECT_TO, mConnectTo) != CURLE_OK)
            return false;
    }
    // The file alone: the system's folder of certificates is left out too.
    if (!trustedCertificates().empty() &&
        (curl_easy_setopt(mEasy, CURLOPT_CAINFO, trustedCertificates().c_str()) != CURLE_OK ||
         curl_easy_setopt(mEasy, CURLOPT_CAPATH, nullptr) != CURLE_OK))
        return false;
    // libcurl keeps no local cache, so every request reaches the server.
    // Peer and host verification are libcurl's defaults; they are set here
    // all the same so that no later edit can lose them unnoticed.
    return curl_easy_setopt(mEasy, CURLOPT_URL, mUrl.c_str()) == CURLE_OK &&
           curl_easy_setopt(mEasy, CURLOPT_PROTOCOLS_STR, PROTOCOLS) == CURLE_OK &&
           curl_easy_setopt(mEasy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? SECURE_PROTOCOLS : PROTOCOLS) == CURLE_OK &&
           curl_easy_setopt(mEasy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
           curl_easy_setopt(mEasy, CURLOPT_MAXREDIRS, MAX_REDIRECTS) == CURLE_OK &&
           curl_easy_setopt(mEasy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
           curl_easy_setopt(mEasy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
           curl_easy_setopt(mEasy, CURLOPT_CONNECTTIMEOUT, IDLE_SECONDS) == CURLE_OK &&
           curl_easy_setopt(mEasy, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
           curl_easy_setopt(mEasy, CURLOPT_LOW_SPEED_TIME, IDLE_SECONDS) == CURLE_OK &&
           curl_easy_setopt(mEasy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
           curl_easy_setopt(mEasy, CURLOPT_WRITEFUNCTION, &CurlHTTPRequest::write) == CURLE_OK &&
           curl_easy_setopt(mEasy, CURLOPT_WRITEDATA, this) == CURLE_OK &&
           curl_easy_setopt(mEasy, CURLOPT_PRIVATE, this) == CURLE_OK;
}

void CurlHTTPRequest::end(CURLcode code)
{
    release();
    mComplete = true;
    if (code == CURLE_OK)
        return;
    Log::error("HTTP GET %s failed: %s", mUrl.c_str(), curl_easy_strerror(code));
    std::string().swap(*mBody);
}

void CurlHTTPRequest::release()
{
    if (mEasy) {
        curl_multi_remove_handle(transfers(), mEasy);
        curl_easy_cleanup(mEasy);
        mEasy = nullptr;
    }
    curl_slist_free_all(mConnectTo);
    mConnectTo = nullptr;
}

size_t CurlHTTPRequest::write(char* data, size_t size, size_t count, void* user)
{
    CurlHTTPRequest* request = static_cast<CurlHTTPRequest*>(user);
    std::string& body = *request->mBody;
    // Checked here rather than against an announced length: a chunked body
    // announces none.
    const size_t bytes = size * count;
    if (bytes > request->mBodyLimit - body.size()) {
        Log::error("HTTP GET %s: body larger than %u bytes", request->mUrl.c_str(), request->mBodyLimit);
        return 0;
    }
    try {
        body.append(data, bytes);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return bytes;
}

CURLM* CurlHTTPRequest::transfers()
{
    static const std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> multi(
        curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK ? curl_multi_init() : nullptr, &curl_multi_cleanup);
    return multi.get();
}

std::string& CurlHTTPRequest::connectRoute()
{
    static std::string route;
    return route;
}

std::string& CurlHTTPRequest::trustedCertificates()
{
    static std::string path;
    return path;
}

} // namespace vesk
