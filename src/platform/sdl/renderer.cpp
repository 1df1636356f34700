/*
 * Draws an object tree through an SDL renderer, on screen or into an offscreen surface, and
 * measures texts with the same fonts for layouts. A draw fits the canvas into the output, walks
 * the tree from parent to child carrying an origin, a scale and a clip, and turns components into
 * rectangles, discs, picture copies and text blocks. Decoded pictures, their scaled copies and
 * text blocks are cached, stamped with the draw counter and swept once they go unused. The
 * textures belong to the SDL renderer, so a Renderer has to go before the SDL renderer it was
 * given. InitDrawing has to succeed before a font is opened.
 */
#include "platform/sdl/renderer.h"


#include <algorithm>
#include <cstring>
#include <cmath>
#include <fstream>
#include <unordered_map>

#include "platform/files.h"
#include "platform/focus.h"
#include "platform/log.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/image_library.h"
#include "platform/world.h"

namespace fovea::sdl {

namespace {

// An open font is one pixel size in one weight, so shrinking texts and resizing windows go through
// many of them.
constexpr size_t kMaxOpenFonts = 24;
constexpr uint64_t kKeepDraws = 3;   // textures survive this many draws without being drawn
// In pixels of the picture, not canvas units. At four bytes a pixel a square picture of this side
// holds 16 MB.
constexpr int kMaxImageSide = 2048;

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int Round(float v) { return static_cast<int>(std::lround(v)); }

// The edges are rounded, not the size, so two rectangles that share an edge still meet in whole
// pixels. With x 0.4 and w 10.4 the edges 0.4 and 10.8 become 0 and 11, and a neighbour starting
// at 10.8 starts at 11 too; rounding the width alone would give 10 and leave a gap.
SDL_Rect Snap(const Rect& r) {
    int x0 = Round(r.x), y0 = Round(r.y), x1 = Round(r.x + r.w), y1 = Round(r.y + r.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rectangles that only touch do not overlap, since the right and bottom edges are exclusive.
bool Overlaps(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The decoders' usual layouts converted by hand: several times faster than the general blit.
SDL_Surface* ToSurfaceFormat(SDL_Surface* in) {
    // Gives back a new surface, or null on failure, and leaves `in` to the caller to free.
    const uint32_t f = in->format->format;
    if (f != SDL_PIXELFORMAT_RGB24 && f != SDL_PIXELFORMAT_RGBA32) return SDL_ConvertSurfaceFormat(in, kSurfaceFormat, 0);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, in->w, in->h, 32, kSurfaceFormat);
    if (!out) return nullptr;
    // A run-length encoded surface has readable pixels only while it is locked; the new one is
    // plain memory.
    SDL_LockSurface(in);
    const bool alpha = f == SDL_PIXELFORMAT_RGBA32;  // bytes R, G, B, A
    for (int y = 0; y < in->h; ++y) {
        // Rows are found by the pitch, since a surface may pad its rows beyond width times bytes
        // per pixel.
        const auto* src = static_cast<const unsigned char*>(in->pixels) + static_cast<size_t>(y) * static_cast<size_t>(in->pitch);
        auto* dst = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(out->pixels) + static_cast<size_t>(y) * static_cast<size_t>(out->pitch));
        // Alpha goes in the top byte, then red, green and blue: the hex bytes 10, 20, 30, FF
        // become 0xFF102030. kSurfaceFormat has to keep this layout, or these loops must change
        // with it.
        if (alpha) {
            for (int x = 0; x < in->w; ++x, src += 4)
                dst[x] = (uint32_t(src[3]) << 24) | (uint32_t(src[0]) << 16) | (uint32_t(src[1]) << 8) | src[2];
        } else {
            for (int x = 0; x < in->w; ++x, src += 3)
                dst[x] = 0xFF000000u | (uint32_t(src[0]) << 16) | (uint32_t(src[1]) << 8) | src[2];
        }
    }
    SDL_UnlockSurface(in);
    return out;
}

// Whether every pixel is fully opaque (a photograph, a full-screen background).
bool IsOpaque(SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    // Without an alpha channel only a colour key or a palette can make pixels transparent. Palette
    // surfaces, below three bytes a pixel, are answered with false without looking: that only
    // costs blending, while a wrong true would lose the transparency.
    if (!f->Amask) return f->BytesPerPixel >= 3 && !SDL_HasColorKey(s);
    if (f->BytesPerPixel != 4) return false;
    SDL_LockSurface(s);
    bool opaque = true;
    // The scan stops at the first pixel that is not opaque, so only an opaque picture is read to
    // its end.
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch));
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & f->Amask) != f->Amask) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(s);
    return opaque;
}

}  // namespace

bool InitDrawing(Log* log) {
    // The initializer runs once in the process: later calls get the first result, a failure is not
    // tried again, and only the first caller's log can receive the message.
    static bool ok = [&] {
        if (!TTF_WasInit() && TTF_Init() != 0) {
            if (log) log->Error(std::string("Cannot start the font renderer: ") + TTF_GetError());
            return false;
        }
        return true;
    }();
    return ok;
}

// ---- fonts ----

Fonts::Fonts(const std::string& assetsDir, Log* log) {
    const std::string system = "/usr/share/fonts/truetype/noto/";
    // The first of the places that has the face; one that is there but cannot be used is an
    // error, not a reason to draw with another face or with none.
    auto face = [&](const char* name, std::string& out) {
        // The assets folder comes first, then the source tree, then the system's fonts, so a face
        // shipped with the app wins over an installed one.
        for (const std::string& file : {assetsDir + "/fonts/" + name, std::string(FOVEA_SOURCE_DIR) + "/assets/fonts/" + name,
                                        system + name}) {
            std::string bytes, why;
            if (!ReadAssetFile(file, "", kMaxFontFileBytes, bytes, why)) {
                if (why == kFileMissing) continue;
                error = "Font " + Printable(file) + " " + why;
                return;
            }
            SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
            // Opening at a size of 16 only proves that the bytes are a usable font. The 1 hands
            // `rw` to SDL_ttf, which closes it even when opening fails.
            TTF_Font* probe = TTF_OpenFontRW(rw, 1, 16);
            if (!probe) {
                error = "Font " + Printable(file) + " is damaged (" + TTF_GetError() + ")";
                return;
            }
            // The probe reads straight from `bytes`, so it is closed before they are moved away.
            TTF_CloseFont(probe);
            out = std::move(bytes);
            return;
        }
    };
    face("NotoSans-Regular.ttf", regular);
    if (error.empty()) face("NotoSans-Bold.ttf", boldFace);
    // Without a bold face, bold texts are drawn in the regular one. The reverse does not hold: a
    // missing regular face is an error even when the bold one was found.
    if (error.empty() && boldFace.empty()) boldFace = regular;
    if (error.empty() && regular.empty()) error = "No font found: texts cannot be drawn";
    // With both faces empty, At gives null for any size and Metrics falls back to estimates, so
    // layouts still work while no text is drawn.
    if (!error.empty()) {
        regular.clear();
        boldFace.clear();
        if (log) log->Error(error);
    }
}

Fonts::~Fonts() {
    // Open fonts read from the bytes in `regular` and `boldFace`, so they are closed here, before
    // the members are destroyed.
    for (auto& f : open) TTF_CloseFont(f.font);
}

// The list runs from the most to the least recently used font. The pointer stays the list's own
// and may be closed by a later call that opens another size, so callers ask again instead of
// keeping it.
TTF_Font* Fonts::At(int px, bool bold) {
    px = std::clamp(px, 1, 1000);
    for (auto it = open.begin(); it != open.end(); ++it) {
        if (it->px == px && it->bold == bold) {
            // Splicing relinks the node without moving it, so `it` is still valid on the next
            // line.
            open.splice(open.begin(), open, it);
            return it->font;
        }
    }
    auto& face = bold ? boldFace : regular;
    if (face.empty()) return nullptr;
    // The face's bytes are not copied: the string must not change or move while a font made from
    // it is open.
    SDL_RWops* rw = SDL_RWFromConstMem(face.data(), static_cast<int>(face.size()));
    TTF_Font* font = TTF_OpenFontRW(rw, 1, px);
    if (!font) return nullptr;
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    open.push_front({px, bold, font});
    // The new font sits at the front, so the one closed at the back is the one unused for longest.
    if (open.size() > kMaxOpenFonts) {
        TTF_CloseFont(open.back().font);
        open.pop_back();
    }
    return font;
}

TextMetrics Fonts::Metrics(bool bold) {
    TextMetrics m;
    // The functions hold `this`, so the metrics must not outlive the fonts. Without a font a byte
    // counts as half the pixel size: 10 bytes at 20 pixels measure 100.
    m.width = [this, bold](std::string_view s, int px) -> float {
        TTF_Font* f = At(px, bold);
        if (!f) return static_cast<float>(s.size()) * static_cast<float>(px) * 0.5f;
        int w = 0, h = 0;
        // SDL_ttf needs a terminated string, which a view does not promise.
        std::string copy(s);
        if (TTF_SizeUTF8(f, copy.c_str(), &w, &h) != 0) return 0;
        return static_cast<float>(w);
    };
    m.lineHeight = [this, bold](int px) -> float {
        TTF_Font* f = At(px, bold);
        return f ? static_cast<float>(TTF_FontLineSkip(f)) : static_cast<float>(px) * 1.36f;
    };
    return m;
}

// ---- renderer ----

Color MapColour(const std::vector<std::pair<Color, Color>>& map, Color c) {
    // Only red, green and blue are compared, the first match wins and the alpha stays that of `c`:
    // with black mapped to white, black at alpha 128 becomes white at alpha 128.
    for (const auto& [from, to] : map)
        if (from.r == c.r && from.g == c.g && from.b == c.b) return {to.r, to.g, to.b, c.a};
    return c;
}

// `sdl` is borrowed: it is not destroyed here, and its owner has to keep it alive until this
// object is gone.
Renderer::Renderer(SDL_Renderer* r, const std::string& assetsDir, Log* l, Color canvasColor, ColourScheme darkScheme)
    : background(canvasColor), dark(std::move(darkScheme)), sdl(r), log(l), assetsDir(assetsDir), fonts(assetsDir, l) {
    UpdateOutputSize();
}

Renderer::~Renderer() { ReleaseAll(); }

// The maps are emptied along with the textures, so this can run between draws and the next draw
// builds again what it needs. Entry and texture pointers taken earlier are dead afterwards.
void Renderer::ReleaseAll() {
    for (auto& [ref, e] : images) Release(e);
    images.clear();
    for (auto& [key, e] : sized) Release(e);
    sized.clear();
    for (auto& [key, e] : texts) Release(e);
    texts.clear();
    for (auto& [r, t] : circles) SDL_DestroyTexture(t);
    circles.clear();
}

void Renderer::UpdateOutputSize(float canvasHeight) {
    // Zero or less means the canvas height stays as it is.
    if (canvasHeight <= 0) canvasHeight = box.canvasHeight;
    int w = 0, h = 0;
    // When the size cannot be read or is empty, the last good letterbox is kept rather than a
    // scale of zero.
    if (SDL_GetRendererOutputSize(sdl, &w, &h) != 0 || w <= 0 || h <= 0) return;
    // Before the first draw the box is worked out even if the numbers match, because its initial
    // values have not been through Fit.
    if (w == box.outputWidth && h == box.outputHeight && canvasHeight == box.canvasHeight && drawCount > 0) return;
    box = Letterbox::Fit(w, h, canvasHeight);
}

void Renderer::Draw(Object& root) {
    // Counted before anything else: the entries touched in this draw are stamped with the new
    // number, and the first draw is number 1, which SizedCopy tests for.
    ++drawCount;
    const World* world = root.GetWorld();
    const Display display = world ? world->GetDisplay() : Display{};
    if (display.dark != darkNow) {
        // Images come from other files in the other theme.
        ReleaseAll();
        // Keys of the sized copies do not name the theme, so the release above has to come with
        // every change of this flag, or copies from the old theme would be found again.
        darkNow = display.dark;
    }
    textScale = display.textScale;
    UpdateOutputSize(display.height);
    SDL_RenderSetClipRect(sdl, nullptr);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    // Around the canvas (a wide window, a screen taller than the tallest canvas) lies the app's
    // own background, never black bars.
    const Color bg = Shape(background);
    SDL_SetRenderDrawColor(sdl, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(sdl);
    Clip canvas;
    // Objects reaching past the canvas are cut at its edge, which leaves the surrounding ground
    // untouched.
    canvas.active = true;
    canvas.rect = Snap(box.ToOutput(Rect{0, 0, kCanvasWidth, box.canvasHeight}));
    SDL_RenderSetClipRect(sdl, &canvas.rect);
    // Screens hidden behind an opaque full-canvas screen (the splash, say) are neither drawn
    // nor decoded.
    const auto& screens = root.Children();
    size_t first = 0;
    // The search goes from the topmost screen down and stops at the first that covers. With five
    // screens and index 3 covering, only 3 and 4 are drawn.
    for (size_t i = screens.size(); i-- > 0;) {
        if (CoversCanvas(*screens[i])) {
            first = i;
            break;
        }
    }
    // Zero means that no screen covers, or that the lowest one does; then the root is drawn with
    // its own components. Otherwise the root is bypassed and the screens start from the canvas
    // origin at scale 1, which relies on the root sitting there unscaled.
    if (first == 0) {
        DrawObject(root, {0, 0}, {1, 1}, canvas);
    } else {
        for (size_t i = first; i < screens.size(); ++i) DrawObject(*screens[i], {0, 0}, {1, 1}, canvas);
    }
    // Drawn after the tree so that no object hides the ring, and still clipped to the canvas,
    // since DrawObject puts back the clip it was given.
    if (World* world = root.GetWorld())
        if (Object* focused = FocusedObject(*world)) DrawFocusRing(focused->WorldRect());
    SDL_RenderSetClipRect(sdl, nullptr);
    Sweep();
}

void Renderer::DrawFocusRing(const Rect& r) {
    // The theme's band with its halo inside, just outside the control: the band stands out from
    // every ground of the theme, the halo sets it off from the control and from pictures.
    const float gap = 6, band = 8, halo = 4;
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    auto ring = [&](float outset, float width, Color c) {
        // Outsets are in canvas units and the bars lie inwards from them: the band runs from 14
        // down to 6 units outside the control and the halo from 6 down to 2, leaving 2 units of
        // ground next to the control.
        const Rect o = box.ToOutput(Rect{r.x - outset, r.y - outset, r.w + 2 * outset, r.h + 2 * outset});
        // At least one output pixel, so the ring does not vanish in a small window.
        const float t = std::max(1.0f, width * box.scale);
        // The bars overlap at the corners, which does not show because they are opaque and
        // blending is off.
        const SDL_FRect bars[] = {{o.x, o.y, o.w, t}, {o.x, o.y + o.h - t, o.w, t}, {o.x, o.y, t, o.h},
                                  {o.x + o.w - t, o.y, t, o.h}};
        SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, 255);
        SDL_RenderFillRectsF(sdl, bars, 4);
    };
    ring(gap + band, band, Shape(dark.focusRing));
    ring(gap, halo, Shape(dark.focusHalo));
}

// Answers true only when nothing beneath can show through. A false where true was possible just
// draws more, so doubtful cases such as rounded corners or a tinted alpha give false.
bool Renderer::CoversCanvas(Object& o) {
    if (!o.IsShown() || o.scale.x < 1 || o.scale.y < 1) return false;
    const Rect& r = o.rect;
    // The rectangle is tested without its scale: scaling works about the centre and is at least 1
    // here, so it can only grow.
    if (r.x > 0 || r.y > 0 || r.x + r.w < kCanvasWidth || r.y + r.h < box.canvasHeight) return false;
    if (auto* fill = o.Get<Fill>(); fill && fill->color.a == 255 && fill->cornerRadius <= 0) return true;
    if (auto* img = o.Get<Image>(); img && img->Get() && img->fit == ImageFit::Stretch && img->tint.a == 255) {
        // This may decode the picture, so it comes after the cheap tests. It is no extra work for
        // a screen that covers, which is drawn next from the same entry.
        ImageEntry* e = ImageFor(img->Get());
        return e->source && e->opaque;
    }
    return false;
}

void Renderer::DrawObject(Object& o, Vec2 origin, Vec2 unit, const Clip& clip) {
    if (!o.IsShown()) return;
    // The same geometry as Object::WorldRect, worked out once per object from the parent's space.
    const Rect& lr = o.rect;
    // `unit` is the parent's accumulated scale, and the object's own scale works about its centre.
    // With x 100, w 200, scale 0.5 and unit 1 from origin 0, the width becomes 100 and the left
    // edge 100 + 50 = 150, so the centre stays at 200.
    float baseW = lr.w * unit.x, baseH = lr.h * unit.y;
    float w = baseW * o.scale.x, h = baseH * o.scale.y;
    Rect world{origin.x + lr.x * unit.x + (baseW - w) / 2, origin.y + lr.y * unit.y + (baseH - h) / 2, w, h};
    Rect out = box.ToOutput(world);
    SDL_Rect snapped = Snap(out);
    bool onScreen = snapped.w > 0 && snapped.h > 0 && Overlaps(snapped, clip.rect);

    ScrollView* scroll = nullptr;
    // An object outside the clip is still looked through when it has children: they may reach
    // beyond its rectangle, and a scroll view among its components changes their origin and clip.
    if (onScreen || !o.Children().empty()) {
        const Fill* fill = nullptr;
        for (auto& c : o.Components()) {
            Component* comp = c.get();
            // Only the first fill and the first scroll view of an object count.
            if (!fill) fill = dynamic_cast<const Fill*>(comp);
            if (!scroll) scroll = dynamic_cast<ScrollView*>(comp);
        }
        if (onScreen) {
            // The fill goes first, then pictures, bars and sliders in component order, and texts
            // in a pass of their own, so a text lies on top wherever it stands among the
            // components.
            if (fill) DrawFill(out, Shape(fill->color), fill->cornerRadius * box.scale);
            for (auto& c : o.Components()) {
                Component* comp = c.get();
                if (auto* img = dynamic_cast<const Image*>(comp))
                    DrawImage(*img, out);
                else if (auto* bar = dynamic_cast<const ProgressBar*>(comp))
                    DrawProgressBar(*bar, out);
                else if (auto* slider = dynamic_cast<const Slider*>(comp))
                    DrawSlider(*slider, out);
            }
            for (auto& c : o.Components())
                if (auto* text = dynamic_cast<const Text*>(c.get())) DrawText(*text, out);
        }
    }
    if (o.Children().empty()) return;

    Vec2 childUnit{unit.x * o.scale.x, unit.y * o.scale.y};
    Vec2 childOrigin{world.x, world.y};
    Clip childClip = clip;
    if (scroll) {
        // Content moves against the offset, measured in the children's scale: an offset of 100 at
        // a unit of 0.5 shifts it by 50 canvas units.
        childOrigin.x -= scroll->offset.x * childUnit.x;
        childOrigin.y -= scroll->offset.y * childUnit.y;
        // Intersected with the clip received, so a scroll view inside another cannot draw outside
        // the outer one. The early return leaves SDL's clip unchanged and has nothing to restore.
        SDL_Rect inter;
        if (!SDL_IntersectRect(&clip.rect, &snapped, &inter)) return;  // nothing of the content shows
        childClip.rect = inter;
        SDL_RenderSetClipRect(sdl, &childClip.rect);
    }
    for (auto& child : o.Children()) DrawObject(*child, childOrigin, childUnit, childClip);
    if (scroll) {
        if (scroll->vertical && scroll->indicator) {
            const Rect content = scroll->ContentBounds();
            const float viewH = o.rect.h;
            // Less than one unit of overflow counts as fitting. For a view of 400 and content of
            // 1600 the bar is 400 × 400 / 1600 = 100 long and travels 300; an offset of 600 out of
            // 1200 puts it at 150. The 48 keeps it visible beside very long content, and the clamp
            // holds it in the view when the offset runs past an end.
            if (content.h > viewH + 1 && viewH > 0) {
                const float length = std::max(48.0f, viewH * viewH / content.h);
                const float travel = viewH - length;
                const float span = content.h - viewH;
                const float at = span > 0 ? (scroll->offset.y - content.y) / span : 0;
                const float bar = 8;
                Rect r{world.x + world.w - bar - 6 * unit.x, world.y + std::clamp(at, 0.0f, 1.0f) * travel * unit.y, bar * unit.x,
                       length * unit.y};
                DrawFill(box.ToOutput(r), Shape(scroll->indicatorColor), bar / 2 * unit.x * box.scale);
            }
        }
        // Siblings drawn next need the caller's clip, not this view's.
        SDL_RenderSetClipRect(sdl, &clip.rect);
    }
}

// A white disc of radius `r` in output pixels, coloured at each use by the texture's colour and
// alpha modulation, so one texture serves every colour. Null when it cannot be made.
SDL_Texture* Renderer::CircleTexture(int r) {
    auto it = circles.find(r);
    if (it != circles.end()) return it->second;
    // Radii follow the window's scale, so resizing keeps adding new ones. Clearing destroys discs
    // handed out before, so a caller uses its disc before asking for another.
    if (circles.size() > 64) {
        for (auto& [k, t] : circles) SDL_DestroyTexture(t);
        circles.clear();
    }
    int size = 2 * r;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, kSurfaceFormat);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    auto* px = static_cast<uint32_t*>(s->pixels);
    // In pixels rather than bytes, as `px` steps by whole pixels.
    const int pitch = s->pitch / 4;
    const float rr = static_cast<float>(r);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Coverage from the distance of the pixel centre to the edge: a one-pixel soft rim.
            float dx = static_cast<float>(x) + 0.5f - rr, dy = static_cast<float>(y) + 0.5f - rr;
            // For a radius of 10, a pixel centre 9.5 or less from the middle is fully covered, one
            // at 10 gets half (alpha 128) and one from 10.5 on gets none.
            float cover = std::clamp(rr - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            auto a = static_cast<uint32_t>(std::lround(cover * 255));
            // Transparent pixels are white as well, so the modulation gives the exact colour along
            // the rim without a dark edge.
            px[static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x)] = (a << 24) | 0x00FFFFFFu;
        }
    }
    SDL_UnlockSurface(s);
    SDL_Texture* t = SDL_CreateTextureFromSurface(sdl, s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    circles[r] = t;
    return t;
}

// `x1` and `y1` are exclusive, and everything is in output pixels.
void Renderer::DrawRoundedRect(int x0, int y0, int x1, int y1, int r, Color c) {
    if (x1 <= x0 || y1 <= y0 || c.a == 0) return;
    // The radius is held to half the shorter side: a 100 by 20 rectangle asked for 50 gets 10 and
    // becomes a pill.
    r = std::min({r, (x1 - x0) / 2, (y1 - y0) / 2});
    SDL_SetRenderDrawBlendMode(sdl, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, c.a);
    SDL_Texture* disc = r > 0 ? CircleTexture(r) : nullptr;
    // A radius of zero, or a disc that could not be made, gives square corners.
    if (!disc) {
        SDL_Rect all{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderFillRect(sdl, &all);
        return;
    }
    // Bands that do not overlap, so a translucent fill is even everywhere.
    SDL_Rect bands[3] = {{x0 + r, y0, x1 - x0 - 2 * r, r},
                         {x0, y0 + r, x1 - x0, y1 - y0 - 2 * r},
                         {x0 + r, y1 - r, x1 - x0 - 2 * r, r}};
    // In a pill the radius takes up half the height, so the middle band may be empty and is
    // skipped.
    for (auto& b : bands)
        if (b.w > 0 && b.h > 0) SDL_RenderFillRect(sdl, &b);
    // The disc is shared, and modulation stays on a texture, so both values are set before each
    // use.
    SDL_SetTextureColorMod(disc, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(disc, c.a);
    // Quarters of the disc, copied pixel for pixel into the corners that the bands leave free.
    SDL_Rect src[4] = {{0, 0, r, r}, {r, 0, r, r}, {0, r, r, r}, {r, r, r, r}};
    SDL_Rect dst[4] = {{x0, y0, r, r}, {x1 - r, y0, r, r}, {x0, y1 - r, r, r}, {x1 - r, y1 - r, r, r}};
    for (int i = 0; i < 4; ++i) SDL_RenderCopy(sdl, disc, &src[i], &dst[i]);
}

void Renderer::DrawFill(const Rect& out, Color c, float radius) {
    SDL_Rect s = Snap(out);
    DrawRoundedRect(s.x, s.y, s.x + s.w, s.y + s.h, Round(radius), c);
}

void Renderer::DrawCircle(float cx, float cy, float radius, Color c) {
    int r = Round(radius);
    if (r <= 0 || c.a == 0) return;
    SDL_Texture* disc = CircleTexture(r);
    if (!disc) return;
    SDL_SetTextureColorMod(disc, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(disc, c.a);
    // The target is as large as the disc's texture, so the soft rim is not scaled.
    SDL_Rect dst{Round(cx) - r, Round(cy) - r, 2 * r, 2 * r};
    SDL_RenderCopy(sdl, disc, nullptr, &dst);
}

// The result has to refer to a string inside the asset, not a temporary: ImageFor keeps its
// address and compares it to notice a change of rendering. A dark file wins at any scale, ahead of
// the smaller renderings.
const std::string& Renderer::FileFor(ImageRef ref) const {
    if (darkNow && !ref->darkFile.empty()) return ref->darkFile;
    // Art with smaller renderings (the splash, the logo) is drawn at its own size in canvas
    // units, so at box.scale of its width: the smallest rendering at least that wide is decoded.
    // A little slack lets a window a few pixels larger than half the canvas use the half one.
    constexpr float kSlack = 1.04f;
    // With the slack, the quarter rendering serves up to a scale of 0.26, the half one up to 0.52
    // and the full file above that.
    if (!ref->quarterFile.empty() && box.scale <= 0.25f * kSlack) return ref->quarterFile;
    if (!ref->halfFile.empty() && box.scale <= 0.5f * kSlack) return ref->halfFile;
    return ref->file;
}

// Gives back an entry in every case, even after a failure; callers test `source`.
Renderer::ImageEntry* Renderer::ImageFor(ImageRef ref) {
    auto it = images.find(ref);
    const std::string& file = FileFor(ref);
    if (it != images.end() && it->second.file != &file) {
        // The window grew or shrank past one of the art's renderings.
        Release(it->second);
        images.erase(it);
        it = images.end();
    }
    if (it == images.end()) {
        ImageEntry e;
        e.file = &file;
        std::string why;
        // Larger pictures are scaled down once, on decoding.
        if (SDL_Surface* loaded = LoadPicture(file, assetsDir, kMaxImageSide, why)) {
            // Read before the conversion: afterwards the surface has an alpha channel in any case,
            // and only a scan of its pixels could tell.
            const bool noAlpha = !loaded->format->Amask && !SDL_HasColorKey(loaded);
            // The uncompressed start-up art is already in the drawing format.
            SDL_Surface* s = loaded->format->format == kSurfaceFormat ? loaded : ToSurfaceFormat(loaded);
            // When no conversion was needed the entry takes over the loaded surface itself, so it
            // is freed only if a second one was made.
            if (s != loaded) SDL_FreeSurface(loaded);
            if (s) {
                e.source = s;
                e.w = s->w;
                e.h = s->h;
                e.opaque = noAlpha || IsOpaque(s);
            } else {
                why = std::string("cannot be converted (") + SDL_GetError() + ")";
            }
        }
        // Only a missing file is worth waiting for. One that is there but cannot be decoded falls
        // through and is remembered as failed.
        if (!e.source && ref->mayArriveLater && why == kFileMissing) {
            // Not there yet (the page is still fetching it): drawn as nothing, tried again at the
            // next draw.
            pending = ImageEntry{};
            return &pending;
        }
        // The failed entry is stored too, so a picture that stays on screen is logged and tried
        // once, not at every draw.
        if (!e.source && log) log->Error("Cannot decode image " + ref->path + ": " + Printable(file) + " " + why);
        it = images.emplace(ref, e).first;
    }
    it->second.lastUsed = drawCount;
    return &it->second;
}

namespace {
// Images drawn at more sizes than this (a zooming viewer) are scaled on every draw instead.
constexpr int kMaxSizedCopies = 8;

struct Pieces {
    SDL_Rect src[9], dst[9];
    int count = 0;
};

// The nine pieces of a nine-slice, in whole pixels, laid out in a `dst` rect.
Pieces SlicePieces(const SDL_Rect& dst, int srcW, int srcH, float border, float scale) {
    NineSliceGrid g = NineSlice(Rect{static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.w),
                                     static_cast<float>(dst.h)},
                                static_cast<float>(srcW), static_cast<float>(srcH), border, scale);
    int dx[4], dy[4], sx[4], sy[4];
    // Four lines bound three columns or rows. Rounding the lines rather than the pieces' sizes
    // lets neighbouring pieces share an edge, with no gap and no overlap.
    for (int i = 0; i < 4; ++i) {
        dx[i] = Round(g.dstX[i]), dy[i] = Round(g.dstY[i]);
        sx[i] = Round(g.srcX[i]), sy[i] = Round(g.srcY[i]);
    }
    Pieces p;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            SDL_Rect s{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            SDL_Rect d{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            // Two lines may round to the same pixel, so there can be fewer than nine pieces, and
            // `count` says how many.
            if (s.w > 0 && s.h > 0 && d.w > 0 && d.h > 0) {
                p.src[p.count] = s;
                p.dst[p.count] = d;
                ++p.count;
            }
        }
    }
    return p;
}
}  // namespace

// A copy scaled smoothly to the exact target size, made once and reused while that size is drawn.
// Null when it cannot be made, and the caller then lets the renderer do the scaling.
SDL_Texture* Renderer::SizedCopy(ImageRef ref, ImageEntry& e, const Image& image, const SDL_Rect& dst) {
    const float sliceScale = image.sliceScale * box.scale;
    // The key holds the size but not the place or the tint: neither changes the copy's pixels,
    // since tint is applied when it is drawn.
    std::string key = std::to_string(reinterpret_cast<uintptr_t>(ref)) + ',' + std::to_string(int(image.fit)) + ',' +
                      std::to_string(dst.w) + ',' + std::to_string(dst.h);
    // Rounded to hundredths and thousandths, so a tiny difference in the floats does not make
    // another copy.
    if (image.fit == ImageFit::NineSlice)
        key += ',' + std::to_string(Round(image.sliceBorder * 100)) + ',' + std::to_string(Round(sliceScale * 1000));
    // In a window's very first frame (the splash, in a window about half the canvas's size) an image
    // within a few pixels in a hundred of its own size is copied as it is, stretched by the
    // renderer: a smooth rescale of half a million pixels would cost that frame more than it
    // shows. Later frames make the smooth copy.
    const auto near = [](int drawn, int own) { return std::abs(drawn - own) * 50 <= own; };
    const bool exact = dst.w == e.w && dst.h == e.h;
    const bool firstFrameNear = quickFirstFrame && !exact && drawCount == 1 && near(dst.w, e.w) && near(dst.h, e.h);
    // A key of its own, or the next frames would find this rough copy in place of the smooth one.
    if (firstFrameNear) key += ",first";
    auto it = sized.find(key);
    if (it != sized.end()) {
        it->second.lastUsed = drawCount;
        return it->second.texture;
    }
    // A nine-slice is built even at the picture's own size, because its borders may be drawn at
    // another scale.
    if (image.fit != ImageFit::NineSlice && (exact || firstFrameNear)) {
        // Drawn at its own size: the decoded image itself.
        SDL_Texture* t = SDL_CreateTextureFromSurface(sdl, e.source);
        if (!t) return nullptr;
        SDL_SetTextureBlendMode(t, e.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        ++e.sizesMade;
        sized[key] = {t, drawCount};
        return t;
    }
    SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, dst.w, dst.h, 32, kSurfaceFormat);
    if (!copy) return nullptr;
    bool ok = true;
    if (image.fit == ImageFit::NineSlice) {
        // Pixels that no piece covers have to stay transparent.
        SDL_FillRect(copy, nullptr, 0);
        Pieces p = SlicePieces(SDL_Rect{0, 0, dst.w, dst.h}, e.w, e.h, image.sliceBorder, sliceScale);
        // SDL's linear stretch works only between 32-bit surfaces of the same format, which is why
        // pictures are kept in kSurfaceFormat. It writes the pixels, alpha included, without
        // blending.
        for (int i = 0; i < p.count && ok; ++i) ok = SDL_SoftStretchLinear(e.source, &p.src[i], copy, &p.dst[i]) == 0;
    } else {
        ok = SDL_SoftStretchLinear(e.source, nullptr, copy, nullptr) == 0;
    }
    SDL_Texture* t = ok ? SDL_CreateTextureFromSurface(sdl, copy) : nullptr;
    SDL_FreeSurface(copy);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, e.opaque && image.fit != ImageFit::NineSlice ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    ++e.sizesMade;
    sized[key] = {t, drawCount};
    return t;
}

// The way for pictures drawn at many sizes, or when a copy could not be made: one full-size
// texture, created at first need and owned by the entry, which the renderer scales at each draw.
void Renderer::DrawScaled(ImageEntry& e, const Image& image, const SDL_Rect& dst) {
    if (!e.texture) {
        e.texture = SDL_CreateTextureFromSurface(sdl, e.source);
        if (!e.texture) return;
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    }
    SDL_SetTextureColorMod(e.texture, image.tint.r, image.tint.g, image.tint.b);
    SDL_SetTextureAlphaMod(e.texture, image.tint.a);
    if (image.fit != ImageFit::NineSlice) {
        SDL_RenderCopy(sdl, e.texture, nullptr, &dst);
        return;
    }
    // Laid out at the target's place in the output, while SizedCopy lays its pieces out from 0,0
    // inside the copy.
    Pieces p = SlicePieces(dst, e.w, e.h, image.sliceBorder, image.sliceScale * box.scale);
    for (int i = 0; i < p.count; ++i) SDL_RenderCopy(sdl, e.texture, &p.src[i], &p.dst[i]);
}

void Renderer::DrawImage(const Image& image, const Rect& out) {
    ImageRef ref = image.Get();
    // Tested before ImageFor, so a fully transparent picture is not decoded.
    if (!ref || image.tint.a == 0) return;
    ImageEntry* e = ImageFor(ref);
    if (!e->source || e->w <= 0 || e->h <= 0) return;
    SDL_Rect d;
    if (image.fit == ImageFit::Contain) {
        // The smaller ratio fits both ways: a 200 by 100 picture in a 300 by 300 box gets 1.5, so
        // 300 by 150 with 75 free above and below.
        float k = std::min(out.w / static_cast<float>(e->w), out.h / static_cast<float>(e->h));
        float w = static_cast<float>(e->w) * k, h = static_cast<float>(e->h) * k;
        d = Snap({out.x + (out.w - w) / 2, out.y + (out.h - h) / 2, w, h});
    } else {
        d = Snap(out);
    }
    if (d.w <= 0 || d.h <= 0) return;
    // `sizesMade` counts copies ever made and does not fall when they are swept, so a picture that
    // has reached the limit is scaled by the renderer for as long as its entry lives.
    SDL_Texture* t = e->sizesMade < kMaxSizedCopies ? SizedCopy(ref, *e, image, d) : nullptr;
    if (!t) {
        DrawScaled(*e, image, d);
        return;
    }
    // Components with different tints may share this copy, so the tint is set each time.
    SDL_SetTextureColorMod(t, image.tint.r, image.tint.g, image.tint.b);
    SDL_SetTextureAlphaMod(t, image.tint.a);
    SDL_RenderCopy(sdl, t, nullptr, &d);
}

// The finished block of lines as one texture, kept under everything that shapes its pixels: text,
// sizes, box, style and colour. The place is not in the key, so a text that only moves is not laid
// out again.
Renderer::TextEntry* Renderer::TextFor(const Text& text, const Rect& out) {
    const int maxPx = std::max(1, Round(text.fontSize * textScale * box.scale));
    // The floor grows with the user's text scale only if `minScales` says so, and does not exceed
    // the full size. With a minimum of 30, a size of 40, a text scale of 1.5 and a box scale of
    // 0.5, it is 23 with `minScales` and 15 without; the full size is 30.
    const int minPx =
        std::max(1, Round(std::min(text.minFontSize * (text.minScales ? textScale : 1.0f), text.fontSize * textScale) *
                          box.scale));
    // A word too long for the line may go down to the smallest size at 100% rather than be cut.
    const int wordFloorPx = std::min(minPx, std::max(1, Round(std::min(text.minFontSize, text.fontSize) * box.scale)));
    const int boxW = Round(out.w), boxH = Round(out.h);
    const Color c = darkNow ? MapColour(dark.texts, text.color) : text.color;
    std::string key;
    key.reserve(text.Get().size() + 48);
    key += text.Get();
    // Keeps the text apart from the numbers, so digits at its end cannot run into them.
    key += '\x1f';
    for (int v : {maxPx, minPx, wordFloorPx, boxW, boxH, int(text.bold), int(text.wrap), int(text.align), int(c.r), int(c.g),
                  int(c.b), int(c.a)}) {
        key += std::to_string(v);
        key += ',';
    }
    auto it = texts.find(key);
    if (it != texts.end()) {
        it->second.lastUsed = drawCount;
        return &it->second;
    }

    TextEntry e;
    e.lastUsed = drawCount;
    TextLayout layout = LayoutText(text.Get(), static_cast<float>(boxW), static_cast<float>(boxH), maxPx, minPx,
                                   text.wrap, fonts.Metrics(text.bold), wordFloorPx);
    // Fetched after the layout, because measuring opens fonts through At as well and may close one
    // fetched earlier.
    TTF_Font* font = fonts.At(layout.pixelSize, text.bold);
    int blockW = static_cast<int>(std::ceil(layout.Width()));
    int lineH = static_cast<int>(std::lround(layout.lineHeight));
    int blockH = lineH * static_cast<int>(layout.lines.size());
    // Without a font or any extent the entry is stored with no texture, so the layout is not
    // repeated at every draw.
    if (font && blockW > 0 && blockH > 0) {
        SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, blockW, blockH, 32, kSurfaceFormat);
        if (block) {
            SDL_FillRect(block, nullptr, 0);
            SDL_Color fg{c.r, c.g, c.b, c.a};
            int y = 0;
            for (const TextLine& line : layout.lines) {
                if (!line.text.empty()) {
                    if (SDL_Surface* ls = TTF_RenderUTF8_Blended(font, line.text.c_str(), fg)) {
                        int x = 0;
                        if (text.align == TextAlign::Centre) x = (blockW - ls->w) / 2;
                        if (text.align == TextAlign::Right) x = blockW - ls->w;
                        // Copied, not blended: lines do not overlap and the block starts transparent.
                        SDL_SetSurfaceBlendMode(ls, SDL_BLENDMODE_NONE);
                        SDL_Rect d{x, y, ls->w, ls->h};
                        SDL_BlitSurface(ls, nullptr, block, &d);
                        SDL_FreeSurface(ls);
                    }
                }
                // An empty line draws nothing but still takes its height.
                y += lineH;
            }
            e.texture = SDL_CreateTextureFromSurface(sdl, block);
            e.w = blockW;
            e.h = blockH;
            SDL_FreeSurface(block);
            if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        }
    }
    return &texts.emplace(std::move(key), e).first->second;
}

void Renderer::DrawText(const Text& text, const Rect& out) {
    // The text's own alpha is enough here, as MapColour leaves alpha unchanged.
    if (text.IsEmpty() || text.color.a == 0) return;
    TextEntry* e = TextFor(text, out);
    if (!e->texture) return;
    float x = out.x, y = out.y;
    // TextFor aligns the lines within the block, and this aligns the block within the box; both
    // are needed. In a box of 300 with a block of 200, a centred line of 120 starts at 50 + 40 =
    // 90, which is (300 - 120) / 2.
    if (text.align == TextAlign::Centre) x += (out.w - static_cast<float>(e->w)) / 2;
    if (text.align == TextAlign::Right) x += out.w - static_cast<float>(e->w);
    if (text.verticalAlign == VerticalAlign::Middle) y += (out.h - static_cast<float>(e->h)) / 2;
    if (text.verticalAlign == VerticalAlign::Bottom) y += out.h - static_cast<float>(e->h);
    // Copied at the block's own size, since stretching would blur the letters.
    SDL_Rect d{Round(x), Round(y), e->w, e->h};
    SDL_RenderCopy(sdl, e->texture, nullptr, &d);
}

void Renderer::DrawProgressBar(const ProgressBar& bar, const Rect& out) {
    SDL_Rect s = Snap(out);
    int r = s.h / 2;
    DrawRoundedRect(s.x, s.y, s.x + s.w, s.y + s.h, r, Shape(bar.trackColor));
    if (bar.Value() <= 0) return;
    int fill = Round(bar.Value() * static_cast<float>(s.w));
    // A bar of 400 by 20 at one per cent would be 4 wide and is raised to 20. The inner minimum
    // keeps the clamp's lower bound from passing the upper one when a bar is narrower than it is
    // high.
    fill = std::clamp(fill, std::min(s.h, s.w), s.w);  // never thinner than its own round ends
    DrawRoundedRect(s.x, s.y, s.x + fill, s.y + s.h, r, Shape(bar.fillColor));
}

void Renderer::DrawSlider(const Slider& slider, const Rect& out) {
    SliderGeometry g = SliderLayout(out);
    float knobX = g.trackLeft + (g.trackRight - g.trackLeft) * slider.Value();
    int th = std::max(2, Round(g.trackHeight));
    int top = Round(g.centreY - static_cast<float>(th) / 2);
    // The track runs half its thickness past both ends, so its round ends are centred on the
    // knob's two extreme positions.
    int left = Round(g.trackLeft - static_cast<float>(th) / 2), right = Round(g.trackRight + static_cast<float>(th) / 2);
    DrawRoundedRect(left, top, right, top + th, th / 2, Shape(slider.trackColor));
    // At the lowest value the fill keeps the width of one round end.
    DrawRoundedRect(left, top, std::max(left + th, Round(knobX)), top + th, th / 2, Shape(slider.fillColor));
    // The rim is what shows of the larger disc around the smaller one: a knob radius of 50 gives a
    // rim of 6 and an inner disc of 44.
    float ring = std::max(2.0f, g.knobRadius * 0.12f);
    DrawCircle(knobX, g.centreY, g.knobRadius, Shape(slider.fillColor));
    DrawCircle(knobX, g.centreY, g.knobRadius - ring, Shape(slider.knobColor));
}

// Release does not clear the pointers, so the entry has to be erased or its map cleared right
// after.
void Renderer::Release(ImageEntry& e) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.source) SDL_FreeSurface(e.source);
}
void Renderer::Release(SizedImage& e) {
    if (e.texture) SDL_DestroyTexture(e.texture);
}
void Renderer::Release(TextEntry& e) {
    if (e.texture) SDL_DestroyTexture(e.texture);
}

template <class Cache>
void Renderer::SweepCache(Cache& cache) {
    for (auto it = cache.begin(); it != cache.end();) {
        // An entry last drawn in draw 10 survives the sweeps of draws 11 to 13 and goes at the end
        // of draw 14.
        if (it->second.lastUsed + kKeepDraws < drawCount) {
            Release(it->second);
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}

// Discs are left out; CircleTexture limits their number itself.
void Renderer::Sweep() {
    SweepCache(sized);
    SweepCache(images);
    SweepCache(texts);
}

// ---- offscreen ----

OffscreenCanvas::OffscreenCanvas(const std::string& dir, Log* l, Color bg, ColourScheme darkScheme)
    : assetsDir(dir), log(l), background(bg), dark(std::move(darkScheme)) {
    // The result is not looked at here: Render opens again if there is no surface, and gives null
    // if there is no renderer.
    Open(static_cast<int>(kCanvasHeight));
}

bool OffscreenCanvas::Open(int height) {
    // The order matters: the Renderer destroys its textures through the SDL renderer, which in
    // turn draws into the surface.
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
    // Cleared at once, because the returns below would otherwise leave the destructor with
    // pointers already freed.
    sdl = nullptr;
    surface = nullptr;
    if (!InitDrawing(log)) return false;
    surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kCanvasWidth), height, 32, kSurfaceFormat);
    if (!surface) return false;
    sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) {
        if (log) log->Error(std::string("Cannot start the software renderer: ") + SDL_GetError());
        return false;
    }
    renderer = std::make_unique<Renderer>(sdl, assetsDir, log, background, dark);
    return true;
}

OffscreenCanvas::~OffscreenCanvas() {
    // Reset by hand: left to the member's own destruction, it would go after the SDL renderer its
    // textures belong to.
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
}

// The surface stays the canvas's own and is good until a draw at another height, or the canvas's
// end. A change of height opens everything anew and so drops the caches.
SDL_Surface* OffscreenCanvas::Render(Object& root) {
    const World* world = root.GetWorld();
    const int height = static_cast<int>(std::lround(world ? world->GetDisplay().height : kCanvasHeight));
    if ((!surface || surface->h != height) && !Open(height)) return nullptr;
    if (!renderer) return nullptr;
    renderer->Draw(root);
    // SDL may hold drawing commands in a batch; they have to be carried out before the surface's
    // pixels are read.
    SDL_RenderFlush(sdl);
    return surface;
}

bool OffscreenCanvas::SavePng(const std::string& file) const {
    const ImageLibrary& images = ImageLibrary::Get();
    if (!images.failure.empty()) {
        // Put where SDL keeps its own errors, so LastError explains this failure too. The "%s"
        // keeps a percent sign in the text from being taken as a format.
        SDL_SetError("%s", images.failure.c_str());
        return false;
    }
    return surface && images.savePng(surface, file.c_str()) == 0;
}

void InstallFontMeasure(const std::string& assetsDir) {
    static bool installed = false;
    // Only the first call counts: a later one with another folder changes nothing.
    if (installed) return;
    installed = true;
    // One set of fonts for both measures, opened at the first measure, for the process's life.
    auto measureFonts = [assetsDir]() -> Fonts* {
        static Fonts* fonts = InitDrawing(nullptr) ? new Fonts(assetsDir, nullptr) : nullptr;
        return fonts;
    };
    InstallTextMeasure([measureFonts](const Text& t, float width, float scale) -> float {
        Fonts* fonts = measureFonts();
        const int px = std::max(1, Round(t.fontSize * scale));
        // Without a font the height is taken as one line at 1.36 times the pixel size.
        if (!fonts || !fonts->At(px, t.bold)) return static_cast<float>(px) * 1.36f;
        // Layouts are worked out again on every change of the screen's shape and on their first
        // frames, mostly for the same texts at the same widths: shaping each once is enough.
        static std::unordered_map<std::string, float> heights;
        // The key holds what can change the height, and so leaves out colour and alignment.
        std::string key = t.Get();
        key += '\x1f';
        key += std::to_string(px) + ',' + std::to_string(width) + ',' + std::to_string(t.minFontSize) + ',' +
               char('0' + t.bold) + char('0' + t.wrap);
        if (auto it = heights.find(key); it != heights.end()) return it->second;
        // Emptied whole rather than entry by entry; texts still in use are simply measured again.
        if (heights.size() > 8192) heights.clear();
        // As the renderer lays it out: a word too long for the line makes the text smaller.
        const int wordFloorPx = std::min(px, std::max(1, Round(std::min(t.minFontSize, t.fontSize))));
        // Both size limits are `px` and the height is practically endless, so the text is not
        // shrunk to fit a box: the answer is the height it needs at its full size, apart from an
        // overlong word.
        TextLayout l = LayoutText(t.Get(), width, 1e9f, px, px, t.wrap, fonts->Metrics(t.bold), wordFloorPx);
        heights.emplace(std::move(key), l.Height());
        return l.Height();
    });
    InstallTextWidthMeasure([measureFonts](const Text& t, float scale) -> float {
        Fonts* fonts = measureFonts();
        const int px = std::max(1, Round(t.fontSize * scale));
        // An estimate by bytes, not letters: 10 bytes at 20 pixels give 104.
        if (!fonts || !fonts->At(px, t.bold)) return static_cast<float>(t.Get().size()) * static_cast<float>(px) * 0.52f;
        // Laid out without wrapping in a practically endless box, which gives the width the text
        // would like to have.
        return LayoutText(t.Get(), 1e9f, 1e9f, px, px, false, fonts->Metrics(t.bold)).Width();
    });
}

std::string LastError() { return SDL_GetError(); }

}  // namespace fovea::sdl
