#pragma once

#include <cstdio>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/log.h"

namespace fovea::sdl {

// The libraries below SDL (libwayland, ALSA, JACK, the PulseAudio client) write their own
// complaints straight to stderr while they look for a display or a sound device; the app says
// what matters in one line of its own. Their lines show only when the log shows every line
// (--verbose). Held only around those calls: nothing of the app's own is written meanwhile.
class LibraryLinesMuted {
public:
    explicit LibraryLinesMuted(const Log& log) {
#ifndef __EMSCRIPTEN__
        if (log.echoFrom <= LogLevel::Debug) return;
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
#else
        (void)log;
#endif
    }
    ~LibraryLinesMuted() {
#ifndef __EMSCRIPTEN__
        if (saved < 0) return;
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
#endif
    }
    LibraryLinesMuted(const LibraryLinesMuted&) = delete;
    LibraryLinesMuted& operator=(const LibraryLinesMuted&) = delete;

private:
    int saved = -1;
};

}  // namespace fovea::sdl
