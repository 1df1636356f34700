// Files made to hurt: pictures claiming gigapixels, a sound at 1 Hz, FIFOs, folders and links to
// /dev/zero where a picture, a sound, the font or a content file belongs, damaged fonts. Each
// gives one error line naming the file; nothing hangs, crashes or takes the machine's memory
// (each case runs in a child process under a memory cap and a time limit).

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "content/bank.h"
#include "host/app_host.h"
#include "platform/controls.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/renderer.h"
#include "support/fake_platform.h"

namespace fovea::sdl {
namespace {

namespace fs = std::filesystem;

const std::string kAssets = FOVEA_DEFAULT_ASSETS;

struct Outcome {
    bool finished = false;  // neither killed for time nor ended by a signal
    std::string report;
};

// Runs `body` in a child process with at most 3 GB of address space (the sanitizers reserve
// more than that up front, so not under them) and `seconds` to finish.
Outcome InChild(const std::function<std::string()>& body, int seconds = 10) {
    int out[2];
    if (pipe(out) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
#if !defined(__SANITIZE_ADDRESS__)
        rlimit cap{3ull << 30, 3ull << 30};
        setrlimit(RLIMIT_AS, &cap);
#endif
        std::string report = body();
        ssize_t ignored = write(out[1], report.data(), report.size());
        (void)ignored;
        _exit(0);
    }
    close(out[1]);
    Outcome o;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool timedOut = false;
    for (;;) {
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        pollfd p{out[0], POLLIN, 0};
        if (left <= 0 || poll(&p, 1, left) <= 0) {
            timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        char buf[4096];
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        o.report.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    o.finished = !timedOut && WIFEXITED(status);
    return o;
}

std::string ErrorLines(const Log& log) {
    std::string out;
    for (const auto& l : log.Lines())
        if (l.level == LogLevel::Error) out += l.text + "\n";
    return out;
}

void Write(const std::string& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// A 16×16 JPEG whose frame header is made to claim `w`×`h`.
std::string JpegClaiming(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(s, nullptr, 0x336699);
    std::vector<char> buf(1 << 16);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
    IMG_SaveJPG_RW(s, rw, 0, 50);
    auto size = static_cast<size_t>(SDL_RWtell(rw));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    std::string jpeg(buf.data(), size);
    for (size_t at = 2; at + 9 < jpeg.size(); ++at)
        if (static_cast<unsigned char>(jpeg[at]) == 0xFF && static_cast<unsigned char>(jpeg[at + 1]) == 0xC0) {
            jpeg[at + 5] = static_cast<char>(h >> 8);
            jpeg[at + 6] = static_cast<char>(h & 255);
            jpeg[at + 7] = static_cast<char>(w >> 8);
            jpeg[at + 8] = static_cast<char>(w & 255);
            break;
        }
    return jpeg;
}

// A WAV header and `bytes` of silence at `rate` Hz, mono, 16 bits.
std::string Wav(uint32_t rate, uint32_t bytes) {
    auto le = [](uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 255);
        return s;
    };
    return "RIFF" + le(36 + bytes, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) + le(rate * 2, 4) +
           le(2, 2) + le(16, 2) + "data" + le(bytes, 4) + std::string(bytes, '\0');
}

enum class Kind { Picture, Sound, Font, Content };

// What the app makes of the one file: its error lines (the content's one message).
std::string Use(Kind kind, const std::string& assets) {
    Log log;
    log.echoToStderr = false;
    if (kind == Kind::Content) {
        ContentBank bank;
        auto error = bank.Load(assets + "/content");
        return error ? *error + "\n" : std::string();
    }
    if (kind == Kind::Font) {
        InitDrawing(&log);
        Fonts fonts(assets, &log);
        return ErrorLines(log);
    }
    Options options;
    options.memoryPrefs = true;
    options.headless = true;
    options.assetsDir = assets;
    if (kind == Kind::Sound) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto audio = MixerAudio::Open(log);
        if (!audio) return "no audio device\n";
        Resources resources(assets, log);
        audio->PlayOneShot(resources.LoadSound("Audio/correct"), 1);
        return ErrorLines(log);
    }
    AppHost host(options, log, std::make_unique<fovea::testing::FakePlatform>(log));
    Object& root = host.GetWorld().Root();
    root.CreateChild("picture", {0, 0, 1080, 1920}).Add<Image>(host.GetWorld().resources.LoadImage("UI/Logo"));
    host.GetWorld().Activate();
    OffscreenCanvas canvas(assets, &log, Color{255, 255, 255, 255});
    if (!canvas.Ok()) return "no canvas\n";
    canvas.Render(root);
    return ErrorLines(log);
}

TEST(CraftedFiles, EachIsRefusedInOneLineWithoutHangOrCrash) {
    ASSERT_TRUE(InitDrawing(nullptr));
    struct Case {
        const char* what;
        Kind kind;
        const char* file;  // under the assets folder
        std::function<void(const std::string& file)> make;
        const char* says;  // part of the one error line; empty: no error at all
    };
    auto fifo = [](const std::string& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); };
    auto folder = [](const std::string& f) { fs::create_directory(f); };
    auto zero = [](const std::string& f) { fs::create_symlink("/dev/zero", f); };
    auto sparse = [](size_t bytes) {
        return [bytes](const std::string& f) {
            Write(f, "");
            fs::resize_file(f, bytes);
        };
    };
    const Case cases[] = {
        {"a 694-byte JPEG claiming 30000×30000", Kind::Picture, "UI/Logo.png",
         [](const std::string& f) { Write(f, JpegClaiming(30000, 30000)); }, "claims 30000×30000 pixels"},
        {"a 123-byte SVG claiming 40000×40000 is drawn at the size it is shown", Kind::Picture, "UI/Logo.png",
         [](const std::string& f) {
             Write(f,
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40000\" height=\"40000\">"
                   "<rect width=\"40000\" height=\"40000\" fill=\"#c33\"/></svg>");
         },
         ""},
        {"an SVG that states no size", Kind::Picture, "UI/Logo.png",
         [](const std::string& f) { Write(f, "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>"); },
         "is not a PNG, JPEG or SVG picture that states its size"},
        {"a PNG claiming 100000×100000", Kind::Picture, "UI/Logo.png",
         [](const std::string& f) {
             Write(f, std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0", 29));
         },
         "claims 100000×100000 pixels"},
        {"a GIF claiming 65535×65535 under a PNG's name", Kind::Picture, "UI/Logo.png",
         [](const std::string& f) {
             Write(f, std::string("GIF89a\xff\xff\xff\xff\0\0\0,\0\0\0\0\xff\xff\xff\xff\0\x02\x02\x44\x01\0;", 29));
         },
         "is not a PNG, JPEG or SVG picture"},
        {"a FIFO as a picture", Kind::Picture, "UI/Logo.png", fifo, "is not a regular file"},
        {"a folder as a picture", Kind::Picture, "UI/Logo.png", folder, "is a folder"},
        {"a link to /dev/zero as a picture", Kind::Picture, "UI/Logo.png", zero, "leads out of the assets folder"},
        {"a 40 MB picture file", Kind::Picture, "UI/Logo.png", sparse(40u << 20), "is larger than 32 MB"},
        {"a 1 MB WAV at 1 Hz", Kind::Sound, "Audio/correct.wav", [](const std::string& f) { Write(f, Wav(1, 1u << 20)); },
         "sample rate of 1 Hz"},
        {"an hour of WAV at 8 kHz", Kind::Sound, "Audio/correct.wav",
         [](const std::string& f) { Write(f, Wav(8000, 8000u * 2 * 1000)); }, "longer than a sound effect may"},
        {"a link to /dev/zero as a sound", Kind::Sound, "Audio/correct.wav", zero, "leads out of the assets folder"},
        {"a FIFO as a sound", Kind::Sound, "Audio/correct.wav", fifo, "is not a regular file"},
        {"a folder as the font", Kind::Font, "fonts/NotoSans-Regular.ttf", folder, "is a folder"},
        {"a FIFO as the font", Kind::Font, "fonts/NotoSans-Regular.ttf", fifo, "is not a regular file"},
        {"a damaged font", Kind::Font, "fonts/NotoSans-Bold.ttf",
         [](const std::string& f) { Write(f, std::string(4096, '\x9c')); }, "is damaged"},
        {"a FIFO as a content file", Kind::Content, "content/Basics.json", fifo, "is not a regular file"},
        {"a link to /dev/zero as a content file", Kind::Content, "content/Lens.json", zero,
         "leads out of the assets folder"},
        {"a folder as a content file", Kind::Content, "content/Orbit.json", folder, "is a folder"},
        {"a 5 MB content file", Kind::Content, "content/Trauma.json", sparse(5u << 20), "is larger than 4 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        char pattern[] = "/tmp/fovea-crafted-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::string dir = pattern;
        for (const char* part : {"content", "fonts", "UI", "Audio"}) fs::copy(kAssets + "/" + part, dir + "/" + part, fs::copy_options::recursive);
        const std::string file = dir + "/" + c.file;
        fs::remove(file);
        c.make(file);
        Outcome o = InChild([&] { return Use(c.kind, dir); });
        EXPECT_TRUE(o.finished) << "no hang, no crash";
        if (*c.says == '\0') {
            EXPECT_EQ(o.report, "");
        } else {
            EXPECT_NE(o.report.find(c.says), std::string::npos) << o.report;
            EXPECT_NE(o.report.find(file), std::string::npos) << "names the file: " << o.report;
            EXPECT_EQ(std::count(o.report.begin(), o.report.end(), '\n'), 1) << o.report;
        }
        fs::remove_all(dir);
    }
}

// The window app on a real X server (Xvfb): the icon goes through the picture loader and its
// limits (X refuses a 2048-pixel icon and ends the app), and a font that cannot be used stops
// the app with its line instead of showing screens without words.
TEST(CraftedFiles, TheWindowStartsOnlyWithWhatItCanUse) {
    std::error_code ec;
    const fs::path fovea = fs::read_symlink("/proc/self/exe", ec).parent_path() / "fovea";
    if (ec || !fs::exists(fovea)) GTEST_SKIP() << "no fovea binary beside the test";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    struct Case {
        const char* what;
        const char* file;
        std::function<void(const std::string& file)> make;
        int status;
        const char* says;  // in the output; empty: nothing in particular
    };
    const Case cases[] = {
        {"a 2048×2048 icon", "UI/AppIcon.png",
         [](const std::string& f) {
             SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2048, 2048, 32, SDL_PIXELFORMAT_RGBA32);
             SDL_FillRect(s, nullptr, 0xFF3333CC);
             IMG_SavePNG(s, f.c_str());
             SDL_FreeSurface(s);
         },
         0, "first frame presented"},
        {"a damaged font", "fonts/NotoSans-Regular.ttf",
         [](const std::string& f) { Write(f, std::string(4096, '\x9c')); }, 1, "is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        char pattern[] = "/tmp/fovea-window-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::string dir = pattern;
        fs::copy(kAssets, dir + "/assets", fs::copy_options::recursive);
        const std::string file = dir + "/assets/" + c.file;
        fs::remove(file);
        c.make(file);
        // The X and D-Bus client libraries keep a few allocations to the end, which the leak
        // checker of a sanitizer build would count against the app; the app's own leaks are
        // checked in every headless run.
        // The app's own status goes to a file: xvfb-run answers with its own when it cannot
        // clean up after itself (several of it at once).
        const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                                    "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy FOVEA_EXIT_AFTER=first-frame timeout 60 "
                                    "xvfb-run -a sh -c '\"$0\" --assets \"$1\" --prefs :memory: >\"$2/out\" 2>&1; "
                                    "echo $? >\"$2/status\"' " +
                                    fovea.string() + " " + dir + "/assets " + dir;
        std::system(command.c_str());
        std::ifstream in(dir + "/out"), statusFile(dir + "/status");
        const std::string out((std::istreambuf_iterator<char>(in)), {});
        int status = -1;
        statusFile >> status;
        EXPECT_EQ(status, c.status) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        fs::remove_all(dir);
    }
}

}  // namespace
}  // namespace fovea::sdl
