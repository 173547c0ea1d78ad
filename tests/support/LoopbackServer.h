#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace corvane_test {

// A tiny HTTP server on 127.0.0.1 at a port the system picks, answering one
// connection at a time on a thread of its own. The handler writes the whole
// answer; the connection closes when it returns. Every wait is bounded, so a
// test that goes wrong fails instead of hanging.
class LoopbackServer
{
public:
    struct Request {
        std::string path;
        std::string host;
    };
    using Handler = std::function<void(const Request& request, int socket)>;

    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return mPort; }
    int requestCount() const { return mRequestCount; }

    // False once the peer has gone; never raises SIGPIPE.
    static bool send(int socket, const std::string& bytes);
    // Waits up to a few seconds for the peer to close the connection.
    static bool waitForClose(int socket);
    // Waits up to a few seconds for the flag to be set.
    static bool waitFor(const std::atomic<bool>& flag);

private:
    void serve();
    void answer(int socket);

    Handler mHandler;
    int mListener = -1;
    int mPort = 0;
    std::atomic<int> mRequestCount{0};
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

} // namespace corvane_test
