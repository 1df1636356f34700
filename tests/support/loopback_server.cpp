/*
 * Serves scripted answers over a real loopback socket from one background thread. The constructor
 * listens, learns its port and only then starts Serve, which takes connections one at a time,
 * reads the request head, plays the pieces for its path and closes. The destructor raises the stop
 * flag and joins the thread before closing the listener that thread uses.
 */
#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace fovea::testing {

using namespace std::chrono_literals;

LoopbackServer::LoopbackServer(std::map<std::string, Script> answers) : scripts(std::move(answers)) {
    listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listener, 8) != 0) {
        // A constructor that throws gets no destructor call, so the socket has to be closed here.
        if (listener >= 0) close(listener);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    // The address was bound with port 0, which lets the system choose; the real number must be
    // asked for.
    socklen_t len = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    worker = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
    stop = true;
    worker.join();
    close(listener);
}

std::string LoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

void LoopbackServer::Serve() {
    // The limit is checked between connections, so a script already playing runs to its end.
    const auto end = std::chrono::steady_clock::now() + 8s;
    while (!stop && std::chrono::steady_clock::now() < end) {
        pollfd p{listener, POLLIN, 0};
        // The short wait lets the loop notice the stop flag within about 50 ms when idle.
        if (poll(&p, 1, 50) != 1) continue;
        int conn = accept(listener, nullptr, nullptr);
        if (conn < 0) continue;
        ++connections;
        std::string request;
        char buf[2048];
        pollfd q{conn, POLLIN, 0};
        // Reads until the blank line that ends the headers, giving up after 2 seconds of silence
        // or when the client closes.
        while (request.find("\r\n\r\n") == std::string::npos && poll(&q, 1, 2000) == 1) {
            ssize_t n = recv(conn, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        // "GET /path HTTP/1.1"
        auto a = request.find(' '), b = request.find(' ', a + 1);
        // For "GET /head HTTP/1.1" the spaces are at 3 and 9, giving the five characters "/head".
        std::string path = a == std::string::npos || b == std::string::npos ? "" : request.substr(a + 1, b - a - 1);
        auto it = scripts.find(path);
        if (it != scripts.end()) {
            for (const auto& piece : it->second) {
                std::this_thread::sleep_for(piece.pause);
                // Without MSG_NOSIGNAL, a client that hung up early could kill the test process
                // with SIGPIPE.
                if (send(conn, piece.bytes.data(), piece.bytes.size(), MSG_NOSIGNAL) < 0) break;
            }
        }
        close(conn);
    }
}

int ClosedLoopbackPort() {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (probe < 0 || bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("cannot bind on 127.0.0.1");
    // The number must be read before the close, as it is lost with the socket.
    getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len);
    close(probe);
    return ntohs(addr.sin_port);
}

}  // namespace fovea::testing
