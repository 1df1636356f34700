#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/controls.h"
#include "platform/object.h"
#include "platform/sdl/layout.h"

namespace fovea {
class Log;
}

namespace fovea::sdl {

// The two faces of the bundled font, kept in memory and opened at each pixel size on demand.
class Fonts {
public:
    Fonts(const std::string& assetsDir, Log* log);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    TTF_Font* At(int pixelSize, bool bold);  // null when no font file could be read
    TextMetrics Metrics(bool bold);
    // Why the texts cannot be drawn (a font file that is there but cannot be used, or none at
    // all); empty when they can. The window app stops with it.
    const std::string& Error() const { return error; }

private:
    std::string regular, boldFace;  // the font files, kept for opening each size
    std::string error;
    struct Open {
        int px;
        bool bold;
        TTF_Font* font;
    };
    std::list<Open> open;  // most recently used first
};

// The dark theme as the renderer applies it: the colour of each light-theme colour, one map for
// texts and one for everything else (fills, tracks, the background); images are drawn from
// their dark variant when they have one. Colours missing from a map are drawn as they are.
struct ColourScheme {
    std::vector<std::pair<Color, Color>> texts;
    std::vector<std::pair<Color, Color>> shapes;
    // The keyboard focus ring, a band with a thin halo inside it, in the light theme's colours
    // (`shapes` gives the dark theme's): the app sets them from its palette.
    Color focusRing{0x17, 0x21, 0x2B, 255};
    Color focusHalo{0xFF, 0xFF, 0xFF, 255};
};
Color MapColour(const std::vector<std::pair<Color, Color>>& map, Color c);  // alpha kept

// Draws a screen tree with an SDL renderer onto the canvas (1080 wide, as tall as the world's
// display says), fitted into the renderer's output over the background colour. The tree's
// display also says the text scale and the theme. Decoded images and rendered texts are kept
// while they are drawn and let go a few draws after they stop being drawn.
class Renderer {
public:
    // `background` is the canvas colour behind every screen, and around the canvas when the
    // output is of another shape.
    Renderer(SDL_Renderer* renderer, const std::string& assetsDir, Log* log, Color background,
             ColourScheme dark = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    const std::string& FontError() const { return fonts.Error(); }

    // Fits the canvas to the current output size; call when the window changes. Without a
    // height the canvas keeps its own.
    void UpdateOutputSize(float canvasHeight = 0);
    const Letterbox& GetLetterbox() const { return box; }

    // Clears the output and draws every shown object in tree order. Does not present.
    void Draw(Object& root);
    // The first frame has to be quick more than smooth: see SizedCopy.
    bool quickFirstFrame = false;
    // Drops every texture (after the renderer lost them, or to measure a cold frame).
    void ReleaseAll();

    size_t CachedImages() const { return images.size() + sized.size(); }
    size_t CachedTexts() const { return texts.size(); }
    SDL_Renderer* Sdl() const { return sdl; }

    Color background;
    ColourScheme dark;

private:
    // A decoded image, and the copies of it made at the sizes it is drawn at: drawing an image
    // at its own size is a plain copy, much cheaper than scaling it every frame.
    struct ImageEntry {
        SDL_Surface* source = nullptr;   // null: could not be decoded (not retried)
        SDL_Texture* texture = nullptr;  // the source as a texture, for images drawn at ever new sizes
        int w = 0, h = 0;
        bool opaque = false;  // no pixel lets anything behind show through
        int sizesMade = 0;
        uint64_t lastUsed = 0;
        const std::string* file = nullptr;  // which of the resource's renderings was decoded
    };
    struct SizedImage {
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
    };
    struct Clip {
        bool active = false;
        SDL_Rect rect{};
    };

    void DrawObject(Object& o, Vec2 origin, Vec2 unit, const Clip& clip);
    bool CoversCanvas(Object& screen);
    void DrawFocusRing(const Rect& canvasRect);
    void DrawFill(const Rect& out, Color c, float radius);
    void DrawRoundedRect(int x0, int y0, int x1, int y1, int radius, Color c);
    void DrawImage(const Image& image, const Rect& out);
    void DrawText(const Text& text, const Rect& out);
    void DrawProgressBar(const ProgressBar& bar, const Rect& out);
    void DrawSlider(const Slider& slider, const Rect& out);
    void DrawCircle(float cx, float cy, float radius, Color c);
    SDL_Texture* CircleTexture(int radius);
    ImageEntry* ImageFor(ImageRef ref);
    // The rendering of `ref` to decode at the present output size and theme.
    const std::string& FileFor(ImageRef ref) const;
    SDL_Texture* SizedCopy(ImageRef ref, ImageEntry& e, const Image& image, const SDL_Rect& dst);
    void DrawScaled(ImageEntry& e, const Image& image, const SDL_Rect& dst);
    TextEntry* TextFor(const Text& text, const Rect& out);
    Color Shape(Color c) const { return darkNow ? MapColour(dark.shapes, c) : c; }
    void Sweep();
    // Lets go of what a cache entry holds; SweepCache drops the entries not drawn lately.
    static void Release(ImageEntry& e);
    static void Release(SizedImage& e);
    static void Release(TextEntry& e);
    template <class Cache>
    void SweepCache(Cache& cache);

    SDL_Renderer* sdl;
    Log* log;
    std::string assetsDir;
    Fonts fonts;
    Letterbox box;
    bool darkNow = false;   // the theme of the last draw
    float textScale = 1;    // of the last draw
    uint64_t drawCount = 0;
    std::unordered_map<ImageRef, ImageEntry> images;
    std::unordered_map<std::string, SizedImage> sized;
    std::unordered_map<std::string, TextEntry> texts;
    ImageEntry pending;  // what ImageFor gives for a picture still to arrive: nothing to draw
    std::map<int, SDL_Texture*> circles;  // anti-aliased discs by radius in output pixels
};

// Pixel format of every surface the front end draws on, so a screenshot and a window using
// the software renderer hold the same pixels.
inline constexpr uint32_t kSurfaceFormat = SDL_PIXELFORMAT_ARGB8888;

// A surface of the canvas's size drawn by SDL's software renderer: screenshots, benchmarks,
// tests. The surface follows the height of the drawn world's display.
class OffscreenCanvas {
public:
    OffscreenCanvas(const std::string& assetsDir, Log* log, Color background, ColourScheme dark = {});
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;
    bool Ok() const { return renderer != nullptr; }
    SDL_Surface* Render(Object& root);
    bool SavePng(const std::string& file) const;  // the last render
    Renderer& GetRenderer() { return *renderer; }

private:
    bool Open(int height);
    std::string assetsDir;
    Log* log;
    Color background;
    ColourScheme dark;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;
};

// Makes the bundled font the measure of texts for layouts (see TextHeight): read from
// `assetsDir` on first use. Once per process; later calls change nothing.
void InstallFontMeasure(const std::string& assetsDir);

// SDL's message for the last failed call.
std::string LastError();

// Brings up the SDL parts the drawing needs (fonts, image decoders) once per process.
bool InitDrawing(Log* log);

}  // namespace fovea::sdl
