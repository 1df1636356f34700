#include "platform/sdl/layout.h"

#include <algorithm>
#include <cmath>

namespace fovea::sdl {

Letterbox Letterbox::Fit(int w, int h, float canvasHeight) {
    Letterbox lb;
    lb.outputWidth = std::max(1, w);
    lb.outputHeight = std::max(1, h);
    lb.canvasHeight = std::max(1.0f, canvasHeight);
    lb.scale = std::min(static_cast<float>(lb.outputWidth) / kCanvasWidth,
                        static_cast<float>(lb.outputHeight) / lb.canvasHeight);
    // Whole-pixel margins keep the canvas edges sharp.
    lb.offsetX = std::floor((static_cast<float>(lb.outputWidth) - kCanvasWidth * lb.scale) / 2);
    lb.offsetY = std::floor((static_cast<float>(lb.outputHeight) - lb.canvasHeight * lb.scale) / 2);
    return lb;
}

Vec2 Letterbox::ToCanvas(Vec2 p) const { return {(p.x - offsetX) / scale, (p.y - offsetY) / scale}; }

Vec2 Letterbox::ToOutput(Vec2 p) const { return {offsetX + p.x * scale, offsetY + p.y * scale}; }

Rect Letterbox::ToOutput(const Rect& r) const {
    return {offsetX + r.x * scale, offsetY + r.y * scale, r.w * scale, r.h * scale};
}

Vec2 Letterbox::WindowToCanvas(Vec2 p, int windowW, int windowH) const {
    float rx = windowW > 0 ? static_cast<float>(outputWidth) / static_cast<float>(windowW) : 1;
    float ry = windowH > 0 ? static_cast<float>(outputHeight) / static_cast<float>(windowH) : 1;
    return ToCanvas({p.x * rx, p.y * ry});
}

NineSliceGrid NineSlice(const Rect& dst, float srcW, float srcH, float border, float scale) {
    NineSliceGrid g{};
    float bx = std::clamp(border, 0.0f, srcW / 2);
    float by = std::clamp(border, 0.0f, srcH / 2);
    float dx = bx * scale, dy = by * scale;
    // A button narrower than its two corners: the corners shrink alike and the middle vanishes.
    if (2 * dx > dst.w) dx = dst.w / 2;
    if (2 * dy > dst.h) dy = dst.h / 2;
    g.srcX[0] = 0, g.srcX[1] = bx, g.srcX[2] = srcW - bx, g.srcX[3] = srcW;
    g.srcY[0] = 0, g.srcY[1] = by, g.srcY[2] = srcH - by, g.srcY[3] = srcH;
    g.dstX[0] = dst.x, g.dstX[1] = dst.x + dx, g.dstX[2] = dst.x + dst.w - dx, g.dstX[3] = dst.x + dst.w;
    g.dstY[0] = dst.y, g.dstY[1] = dst.y + dy, g.dstY[2] = dst.y + dst.h - dy, g.dstY[3] = dst.y + dst.h;
    return g;
}

SliderGeometry SliderLayout(const Rect& r) {
    SliderGeometry s{};
    // The knob is as tall as the control, so the whole control is its touch target.
    s.knobRadius = std::max(1.0f, std::min(r.h / 2, r.w / 4));
    s.trackHeight = std::max(2.0f, s.knobRadius * 0.4f);
    s.trackLeft = r.x + s.knobRadius;
    s.trackRight = r.x + r.w - s.knobRadius;
    s.centreY = r.y + r.h / 2;
    return s;
}

float SliderValueAt(const Rect& r, float x) {
    SliderGeometry s = SliderLayout(r);
    float span = s.trackRight - s.trackLeft;
    if (span <= 0) return 0;
    return std::clamp((x - s.trackLeft) / span, 0.0f, 1.0f);
}

float TextLayout::Width() const {
    float w = 0;
    for (auto& l : lines) w = std::max(w, l.width);
    return w;
}

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::vector<std::string_view> Paragraphs(std::string_view text) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        out.push_back(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return out;
}

std::vector<std::string_view> Words(std::string_view p) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < p.size()) {
        while (i < p.size() && IsSpace(p[i])) ++i;
        size_t start = i;
        while (i < p.size() && !IsSpace(p[i])) ++i;
        if (i > start) out.push_back(p.substr(start, i - start));
    }
    return out;
}
}  // namespace

namespace {
// Where a word may be broken: after a hyphen, an en or em dash, or a slash.
std::vector<size_t> BreaksIn(std::string_view w) {
    std::vector<size_t> at;
    for (size_t i = 0; i + 1 < w.size(); ++i) {
        if (w[i] == '-' || w[i] == '/') at.push_back(i + 1);
        if (i + 3 < w.size() && static_cast<unsigned char>(w[i]) == 0xE2 && static_cast<unsigned char>(w[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(w[i + 2]) == 0x93 || static_cast<unsigned char>(w[i + 2]) == 0x94))
            at.push_back(i + 3);
    }
    return at;
}

// The longest start of `w` that fits, whole UTF-8 characters, at least one character.
size_t FittingPrefix(std::string_view w, float maxWidth, int px, const TextMetrics& m) {
    size_t best = 0;
    for (size_t i = 1; i <= w.size(); ++i) {
        if (i < w.size() && (static_cast<unsigned char>(w[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (best > 0 && m.width(w.substr(0, i), px) > maxWidth) break;
        best = i;
    }
    return best;
}

// A word and its width as drawn.
struct Piece {
    std::string_view text;
    float width = 0;
};

// A word wider than the whole line, cut into pieces that fit: after a hyphen, dash or slash
// where one fits, else between letters (large text on a narrow screen). The pieces keep the
// word's letters in order.
std::vector<Piece> Pieces(std::string_view word, float maxWidth, int px, const TextMetrics& m, bool& splits) {
    std::vector<Piece> out;
    float width = m.width(word, px);
    while (word.size() > 1 && width > maxWidth) {
        size_t cut = 0;
        for (size_t at : BreaksIn(word))
            if (m.width(word.substr(0, at), px) <= maxWidth) cut = at;
        if (cut == 0) {
            cut = FittingPrefix(word, maxWidth, px, m);
            if (cut > 0 && cut < word.size()) splits = true;
        }
        if (cut == 0 || cut >= word.size()) break;
        out.push_back({word.substr(0, cut), m.width(word.substr(0, cut), px)});
        word = word.substr(cut);
        width = m.width(word, px);
    }
    out.push_back({word, width});
    return out;
}
}  // namespace

std::vector<TextLine> WrapWords(std::string_view text, float maxWidth, int px, const TextMetrics& m,
                                bool* splitsWord) {
    // A line's width is close to the sum of its words' and spaces' widths, off by a pixel or two
    // of rounding and kerning per join. Measuring each word once and the joined line only when
    // that sum is too close to the edge to tell gives the same lines as measuring every candidate
    // line, for a fraction of the shaping (long explanations are laid out before the first frame).
    const float space = m.width(" ", px);
    const float doubtPerJoin = std::max(2.0f, 0.1f * static_cast<float>(px));
    std::vector<TextLine> lines;
    bool splits = false;
    for (std::string_view para : Paragraphs(text)) {
        std::vector<Piece> words;
        for (std::string_view w : Words(para))
            for (const Piece& piece : Pieces(w, maxWidth, px, m, splits)) words.push_back(piece);
        if (words.empty()) {
            lines.push_back({});
            continue;
        }
        TextLine current;
        int joins = 0;  // joins added since current.width was last measured
        auto finish = [&] {
            if (joins > 0) current.width = m.width(current.text, px);
            lines.push_back(std::move(current));
            current = {};
            joins = 0;
        };
        for (const Piece& word : words) {
            if (current.text.empty()) {
                current = {std::string(word.text), word.width};
                continue;
            }
            const float estimate = current.width + space + word.width;
            const float doubt = doubtPerJoin * static_cast<float>(joins + 1);
            bool fits = estimate + doubt <= maxWidth;
            if (fits) {
                current.text += ' ';
                current.text += word.text;
                current.width = estimate;
                ++joins;
            } else if (estimate - doubt <= maxWidth) {
                std::string candidate = current.text + ' ' + std::string(word.text);
                const float w = m.width(candidate, px);
                if ((fits = w <= maxWidth)) {
                    current.text = std::move(candidate);
                    current.width = w;
                    joins = 0;
                }
            }
            if (!fits) {
                finish();
                current = {std::string(word.text), word.width};
            }
        }
        finish();
    }
    if (splitsWord) *splitsWord = splits;
    return lines;
}

namespace {
TextLayout LayoutAt(std::string_view text, float boxW, float boxH, int px, bool wrap, const TextMetrics& m) {
    TextLayout l;
    l.pixelSize = px;
    l.lineHeight = m.lineHeight(px);
    if (wrap) {
        l.lines = WrapWords(text, boxW, px, m, &l.splitsWord);
    } else {
        for (std::string_view para : Paragraphs(text)) {
            // One line per paragraph, its words joined by single spaces.
            std::string joined;
            for (std::string_view w : Words(para)) {
                if (!joined.empty()) joined += ' ';
                joined += w;
            }
            float w = joined.empty() ? 0 : m.width(joined, px);
            l.lines.push_back({std::move(joined), w});
        }
    }
    // Half a pixel of slack: sizes are measured in whole pixels.
    l.fits = l.Width() <= boxW + 0.5f && l.Height() <= boxH + 0.5f && !l.splitsWord;
    return l;
}
}  // namespace

TextLayout LayoutText(std::string_view text, float boxW, float boxH, int maxPx, int minPx, bool wrap,
                      const TextMetrics& m, int wordFloorPx) {
    maxPx = std::max(1, maxPx);
    minPx = std::clamp(minPx, 1, maxPx);
    TextLayout best = LayoutAt(text, boxW, boxH, maxPx, wrap, m);
    if (best.fits) return best;
    if (minPx < maxPx) {
        // Fitting only gets easier as the size drops: search for the largest size that fits.
        int lo = minPx, hi = maxPx - 1;
        TextLayout found;
        bool any = false;
        while (lo <= hi) {
            int mid = lo + (hi - lo + 1) / 2;
            TextLayout l = LayoutAt(text, boxW, boxH, mid, wrap, m);
            if (l.fits) {
                found = std::move(l);
                any = true;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        if (any) return found;
        best = LayoutAt(text, boxW, boxH, minPx, wrap, m);
    }
    // One word longer than the line (a 32-letter operation at 200%): the text gives up size
    // before the word is cut.
    for (int px = minPx - 1; best.splitsWord && wordFloorPx > 0 && px >= wordFloorPx; --px) {
        TextLayout l = LayoutAt(text, boxW, boxH, px, wrap, m);
        if (!l.splitsWord) return l;
    }
    return best;
}

}  // namespace fovea::sdl
