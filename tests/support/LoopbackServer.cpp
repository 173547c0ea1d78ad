/*
 * Listens on a port the system picks and serves on one thread. Each accepted socket gets an
 * optional TLS handshake, then answer reads the request head, counts it, and passes the path and
 * Host to the handler before the socket closes. The loops poll in short turns, so mStop and the
 * deadlines are checked often.
 */
#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

namespace corvane_test {

namespace {

constexpr int POLL_MILLISECONDS = 20;
// Bounds the head reading in answer, waitForClose and waitFor.
constexpr auto PATIENCE = std::chrono::seconds(10);
// A blocking read or write on a connection (a TLS handshake or record
// that arrives in parts) gives up after this long.
constexpr time_t BLOCKING_SECONDS = 10;

bool readable(int socket)
{
    pollfd entry{socket, POLLIN, 0};
    return poll(&entry, 1, POLL_MILLISECONDS) > 0;
}

// The value of a header line "name: value" in a request head.
std::string header(const std::string& head, const std::string& name)
{
    // The leading CR LF keeps "X-Host: " from matching "Host".
    const size_t start = head.find("\r\n" + name + ": ");
    if (start == std::string::npos)
        return "";
    // Skips the CR LF and ": ". For "\r\nHost: a", the value starts at 'a'. With no CR LF after
    // it, the rest of the head is taken.
    const size_t value = start + name.size() + 4;
    return head.substr(value, head.find("\r\n", value) - value);
}

void boundBlockingCalls(int socket)
{
    const timeval limit{BLOCKING_SECONDS, 0};
    // These also bound the reads and writes that SSL_accept and SSL_read make on this socket.
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
}

} // namespace

bool LoopbackServer::Connection::send(const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        const size_t size = bytes.size() - sent;
        // SSL_write takes an int length, so at most 1 MiB is sent per call. Plain sends use
        // MSG_NOSIGNAL.
        const long count = mTLS ? SSL_write(mTLS, bytes.data() + sent, static_cast<int>(std::min<size_t>(size, 1 << 20)))
                                : ::send(mSocket, bytes.data() + sent, size, MSG_NOSIGNAL);
        if (count <= 0)
            return false;
        // Partial writes loop until every byte is out.
        sent += static_cast<size_t>(count);
    }
    return true;
}

bool LoopbackServer::Connection::waitForClose()
{
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    char buffer[256];
    while (std::chrono::steady_clock::now() < deadline) {
        // A quiet poll gives -1 and the loop goes on. Any 0, from a close or an error, ends the
        // wait.
        if (receive(buffer, sizeof(buffer)) == 0)
            return true;
    }
    return false;
}

long LoopbackServer::Connection::receive(char* buffer, size_t size)
{
    // Bytes TLS has already decrypted are not visible to poll.
    if (!(mTLS && SSL_pending(mTLS) > 0) && !readable(mSocket))
        return -1;
    const long count = mTLS ? SSL_read(mTLS, buffer, static_cast<int>(size)) : recv(mSocket, buffer, size, 0);
    // An error and an orderly close both come back as 0.
    return count > 0 ? count : 0;
}

LoopbackServer::LoopbackServer(Handler handler) : mHandler(std::move(handler))
{
    listenOnLoopback();
}

LoopbackServer::LoopbackServer(Handler handler, const std::string& certificate, const std::string& key)
    : mHandler(std::move(handler))
{
    // If the files fail to load, nothing listens and port stays 0.
    mTLSContext = SSL_CTX_new(TLS_server_method());
    if (!mTLSContext || SSL_CTX_use_certificate_chain_file(mTLSContext, certificate.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(mTLSContext, key.c_str(), SSL_FILETYPE_PEM) != 1) {
        // The errors stay in the queue of this thread otherwise.
        ERR_clear_error();
        return;
    }
    listenOnLoopback();
}

LoopbackServer::~LoopbackServer()
{
    // Set before the join so that serve leaves its loop within one poll turn.
    mStop = true;
    // A forked process holds a copy of the thread's handle, not the thread.
    if (mThread.joinable() && mMaker.isCurrent())
        mThread.join();
    else if (mThread.joinable())
        mThread.detach();
    if (mListener >= 0)
        close(mListener);
    // OpenSSL accepts a null context here.
    SSL_CTX_free(mTLSContext);
}

bool LoopbackServer::waitFor(const std::atomic<bool>& flag)
{
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (!flag && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return flag;
}

std::string LoopbackServer::response(const std::string& status, const std::string& headers, const std::string& body)
{
    // For example, response("200 OK", "X: y\r\n", "hi") gives "HTTP/1.1 200 OK\r\nContent-Length:
    // 2\r\nConnection: close\r\nX: y\r\n\r\nhi".
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

void LoopbackServer::listenOnLoopback()
{
    mListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in address is 0, so bind picks one and getsockname reads it back. On any failure,
    // port stays 0 and no thread starts.
    socklen_t size = sizeof(address);
    if (mListener < 0 || bind(mListener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(mListener, 8) != 0 || getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return;
    mPort = ntohs(address.sin_port);
    // Started last, once mListener and mPort are set.
    mThread = std::thread(&LoopbackServer::serve, this);
}

void LoopbackServer::serve()
{
    // TLS writes with plain write(2): a peer that has gone must give an
    // error on this thread, not end the test process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // The mask affects only this serving thread.
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    while (!mStop) {
        if (!readable(mListener))
            continue;
        const int socket = accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        // Only TLS sockets need timeouts; plain receives are bounded by poll.
        if (mTLSContext)
            boundBlockingCalls(socket);
        // Null for plain connections; the SSL is freed at the end of each turn.
        const std::unique_ptr<SSL, void (*)(SSL*)> tls(mTLSContext ? SSL_new(mTLSContext) : nullptr, &SSL_free);
        // A client that refuses the certificate ends the handshake: no
        // request arrives on that connection.
        if (!mTLSContext || (tls && SSL_set_fd(tls.get(), socket) == 1 && SSL_accept(tls.get()) == 1)) {
            Connection connection(socket, tls.get());
            answer(connection);
            if (tls)
                SSL_shutdown(tls.get());
        }
        // Clears errors left by a failed handshake before the next connection.
        ERR_clear_error();
        close(socket);
    }
}

void LoopbackServer::answer(Connection& connection)
{
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (mStop || std::chrono::steady_clock::now() >= deadline)
            return;
        const long count = connection.receive(buffer, sizeof(buffer));
        // If the peer goes before the head is whole, no request is counted.
        if (count == 0)
            return;
        // A count of -1 means nothing arrived this turn; the loop then checks the stop flag and
        // the deadline again.
        if (count > 0)
            head.append(buffer, static_cast<size_t>(count));
    }
    // "GET /path HTTP/1.1"
    const size_t pathStart = head.find(' ') + 1;
    // The path lies between the first two spaces, so "GET /a?b HTTP/1.1" gives "/a?b". Host is
    // empty when the header is absent.
    Request request{head.substr(pathStart, head.find(' ', pathStart) - pathStart), header(head, "Host")};
    // Counted before the handler runs, so the count is visible to it.
    ++mRequestCount;
    mHandler(request, connection);
}

} // namespace corvane_test
