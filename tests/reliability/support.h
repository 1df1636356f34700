#pragma once

// Helpers for feeding the app bad input: private temporary folders, runs of the real binary
// with given stdin, and runs as an unprivileged user (root writes through read-only modes, so
// those cases only bite for someone else).

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/temp_dir.h"

namespace fovea::reliability {

namespace fs = std::filesystem;

using fovea::TempDir;

constexpr uid_t kNobody = 65534;

// Drops to the unprivileged user in a child process. False if that is not possible here.
inline bool BecomeNobody() {
    if (geteuid() != 0) return true;  // already unprivileged
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 && geteuid() == kNobody;
}

// Runs `body` in a child process as an unprivileged user and returns what it reports; nullopt
// when privileges cannot be dropped here.
inline std::optional<std::string> AsUnprivileged(const std::function<std::string()>& body) {
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        std::string report = BecomeNobody() ? "\x02" + body() : "\x01";
        ssize_t ignored = write(out[1], report.data(), report.size());
        (void)ignored;
        _exit(0);
    }
    close(out[1]);
    std::string got;
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got.empty() || got[0] != '\x02') return std::nullopt;
    return got.substr(1);
}

struct ProcessResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out, err;
    std::vector<std::string> OutLines() const { return Lines(out); }
    std::vector<std::string> ErrLines() const { return Lines(err); }
    // The app's error lines among what it wrote to stderr.
    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> out;
        for (auto& l : Lines(err))
            if (l.rfind("error: ", 0) == 0) out.push_back(l);
        return out;
    }
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
};

// The fovea binary of this build: FOVEA_BINARY, else the one beside this test program.
inline std::string FoveaBinary() {
    if (const char* b = std::getenv("FOVEA_BINARY"); b && *b) return b;
    std::error_code ec;
    fs::path beside = fs::read_symlink("/proc/self/exe", ec).parent_path() / "fovea";
    return !ec && fs::exists(beside) ? beside.string() : std::string();
}

// Runs a program with `input` on stdin, collecting stdout and stderr; killed after `seconds`.
inline ProcessResult RunProgram(const std::vector<std::string>& args, const std::string& input,
                                bool unprivileged = false, int seconds = 60) {
    int in[2], out[2], err[2];
    ProcessResult r;
    if (pipe(in) || pipe(out) || pipe(err)) return r;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        if (unprivileged && !BecomeNobody()) _exit(120);
        // A checkout in a private folder (a CI clone) is out of the unprivileged user's reach:
        // that is "cannot run as nobody here", not a failure of the app.
        if (unprivileged && access(args.front().c_str(), X_OK) != 0) _exit(120);
        // Headless, whatever the caller's session: drawing goes to memory, sound nowhere.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    signal(SIGPIPE, SIG_IGN);
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    size_t sent = 0;
    bool inOpen = true;
    if (input.empty()) {
        close(in[1]);
        inOpen = false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        pollfd p[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {inOpen ? in[1] : -1, POLLOUT, 0}};
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0 || poll(p, 3, left) <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        char buf[65536];
        for (int i = 0; i < 2; ++i) {
            if (!(p[i].revents & (POLLIN | POLLHUP))) continue;
            ssize_t n = read(p[i].fd, buf, sizeof buf);
            if (n <= 0) {
                (i == 0 ? outOpen : errOpen) = false;
                continue;
            }
            (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
        }
        if (inOpen && (p[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t n = write(in[1], input.data() + sent, input.size() - sent);
            if (n > 0) sent += static_cast<size_t>(n);
            if (n < 0 && errno != EAGAIN) sent = input.size();
            if (sent == input.size()) {
                close(in[1]);
                inOpen = false;
            }
        }
    }
    if (inOpen) close(in[1]);
    close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

}  // namespace fovea::reliability
