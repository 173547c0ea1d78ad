#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "corvane/platform/services/HTTP.h"
#include "support/LogRecorder.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"
#include "support/TestCertificate.h"

using std::string_literals::operator""s;
using corvane_test::LogRecorder;
using corvane_test::LoopbackServer;
using vesk::HTTP;
using vesk::SmartReference;

namespace {

// Polls as the frame loop would, for a bounded time (generous: the largest
// transfer is 256 MiB through the sanitizers on a possibly busy machine).
SmartReference<HTTP::Result> waitForResult(const SmartReference<HTTP::Request>& request)
{
    // On timeout the loop ends with a null result, which callers report as a failure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    SmartReference<HTTP::Result> result;
    while (!(result = HTTP::finish(request)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return result;
}

// Polls until the server reports the flag, for a bounded time, checking that
// no result comes meanwhile.
bool stillRunningWhen(const SmartReference<HTTP::Request>& request, const std::atomic<bool>& flag)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!flag && std::chrono::steady_clock::now() < deadline) {
        // The server has not answered yet, so any result now would be premature.
        EXPECT_FALSE(HTTP::finish(request));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return flag;
}

// The body of a request once finished; checks the NUL byte that ends it.
std::string bodyOf(const SmartReference<HTTP::Request>& request)
{
    const SmartReference<HTTP::Result> result = waitForResult(request);
    // Every finished result holds at least its NUL byte, so a null or zero-length result can only
    // mean the wait ran out.
    if (!result || result->length == 0) {
        ADD_FAILURE() << "no result";
        return "<none>";
    }
    EXPECT_EQ(result->data[result->length - 1], '\0');
    // The stored length is used rather than strlen, so zero bytes inside the body are kept while
    // the final NUL is dropped.
    return std::string(result->data, result->length - 1);
}

std::string fetch(const char* host, const char* path, int port)
{
    return bodyOf(HTTP::get(host, path, port));
}

// Called below with the status text, extra header lines each ending in "\r\n", and a body.
constexpr auto response = &LoopbackServer::response;

// The URL the client writes in its log lines for a plain request to 127.0.0.1.
std::string pathOf(int port, const std::string& path)
{
    return "http://127.0.0.1:" + std::to_string(port) + "/" + path;
}

// A port on 127.0.0.1 that refuses every connection: bound, never listening.
class RefusingPort
{
public:
    // Binding to port 0 lets the system pick a free port, which getsockname reads back. Since the
    // socket never listens, connections to that port are refused. mPort stays 0 if either call
    // fails, which tests assert against.
    RefusingPort() : mSocket(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (bind(mSocket, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            mPort = ntohs(address.sin_port);
    }
    ~RefusingPort() { close(mSocket); }
    int port() const { return mPort; }

private:
    int mSocket;
    int mPort = 0;
};

// Routes one host and port elsewhere for the life of the object.
class ConnectRoute
{
public:
    // Destruction passes null, which clears the route.
    explicit ConnectRoute(const std::string& route) { HTTP::setConnectTo(route.c_str()); }
    ~ConnectRoute() { HTTP::setConnectTo(nullptr); }
};

} // namespace

TEST(HTTP, FinishOfNoRequestIsNull)
{
    EXPECT_FALSE(HTTP::finish(nullptr));
}

// Each path has a fixed answer and unknown paths get 500. The chunked body is decoded, the 404
// page is returned as a body, the 302 is followed to /text, and /loop redirects to itself.
TEST(HTTP, BodiesArriveWholeWithTheirZeroBytes)
{
    const std::map<std::string, std::string> answers = {
        {"/text", response("200 OK", "", "hello")},
        {"/zero", response("200 OK", "", "a\0b\0"s)},
        {"/empty", response("200 OK", "", "")},
        {"/chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                     "3\r\nabc\r\n3\r\nde\0\r\n0\r\n\r\n"s},
        {"/missing", response("404 Not Found", "", "no such page")},
        {"/moved", response("302 Found", "Location: /text\r\n", "moved to text")},
        {"/loop", response("302 Found", "Location: /loop\r\n", "again")},
    };
    LoopbackServer server([&](const LoopbackServer::Request& request, LoopbackServer::Connection& connection) {
        const auto answer = answers.find(request.path);
        connection.send(answer != answers.end() ? answer->second : response("500 Error", "", ""));
    });
    struct Case {
        const char* path;
        std::string body;
    };
    const Case cases[] = {
        {"text", "hello"},
        {"zero", "a\0b\0"s},
        {"empty", ""},
        {"chunked", "abcde\0"s},
        // An error page is a body like any other.
        {"missing", "no such page"},
        // Only the final response counts.
        {"moved", "hello"},
        // A redirect loop ends as a failure instead of running for ever.
        {"loop", ""},
    };
    // All at once: transfers run side by side, each completing on its own.
    std::vector<SmartReference<HTTP::Request>> requests;
    for (const Case& test : cases)
        requests.push_back(HTTP::get("127.0.0.1", test.path, server.port()));
    // Requests were pushed in case order, so each index pairs a request with its expected body.
    for (size_t index = 0; index < requests.size(); ++index)
        EXPECT_EQ(bodyOf(requests[index]), cases[index].body) << cases[index].path;
}

// At the default port 80 the Host header is the bare name; at the server's own port it carries
// ":port". The route sends corvane.test:80 to the loopback server so a request on the default port
// can reach it.
TEST(HTTP, PortIsWrittenOnlyWhenNotTheDefault)
{
    // The server answers with the Host header the client sent, which names
    // the port exactly when the address does.
    LoopbackServer server([](const LoopbackServer::Request& request, LoopbackServer::Connection& connection) {
        connection.send(response("200 OK", "", request.host));
    });
    const std::string port = std::to_string(server.port());
    EXPECT_EQ(fetch("127.0.0.1", "host", server.port()), "127.0.0.1:" + port);
    const ConnectRoute route("corvane.test:80:127.0.0.1:" + port);
    EXPECT_EQ(fetch("corvane.test", "host", 80), "corvane.test");
    // Two requests confirm that both fetches reached this server.
    EXPECT_EQ(server.requestCount(), 2);
}

// A refused connection still finishes, with just the NUL, and the log names the full URL and the
// client's error text.
TEST(HTTP, RefusedConnectionGivesAnEmptyBody)
{
    const RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    LogRecorder log;
    EXPECT_EQ(fetch("127.0.0.1", "status.txt", refusing.port()), "");
    EXPECT_TRUE(log.contains("HTTP GET " + pathOf(refusing.port(), "status.txt") +
                             " failed: Couldn't connect to server"));
}

TEST(HTTP, RedirectsLeadOnlyToTheWeb)
{
    // Followed, the redirect would reach a refusing port and fail otherwise.
    const RefusingPort refusing;
    // The redirect names ftp on a refusing port. An "Unsupported protocol" failure therefore shows
    // that the scheme was rejected before any connection was tried.
    const std::string location = "Location: ftp://127.0.0.1:" + std::to_string(refusing.port()) + "/file\r\n";
    LoopbackServer server([&](const LoopbackServer::Request&, LoopbackServer::Connection& connection) {
        connection.send(response("302 Found", location, ""));
    });
    LogRecorder log;
    EXPECT_EQ(fetch("127.0.0.1", "away", server.port()), "");
    EXPECT_TRUE(log.contains("HTTP GET " + pathOf(server.port(), "away") + " failed: Unsupported protocol"));
}

// The handler holds the connection open until answer is set, so finish can be checked while the
// server holds the request unanswered. The result is "late" with its NUL, length 5.
TEST(HTTP, FinishIsNullWhileTheTransferRuns)
{
    std::atomic<bool> received{false};
    std::atomic<bool> answer{false};
    LoopbackServer server([&](const LoopbackServer::Request&, LoopbackServer::Connection& connection) {
        received = true;
        LoopbackServer::waitFor(answer);
        connection.send(response("200 OK", "", "late"));
    });
    const SmartReference<HTTP::Request> request = HTTP::get("127.0.0.1", "slow", server.port());
    ASSERT_TRUE(request);
    ASSERT_TRUE(stillRunningWhen(request, received));
    EXPECT_FALSE(HTTP::finish(request));
    answer = true;
    const SmartReference<HTTP::Result> result = waitForResult(request);
    ASSERT_TRUE(result);
    EXPECT_STREQ(result->data, "late");
    EXPECT_EQ(result->length, 5u);
}

// Releasing the request after it finished leaves the result's data readable.
TEST(HTTP, ResultOutlivesItsRequest)
{
    LoopbackServer server([](const LoopbackServer::Request&, LoopbackServer::Connection& connection) {
        connection.send(response("200 OK", "", "kept"));
    });
    SmartReference<HTTP::Request> request = HTTP::get("127.0.0.1", "kept", server.port());
    const SmartReference<HTTP::Result> result = waitForResult(request);
    request = nullptr;
    ASSERT_TRUE(result);
    EXPECT_STREQ(result->data, "kept");
}

// The server announces 100 bytes, sends 7, and then waits for the client to close. Dropping the
// last reference must close the connection without any log line, although the transfer never
// completed.
TEST(HTTP, DroppingARunningRequestCancelsIt)
{
    std::atomic<bool> sent{false};
    std::atomic<bool> closed{false};
    std::atomic<bool> done{false};
    LoopbackServer server([&](const LoopbackServer::Request&, LoopbackServer::Connection& connection) {
        sent = connection.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial");
        closed = connection.waitForClose();
        done = true;
    });
    LogRecorder log;
    SmartReference<HTTP::Request> request = HTTP::get("127.0.0.1", "partial", server.port());
    ASSERT_TRUE(stillRunningWhen(request, sent));
    EXPECT_FALSE(HTTP::finish(request));
    request = nullptr;
    // Advancing after the drop touches nothing of the dropped request.
    HTTP::advanceTransfers();
    ASSERT_TRUE(LoopbackServer::waitFor(done));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(log.lines().empty());
}

// The server sends BODY_LIMIT bytes in 1 MiB chunks ("100000" in hex is 1048576) and then one byte
// more, so only the client's own counting can stop it. 268435456 in the log is 256 × 1048576. The
// loop ends early once send fails after the client hangs up.
TEST(HTTP, BodyBeyondTheLimitFails)
{
    // Chunked, so no length is announced before the bytes arrive.
    LoopbackServer server([](const LoopbackServer::Request&, LoopbackServer::Connection& connection) {
        const std::string chunk = "100000\r\n" + std::string(1 << 20, 'x') + "\r\n";
        bool open = connection.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
        for (uint32_t sent = 0; open && sent < HTTP::BODY_LIMIT; sent += 1 << 20)
            open = connection.send(chunk);
        if (open)
            connection.send("1\r\nx\r\n0\r\n\r\n");
    });
    LogRecorder log;
    EXPECT_EQ(fetch("127.0.0.1", "huge", server.port()), "");
    EXPECT_TRUE(log.contains("HTTP GET " + pathOf(server.port(), "huge") + ": body larger than 268435456 bytes"));
}

// A caller's limit counts body bytes without the NUL: 1024 bytes pass a limit of 1024, and 1025
// bytes fail it but pass 1025. The chunked answer sends 1024 bytes and then one more without
// announcing a length.
TEST(HTTP, ABodyBeyondTheCallersLimitFails)
{
    const std::map<std::string, std::string> answers = {
        {"/at", response("200 OK", "", std::string(1024, 'x'))},
        {"/over", response("200 OK", "", std::string(1025, 'x'))},
        // No length announced: the bytes themselves are counted.
        {"/chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n400\r\n" +
                         std::string(1024, 'x') + "\r\n1\r\nx\r\n0\r\n\r\n"},
    };
    LoopbackServer server([&](const LoopbackServer::Request& request, LoopbackServer::Connection& connection) {
        connection.send(answers.at(request.path));
    });
    const struct {
        const char* path;
        uint32_t limit;
        size_t length;
    } cases[] = {
        {"at", 1024, 1024}, {"over", 1024, 0}, {"chunked", 1024, 0}, {"over", 1025, 1025},
        // A limit above the client's own is the client's own.
        {"over", 0xFFFFFFFFu, 1025},
    };
    for (const auto& test : cases) {
        LogRecorder log;
        const std::string body = bodyOf(HTTP::get("127.0.0.1", test.path, server.port(), test.limit));
        EXPECT_EQ(body.size(), test.length) << test.path << " " << test.limit;
        // The log line is expected only for the rows that fail, and those all use a limit of 1024,
        // which the text therefore names.
        EXPECT_EQ(log.contains("HTTP GET " + pathOf(server.port(), test.path) + ": body larger than 1024 bytes"),
                  test.length == 0)
            << test.path;
    }
}

// A server on 127.0.0.1 reached as corvane.test:443, over TLS with a
// certificate the test makes; trusted while the object lives unless asked
// otherwise.
class SecureServer
{
public:
    // Members are built in declaration order: the certificate, then a TLS server using it, then
    // the route to its port. mServer must therefore stay declared after mCertificate, and mRoute
    // after mServer.
    SecureServer(LoopbackServer::Handler handler, bool trusted)
        : mCertificate("corvane.test"),
          mServer(std::move(handler), mCertificate.certificate(), mCertificate.key()),
          mRoute("corvane.test:443:127.0.0.1:" + std::to_string(mServer.port()))
    {
        EXPECT_TRUE(mCertificate.made());
        EXPECT_NE(mServer.port(), 0);
        if (trusted)
            HTTP::setTrustedCertificates(mCertificate.certificate().c_str());
    }
    // Trust is reset on destruction even when it was never set.
    ~SecureServer() { HTTP::setTrustedCertificates(nullptr); }
    const LoopbackServer& server() const { return mServer; }

private:
    corvane_test::TestCertificate mCertificate;
    LoopbackServer mServer;
    ConnectRoute mRoute;
};

// A fetch of the host's status text over https that ends at the
// certificate check.
void expectPeerRefused(const std::string& host)
{
    LogRecorder log;
    EXPECT_EQ(fetch(host.c_str(), "status.txt", 443), "");
    EXPECT_TRUE(log.contains("HTTP GET https://" + host +
                             "/status.txt failed: SSL peer certificate or SSH remote key was not OK"));
}

// With the test certificate not trusted, the handshake fails before any request is sent, so the
// server counts none.
TEST(HTTP, UntrustedCertificateFails)
{
    const SecureServer secure([](const LoopbackServer::Request&, LoopbackServer::Connection& connection) {
        connection.send(response("200 OK", "", "hello"));
    }, false);
    expectPeerRefused("corvane.test");
    EXPECT_EQ(secure.server().requestCount(), 0);
}

TEST(HTTP, TrustedCertificateGivesTheBody)
{
    const SecureServer secure([](const LoopbackServer::Request& request, LoopbackServer::Connection& connection) {
        connection.send(response("200 OK", "", request.path + " " + request.host));
    }, true);
    EXPECT_EQ(fetch("corvane.test", "status.txt", 443), "/status.txt corvane.test");
    // The certificate names one host only.
    const ConnectRoute other("other.test:443:127.0.0.1:" + std::to_string(secure.server().port()));
    expectPeerRefused("other.test");
    // Only the corvane.test request got past the handshake; other.test was refused at the
    // certificate check.
    EXPECT_EQ(secure.server().requestCount(), 1);
}

TEST(HTTP, RedirectsFromHttpsStayOnHttps)
{
    // The plain server counts whatever reaches it: nothing may.
    LoopbackServer plain([](const LoopbackServer::Request&, LoopbackServer::Connection& connection) {
        connection.send(response("200 OK", "", "in the clear"));
    });
    // A redirect from https to plain http is refused as an unsupported protocol, while one to
    // another https address is followed.
    const std::string clear = "Location: http://127.0.0.1:" + std::to_string(plain.port()) + "/page\r\n";
    const SecureServer secure([&](const LoopbackServer::Request& request, LoopbackServer::Connection& connection) {
        const std::map<std::string, std::string> answers = {
            {"/clear", response("302 Found", clear, "")},
            {"/secure", response("302 Found", "Location: https://corvane.test/page\r\n", "")},
            {"/page", response("200 OK", "", "secure page")},
        };
        const auto answer = answers.find(request.path);
        connection.send(answer != answers.end() ? answer->second : response("500 Error", "", ""));
    }, true);
    LogRecorder log;
    EXPECT_EQ(fetch("corvane.test", "clear", 443), "");
    EXPECT_TRUE(log.contains("HTTP GET https://corvane.test/clear failed: Unsupported protocol"));
    EXPECT_EQ(fetch("corvane.test", "secure", 443), "secure page");
    EXPECT_EQ(plain.requestCount(), 0);
    // Plain requests may still be sent on to https.
    LoopbackServer mover([](const LoopbackServer::Request&, LoopbackServer::Connection& connection) {
        connection.send(response("302 Found", "Location: https://corvane.test/page\r\n", ""));
    });
    EXPECT_EQ(fetch("127.0.0.1", "moved", mover.port()), "secure page");
}
