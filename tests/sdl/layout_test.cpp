#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdl/layout.h"
#include "platform/sdl/renderer.h"
#include "platform/world.h"

namespace fovea::sdl {
namespace {

// Every byte is half a pixel size wide: easy to reason about, and UTF-8 letters count double,
// which is harmless here.
TextMetrics FakeMetrics() {
    TextMetrics m;
    m.width = [](std::string_view s, int px) { return static_cast<float>(s.size()) * static_cast<float>(px) * 0.5f; };
    m.lineHeight = [](int px) { return static_cast<float>(px) * 1.25f; };
    return m;
}

std::vector<std::string> SplitWords(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::vector<std::string> WordsOf(const TextLayout& l) {
    std::vector<std::string> out;
    for (auto& line : l.lines)
        for (auto& w : SplitWords(line.text)) out.push_back(w);
    return out;
}

struct WrapCase {
    const char* text;
    float width, height;
    int maxPx, minPx;
};

// The letters of the text in order, without the spaces between them.
std::string Letters(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\n') out += c;
    return out;
}
std::string LettersOf(const TextLayout& l) {
    std::string out;
    for (auto& line : l.lines) out += Letters(line.text);
    return out;
}

TEST(TextLayout, CutsOnlyOverlongWordsAndPicksTheLargestSizeThatFits) {
    const WrapCase cases[] = {
        {"Which layer of the cornea regenerates?", 400, 200, 48, 28},
        {"Größe des Ödems bei naïver Keratitis", 300, 300, 60, 20},
        {"Photocoagulation", 150, 100, 48, 28},  // one word wider than the box even at the floor: cut
        {"Blepharophimosis–ptosis–epicanthus", 300, 300, 40, 20},  // cut after its dashes
        {"short", 1000, 100, 48, 28},
        {"a b c d e f g h i j k l m n o p q r s t u v w x y z", 120, 80, 48, 10},
        {"first paragraph\nsecond one here", 260, 400, 40, 20},
        // Cut at the largest size the word would have fitted the height in pieces: it shrinks
        // until it is whole on its line instead.
        {"Ophthalmology revision", 200, 400, 48, 20},
    };
    TextMetrics m = FakeMetrics();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayout l = LayoutText(c.text, c.width, c.height, c.maxPx, c.minPx, true, m);
        EXPECT_EQ(LettersOf(l), Letters(c.text));  // the same letters in the same order
        // Words that fit the line are never cut.
        for (const std::string& w : SplitWords(c.text))
            if (m.width(w, l.pixelSize) <= c.width) {
                const auto words = WordsOf(l);
                EXPECT_NE(std::find(words.begin(), words.end(), w), words.end()) << w << " was cut";
            }
        EXPECT_GE(l.pixelSize, c.minPx);
        EXPECT_LE(l.pixelSize, c.maxPx);
        if (l.fits) {
            // Laid out whole: every word without a dash or slash to break at is on one line.
            const auto words = WordsOf(l);
            for (const std::string& w : SplitWords(c.text))
                if (w.find_first_of("-/") == std::string::npos && w.find("\xE2\x80") == std::string::npos)
                    EXPECT_NE(std::find(words.begin(), words.end(), w), words.end()) << w << " was split";
            for (auto& line : l.lines) EXPECT_LE(line.width, c.width + 0.5f);
            EXPECT_LE(l.Height(), c.height + 0.5f);
            // One pixel larger no longer fits (unless this is already the largest allowed).
            if (l.pixelSize < c.maxPx) {
                EXPECT_FALSE(LayoutText(c.text, c.width, c.height, l.pixelSize + 1, l.pixelSize + 1, true, m).fits);
            }
        } else {
            EXPECT_EQ(l.pixelSize, c.minPx);  // gave up at the floor, still wrapped
        }
    }
}

TEST(TextLayout, ParagraphsKeepTheirLinesAndOverlongWordsBreakAtDashesThenLetters) {
    TextMetrics m = FakeMetrics();
    // 20 px: 10 px per byte; the box holds 12 bytes per line.
    const struct {
        const char* text;
        std::vector<std::string> lines;
        bool splitsWord;  // cut between letters, not after a dash
    } cases[] = {
        {"an extraordinarily long word\nend", {"an", "extraordinar", "ily long", "word", "end"}, true},
        {"a pseudo-exfoliation case", {"a pseudo-", "exfoliation", "case"}, false},
        {"the lymph–distichiasis one", {"the lymph–", "distichiasis", "one"}, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> texts;
        bool splits = !c.splitsWord;
        for (auto& l : WrapWords(c.text, 120, 20, m, &splits)) texts.push_back(l.text);
        EXPECT_EQ(texts, c.lines) << c.text;
        EXPECT_EQ(splits, c.splitsWord) << c.text;
    }
}

TEST(TextLayout, AWordTooLongForTheLineShrinksTheTextDownToItsFloorBeforeItIsCut) {
    TextMetrics m = FakeMetrics();
    // "Photocoagulation" is 16 bytes: whole on a 150 px line at 18 px or less.
    const struct {
        int wordFloorPx;
        int wantPx;
        bool wantSplit;
    } cases[] = {{0, 28, true}, {10, 18, false}, {18, 18, false}, {20, 28, true}};
    for (const auto& c : cases) {
        TextLayout l = LayoutText("Photocoagulation in one", 150, 400, 48, 28, true, m, c.wordFloorPx);
        EXPECT_EQ(l.pixelSize, c.wantPx) << "floor " << c.wordFloorPx;
        EXPECT_EQ(l.splitsWord, c.wantSplit) << "floor " << c.wordFloorPx;
        EXPECT_EQ(LettersOf(l), Letters("Photocoagulation in one"));
    }
}

TEST(TextLayout, WithoutWrappingTextShrinksToOneLine) {
    TextMetrics m = FakeMetrics();
    TextLayout l = LayoutText("Level 5", 140, 100, 60, 20, false, m);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_TRUE(l.fits);
    EXPECT_EQ(l.pixelSize, 40);  // 7 bytes × 20 px = 140
}

TEST(TextLayout, RealFontShrinksLongTextAndKeepsWordsWhole) {
    ASSERT_TRUE(InitDrawing(nullptr));
    Fonts fonts(FOVEA_DEFAULT_ASSETS, nullptr);
    ASSERT_NE(fonts.At(40, false), nullptr) << "no font";
    TextMetrics m = fonts.Metrics(false);
    const std::string text =
        "Retinal detachment: which symptom is most typical of a rhegmatogenous detachment in its early stage?";
    TextLayout roomy = LayoutText(text, 900, 600, 48, 28, true, m);
    TextLayout tight = LayoutText(text, 900, 130, 48, 28, true, m);
    EXPECT_TRUE(roomy.fits);
    EXPECT_EQ(roomy.pixelSize, 48);
    EXPECT_TRUE(tight.fits);
    EXPECT_LT(tight.pixelSize, 48);
    EXPECT_EQ(WordsOf(tight), SplitWords(text));
    for (auto& line : tight.lines) EXPECT_LE(m.width(line.text, tight.pixelSize), 900.5f);
}

struct SliceCase {
    Rect dst;
    float srcW, srcH, border, scale;
    float wantDx, wantDy;  // destination border widths
    float wantSx, wantSy;  // source border widths
};

TEST(NineSliceGeometry, CornersKeepTheirSizeAndPiecesTileTheRect) {
    const SliceCase cases[] = {
        {{10, 20, 400, 132}, 128, 128, 40, 0.5f, 20, 20, 40, 40},
        {{0, 0, 30, 132}, 128, 128, 40, 0.5f, 15, 20, 40, 40},  // narrower than two corners
        {{0, 0, 400, 300}, 60, 100, 40, 1.0f, 30, 40, 30, 40},  // border beyond half the source
        {{5, 5, 200, 200}, 64, 64, 0, 0.5f, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        NineSliceGrid g = NineSlice(c.dst, c.srcW, c.srcH, c.border, c.scale);
        EXPECT_FLOAT_EQ(g.dstX[0], c.dst.x);
        EXPECT_FLOAT_EQ(g.dstX[3], c.dst.x + c.dst.w);
        EXPECT_FLOAT_EQ(g.dstY[0], c.dst.y);
        EXPECT_FLOAT_EQ(g.dstY[3], c.dst.y + c.dst.h);
        EXPECT_FLOAT_EQ(g.dstX[1] - g.dstX[0], c.wantDx);
        EXPECT_FLOAT_EQ(g.dstX[3] - g.dstX[2], c.wantDx);
        EXPECT_FLOAT_EQ(g.dstY[1] - g.dstY[0], c.wantDy);
        EXPECT_FLOAT_EQ(g.dstY[3] - g.dstY[2], c.wantDy);
        EXPECT_FLOAT_EQ(g.srcX[1], c.wantSx);
        EXPECT_FLOAT_EQ(g.srcX[3] - g.srcX[2], c.wantSx);
        EXPECT_FLOAT_EQ(g.srcY[1], c.wantSy);
        EXPECT_FLOAT_EQ(g.srcX[3], c.srcW);
        EXPECT_FLOAT_EQ(g.srcY[3], c.srcH);
        for (int i = 0; i < 3; ++i) {
            EXPECT_LE(g.dstX[i], g.dstX[i + 1]);
            EXPECT_LE(g.dstY[i], g.dstY[i + 1]);
        }
    }
}

struct BoxCase {
    int outW, outH;
    float scale, offX, offY;
};

TEST(Letterbox, FitsThePortraitCanvasAndMapsPointsBack) {
    const BoxCase cases[] = {
        {1080, 1920, 1, 0, 0},
        {2160, 1920, 1, 540, 0},   // wide: bars left and right
        {540, 1920, 0.5f, 0, 480},  // narrow: bars above and below
        {1280, 720, 0.375f, 437, 0},
    };
    for (const auto& c : cases) {
        Letterbox lb = Letterbox::Fit(c.outW, c.outH);
        EXPECT_FLOAT_EQ(lb.scale, c.scale);
        EXPECT_FLOAT_EQ(lb.offsetX, c.offX);
        EXPECT_FLOAT_EQ(lb.offsetY, c.offY);
        Vec2 centre = lb.ToCanvas({c.outW / 2.0f, c.outH / 2.0f});
        EXPECT_NEAR(centre.x, 540, 2 / c.scale);
        EXPECT_NEAR(centre.y, 960, 2 / c.scale);
        Vec2 corner = lb.ToOutput(Vec2{1080, 1920});
        EXPECT_FLOAT_EQ(corner.x, c.offX + 1080 * c.scale);
    }
    // High DPI: the window has half as many points as the output has pixels.
    Letterbox lb = Letterbox::Fit(1080, 1920);
    Vec2 p = lb.WindowToCanvas({270, 480}, 540, 960);
    EXPECT_FLOAT_EQ(p.x, 540);
    EXPECT_FLOAT_EQ(p.y, 960);
    Letterbox wide = Letterbox::Fit(2000, 1000);  // window 1000×500 points, bars of 718 px
    Vec2 left = wide.WindowToCanvas({wide.offsetX / 2, 0}, 1000, 500);
    EXPECT_NEAR(left.x, 0, 0.01);
    EXPECT_NEAR(left.y, 0, 0.01);
}

// The canvas takes the screen's shape in portrait, from 16:9 to 21:9, and fills it without
// margins; other shapes get the 16:9 column centred over the app's background.
TEST(Letterbox, TheCanvasFollowsThePortraitScreenAndFillsIt) {
    const struct {
        int outW, outH;  // device pixels of the output
        float height;    // the canvas height chosen for it
        float scale, offX, offY;
    } cases[] = {
        {1080, 2400, 2400, 1, 0, 0},          // 360×800 CSS px at 3 device pixels each
        {1236, 2745, 1080 * 2745 / 1236.0f, 1236 / 1080.0f, 0, 0},  // 412×915 at 3
        {1080, 1920, 1920, 1, 0, 0},          // 16:9
        {1080, 2520, 2520, 1, 0, 0},          // 21:9, the tallest canvas
        {1080, 2700, 2520, 1, 0, 90},         // taller still: margins above and below
        {1080, 1620, 1920, 1620 / 1920.0f, 84, 0},  // 3:4 tablet: the 16:9 column
        {2400, 1080, 1920, 1080 / 1920.0f, 896, 0},  // landscape: the column
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.outW) + "×" + std::to_string(c.outH));
        const float height = Display::HeightFor(static_cast<float>(c.outW), static_cast<float>(c.outH));
        EXPECT_FLOAT_EQ(height, c.height);
        Letterbox lb = Letterbox::Fit(c.outW, c.outH, height);
        EXPECT_FLOAT_EQ(lb.scale, c.scale);
        EXPECT_FLOAT_EQ(lb.offsetX, c.offX);
        EXPECT_FLOAT_EQ(lb.offsetY, c.offY);
        const Vec2 bottom = lb.ToCanvas({c.outW / 2.0f, static_cast<float>(c.outH) - c.offY});
        EXPECT_NEAR(bottom.y, height, 0.01f) << "the canvas's bottom edge at the output's (or its margin's)";
    }
}

}  // namespace
}  // namespace fovea::sdl
