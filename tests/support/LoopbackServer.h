#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "support/MakerProcess.h"

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace corvane_test {

// A tiny HTTP server on 127.0.0.1 at a port the system picks, answering one
// connection at a time on a thread of its own, in the clear or, given a
// certificate and its key (PEM files), over TLS. The handler writes the
// whole answer; the connection closes when it returns. Every wait is
// bounded, so a test that goes wrong fails instead of hanging. A process
// forked from the one that made the server has no serving thread to stop.
class LoopbackServer
{
public:
    struct Request {
        std::string path;
        std::string host;
    };

    // One accepted connection, plain or TLS, as the handler sees it.
    class Connection
    {
    public:
        Connection(int socket, SSL* tls) : mSocket(socket), mTLS(tls) {}

        // False once the peer has gone; never raises SIGPIPE.
        bool send(const std::string& bytes);
        // Waits up to a few seconds for the peer to close the connection.
        bool waitForClose();
        // Some bytes into the buffer: their count, 0 once the peer has gone,
        // -1 when none came within a short wait.
        long receive(char* buffer, size_t size);

    private:
        int mSocket;
        SSL* mTLS;
    };

    using Handler = std::function<void(const Request& request, Connection& connection)>;

    explicit LoopbackServer(Handler handler);
    // Over TLS with the certificate and key files; a server whose files do
    // not load has port 0.
    LoopbackServer(Handler handler, const std::string& certificate, const std::string& key);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return mPort; }
    // The requests whose head arrived whole (over TLS: after a handshake).
    int requestCount() const { return mRequestCount; }

    // Waits up to a few seconds for the flag to be set.
    static bool waitFor(const std::atomic<bool>& flag);
    // A whole answer: the status line ("200 OK"), a length, "Connection:
    // close", the extra header lines (each ending in CR LF), then the body.
    static std::string response(const std::string& status, const std::string& headers, const std::string& body);

private:
    void listenOnLoopback();
    void serve();
    void answer(Connection& connection);

    const MakerProcess mMaker;
    Handler mHandler;
    SSL_CTX* mTLSContext = nullptr;
    int mListener = -1;
    int mPort = 0;
    std::atomic<int> mRequestCount{0};
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

} // namespace corvane_test
