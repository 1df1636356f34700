#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace fovea::testing {

// An HTTP server on 127.0.0.1, on a port of the system's choosing, that answers each connection
// from a script keyed by request path: a list of pieces, each sent after its pause. Unknown paths
// get nothing. It stops by itself after a few seconds, so no case can hang.
class LoopbackServer {
public:
    struct Piece {
        std::string bytes;
        std::chrono::milliseconds pause{0};
    };
    using Script = std::vector<Piece>;

    explicit LoopbackServer(std::map<std::string, Script> answers);
    // One answer, to "/head".
    explicit LoopbackServer(std::string response) : LoopbackServer({{"/head", {{std::move(response)}}}}) {}
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string Url(const std::string& path = "/head") const;
    int Connections() const { return connections.load(); }

private:
    void Serve();
    std::map<std::string, Script> scripts;
    int listener = -1;
    int port = 0;
    std::atomic<int> connections{0};
    std::atomic<bool> stop{false};
    std::thread worker;
};

// A port on 127.0.0.1 where nobody listens (it was bound, then closed).
int ClosedLoopbackPort();

}  // namespace fovea::testing
