#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "scene/style.h"

namespace fovea {
namespace {

// WCAG 2.2 relative luminance and contrast ratio.
double Channel(unsigned char v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(Color c) { return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b); }
double Contrast(Color a, Color b) {
    const double x = Luminance(a), y = Luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

std::string Hex(Color c) {
    char s[8];
    std::snprintf(s, sizeof s, "#%02X%02X%02X", c.r, c.g, c.b);
    return s;
}

enum class Kind { Text, Shape };
struct Pair {
    const char* what;
    Kind kind;    // text against 4.5:1, a control's edge or state against 3:1
    Color front;  // a text colour for Text, a shape colour for Shape
    Color back;   // always a shape colour
};

// Every colour that is read against another on the screens, as the screens use them. The dark
// theme's pairs are the same pairs through the theme's maps.
const Pair kPairs[] = {
    {"text on the page", Kind::Text, style::kText, style::kBackground},
    {"text on cards, answers, sheets", Kind::Text, style::kText, style::kSurface},
    {"text on a chosen answer or chip", Kind::Text, style::kText, style::kPrimaryTint},
    {"explanation on the right-answer panel", Kind::Text, style::kText, style::kRightTint},
    {"explanation on the wrong-answer panel", Kind::Text, style::kText, style::kWrongTint},
    {"all-levels-done notice", Kind::Text, style::kText, style::kGoldTint},
    {"instructions and labels on the page", Kind::Text, style::kTextSecondary, style::kBackground},
    {"labels on sheets and cards", Kind::Text, style::kTextSecondary, style::kSurface},
    {"the app's name in the header", Kind::Text, style::kPrimary, style::kSurface},
    {"secondary buttons and level numbers", Kind::Text, style::kPrimaryDark, style::kSurface},
    {"primary buttons", Kind::Text, style::kOnPrimary, style::kPrimary},
    {"favourite notices", Kind::Text, style::kOnPrimary, style::kText},
    {"the viewer's hint", Kind::Text, style::kOnPrimary, style::kViewer},
    {"Correct", Kind::Text, style::kRightText, style::kRightTint},
    {"Not quite", Kind::Text, style::kWrongText, style::kWrongTint},

    {"answer edge, slider track, disabled edge on the page", Kind::Shape, style::kControlBorder, style::kBackground},
    {"answer edge, slider track, disabled edge on a sheet", Kind::Shape, style::kControlBorder, style::kSurface},
    {"chip edge on the page", Kind::Shape, style::kChipBorder, style::kBackground},
    {"chip edge on the figure card", Kind::Shape, style::kChipBorder, style::kSurface},
    {"primary button, slider knob, chosen ring on the page", Kind::Shape, style::kPrimary, style::kBackground},
    {"primary button, gap edge, chosen ring on a card", Kind::Shape, style::kPrimary, style::kSurface},
    {"chosen ring against the chosen fill's surroundings", Kind::Shape, style::kPrimary, style::kPrimaryTint},
    {"line icons (close, settings, star) on the page", Kind::Shape, style::kTextSecondary, style::kBackground},
    {"line icons on a sheet", Kind::Shape, style::kTextSecondary, style::kSurface},
    {"tick on the right-answer panel", Kind::Shape, style::kRight, style::kRightTint},
    {"cross on the wrong-answer panel", Kind::Shape, style::kWrong, style::kWrongTint},
    {"zoom buttons on the viewer", Kind::Shape, style::kPrimary, style::kViewer},
    {"zoom buttons on a white figure", Kind::Shape, style::kPrimary, Color{0xFF, 0xFF, 0xFF, 255}},
    // (The viewer's close cross sits on a disc of the surface colour: "line icons on a sheet".)
};

Color DarkText(Color c) { return style::Darken(style::kDarkText, c); }
Color DarkShape(Color c) { return style::Darken(style::kDarkShapes, c); }

TEST(Contrast, EveryPairReachesItsRatioInBothThemes) {
    for (const Pair& p : kPairs) {
        const double need = p.kind == Kind::Text ? 4.5 : 3.0;
        const Color darkFront = p.kind == Kind::Text ? DarkText(p.front) : DarkShape(p.front);
        // The viewer is dark in both themes and the figures are never recoloured.
        const bool fixedBack = p.back == style::kViewer || (p.back == Color{0xFF, 0xFF, 0xFF, 255} && p.front == style::kPrimary &&
                                                            std::string(p.what).find("figure") != std::string::npos);
        const Color darkBack = fixedBack ? p.back : DarkShape(p.back);
        EXPECT_GE(Contrast(p.front, p.back), need)
            << "light: " << p.what << " " << Hex(p.front) << " on " << Hex(p.back) << " is " << Contrast(p.front, p.back);
        EXPECT_GE(Contrast(darkFront, darkBack), need)
            << "dark: " << p.what << " " << Hex(darkFront) << " on " << Hex(darkBack) << " is "
            << Contrast(darkFront, darkBack);
    }
}

// The focus ring goes round whatever has the focus, so it lies on every ground a control stands
// on: its band must stand out from each of them in both themes, and its halo from the band.
TEST(Contrast, TheFocusRingStandsOutOnEveryGroundInBothThemes) {
    const struct {
        const char* what;
        Color ground;
        bool sameInBothThemes;  // the viewer, and the figures, which are never recoloured
    } grounds[] = {
        {"the page", style::kBackground, false},
        {"cards, sheets and the map's header", style::kSurface, false},
        {"the chosen fill", style::kPrimaryTint, false},
        {"the right-answer panel", style::kRightTint, false},
        {"the wrong-answer panel", style::kWrongTint, false},
        {"the all-levels-done notice", style::kGoldTint, false},
        {"the map's shading", {0xEB, 0xF2, 0xF8, 255}, false},
        {"the map's lighter shading", {0xE6, 0xEE, 0xF5, 255}, false},
        {"the figure viewer", style::kViewer, true},
        {"a white figure (the gaps)", {0xFF, 0xFF, 0xFF, 255}, true},
    };
    const Color darkRing = DarkShape(style::kFocusRing);
    for (const auto& g : grounds) {
        const Color darkGround = g.sameInBothThemes ? g.ground : DarkShape(g.ground);
        EXPECT_GE(Contrast(style::kFocusRing, g.ground), 3.0)
            << "light: the focus ring " << Hex(style::kFocusRing) << " on " << g.what << " " << Hex(g.ground);
        EXPECT_GE(Contrast(darkRing, darkGround), 3.0)
            << "dark: the focus ring " << Hex(darkRing) << " on " << g.what << " " << Hex(darkGround);
    }
    EXPECT_GE(Contrast(style::kFocusRing, style::kFocusHalo), 3.0) << "light: the ring's halo";
    EXPECT_GE(Contrast(darkRing, DarkShape(style::kFocusHalo)), 3.0) << "dark: the ring's halo";
}

TEST(Contrast, TheRatioItselfMatchesKnownValues) {
    EXPECT_NEAR(Contrast({0, 0, 0, 255}, {255, 255, 255, 255}), 21.0, 1e-9);
    EXPECT_NEAR(Contrast({0x76, 0x76, 0x76, 255}, {255, 255, 255, 255}), 4.54, 0.01);  // the well-known AA grey
    EXPECT_NEAR(Contrast(style::kSurface, style::kSurface), 1.0, 1e-9);
}

std::string ReadSource(const std::string& relative) {
    std::ifstream in(std::string(FOVEA_SOURCE_DIR) + "/" + relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The control art is drawn in the style's colours, so the pairs above are the art's too.
TEST(Contrast, ControlArtUsesTheStylesEdgeColours) {
    const struct {
        const char* art;
        Color edge;
    } cases[] = {
        {"art/Buttons/Answer.svg", style::kControlBorder},
        {"art/UI/ButtonDisabled.svg", style::kControlBorder},
        {"art/Buttons/CheckAnswer2.svg", style::kChipBorder},
        {"art/Buttons/AnswerMCHighlighted.svg", style::kPrimary},
        {"art/Buttons/CheckAnswer2FTGHighlighted.svg", style::kPrimary},
        {"art/UI/ButtonSecondary.svg", style::kPrimary},
    };
    const std::regex stroke("<rect[^>]*stroke=\"(#[0-9A-Fa-f]{6})\"");
    for (const auto& c : cases) {
        const std::string svg = ReadSource(c.art);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(svg, m, stroke)) << c.art << " has no edge";
        EXPECT_EQ(ColorFromHex(m[1].str().c_str()), c.edge) << c.art;
    }
}

// The art build recolours the control art from art/dark-theme.tsv: it must say what the style says.
TEST(Contrast, TheArtsDarkThemeIsTheStyles) {
    std::istringstream in(ReadSource("art/dark-theme.tsv"));
    std::vector<std::pair<Color, Color>> listed;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string kind, light, dark;
        std::getline(fields, kind, '\t');
        if (kind != "colour") continue;
        std::getline(fields, light, '\t');
        std::getline(fields, dark, '\t');
        listed.push_back({ColorFromHex(light.c_str()), ColorFromHex(dark.c_str())});
    }
    ASSERT_FALSE(listed.empty());
    for (const auto& [light, dark] : listed)
        EXPECT_EQ(Hex(DarkShape(light)), Hex(dark)) << "art/dark-theme.tsv maps " << Hex(light);
    for (const auto& [light, dark] : style::kDarkShapes) {
        bool found = false;
        for (const auto& l : listed) found = found || l.first == light;
        EXPECT_TRUE(found) << Hex(light) << " of the style is missing from art/dark-theme.tsv";
    }
}

}  // namespace
}  // namespace fovea
