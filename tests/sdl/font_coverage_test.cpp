#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "state/categories.h"

namespace fovea {
namespace {

// Decodes UTF-8 into code points; the content loader has already refused invalid bytes.
std::set<char32_t> CodePoints(const std::string& s) {
    std::set<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
        for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.insert(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

void Strings(const nlohmann::json& j, std::set<char32_t>& out) {
    if (j.is_string()) {
        auto cps = CodePoints(j.get<std::string>());
        out.insert(cps.begin(), cps.end());
    } else if (j.is_structured()) {
        for (const auto& v : j) Strings(v, out);
    }
}

// A character the bundled fonts lack would show as a box on a phone: every character of the
// content must have a glyph in both the regular and the bold face.
TEST(Font, CoversEveryCharacterOfTheContent) {
    ASSERT_EQ(TTF_Init(), 0);
    std::set<char32_t> used;
    for (const auto& row : CategoryTable()) {
        std::ifstream in(std::string(FOVEA_DEFAULT_ASSETS) + "/content/" + row.builderStem + ".json");
        ASSERT_TRUE(in) << row.builderStem;
        nlohmann::json doc = nlohmann::json::parse(in);
        Strings(doc["levels"], used);
    }
    EXPECT_GT(used.size(), 60u);
    for (const char* face : {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf"}) {
        TTF_Font* font = TTF_OpenFont((std::string(FOVEA_DEFAULT_ASSETS) + "/fonts/" + face).c_str(), 40);
        ASSERT_NE(font, nullptr) << face;
        for (char32_t cp : used)
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)))
                << face << " lacks U+" << std::hex << static_cast<unsigned>(cp);
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

}  // namespace
}  // namespace fovea
