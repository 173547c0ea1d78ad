#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace corvane_test {

namespace {

constexpr int POLL_MILLISECONDS = 20;
constexpr auto PATIENCE = std::chrono::seconds(10);

bool readable(int socket)
{
    pollfd entry{socket, POLLIN, 0};
    return poll(&entry, 1, POLL_MILLISECONDS) > 0;
}

// The value of a header line "name: value" in a request head.
std::string header(const std::string& head, const std::string& name)
{
    const size_t start = head.find("\r\n" + name + ": ");
    if (start == std::string::npos)
        return "";
    const size_t value = start + name.size() + 4;
    return head.substr(value, head.find("\r\n", value) - value);
}

} // namespace

LoopbackServer::LoopbackServer(Handler handler) : mHandler(std::move(handler))
{
    mListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (mListener < 0 || bind(mListener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(mListener, 8) != 0 || getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return;
    mPort = ntohs(address.sin_port);
    mThread = std::thread(&LoopbackServer::serve, this);
}

LoopbackServer::~LoopbackServer()
{
    mStop = true;
    if (mThread.joinable())
        mThread.join();
    if (mListener >= 0)
        close(mListener);
}

bool LoopbackServer::send(int socket, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
            return false;
        sent += static_cast<size_t>(count);
    }
    return true;
}

bool LoopbackServer::waitForClose(int socket)
{
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    char buffer[256];
    while (std::chrono::steady_clock::now() < deadline) {
        if (readable(socket) && recv(socket, buffer, sizeof(buffer), 0) <= 0)
            return true;
    }
    return false;
}

bool LoopbackServer::waitFor(const std::atomic<bool>& flag)
{
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (!flag && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return flag;
}

void LoopbackServer::serve()
{
    while (!mStop) {
        if (!readable(mListener))
            continue;
        const int connection = accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        answer(connection);
        close(connection);
    }
}

void LoopbackServer::answer(int socket)
{
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (mStop || std::chrono::steady_clock::now() >= deadline)
            return;
        if (!readable(socket))
            continue;
        const ssize_t count = recv(socket, buffer, sizeof(buffer), 0);
        if (count <= 0)
            return;
        head.append(buffer, static_cast<size_t>(count));
    }
    // "GET /path HTTP/1.1"
    const size_t pathStart = head.find(' ') + 1;
    Request request{head.substr(pathStart, head.find(' ', pathStart) - pathStart), header(head, "Host")};
    ++mRequestCount;
    mHandler(request, socket);
}

} // namespace corvane_test
