#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/bank.h"
#include "host/app_host.h"
#include "platform/controls.h"
#include "scene/reflow.h"
#include "platform/sdl/layout.h"
#include "platform/sdl/renderer.h"
#include "state/categories.h"
#include "support/fake_platform.h"

namespace fovea::sdl {
namespace {

// Every text of the content, put into the control that shows it on the real screens and the
// screen laid out for it, fits that control with the bundled font: it wraps at spaces and
// shrinks, but never below the control's smallest size at the text size (a single word too long
// for the line may go down to the smallest size at 100%), and no word is cut between its
// letters. Text that does not fit is drawn overflowing its box, cut off or over its neighbours,
// and a cut word reads as two; that is what this guards against when the layout or the content
// changes. It runs at the smallest and the largest text size.
std::string LinesOf(const TextLayout& l) {
    std::string out;
    for (const auto& line : l.lines) out += (out.empty() ? "\"" : " / \"") + line.text + "\"";
    return out;
}

struct TextFitTest : ::testing::TestWithParam<float> {
    static void SetUpTestSuite() {
        ASSERT_TRUE(InitDrawing(nullptr));
        InstallFontMeasure(FOVEA_DEFAULT_ASSETS);
    }

    TextFitTest() {
        log.echoToStderr = false;
        options.memoryPrefs = true;
        options.headless = true;
        host = std::make_unique<AppHost>(options, log, std::make_unique<testing::FakePlatform>(log));
        host->Start();
        contentError = host->LoadContent();
        Display d = host->GetWorld().GetDisplay();
        d.textScale = scale;
        host->GetWorld().SetDisplay(d);
        host->GetWorld().Frame(0);  // the map lays itself out for the text size
    }

    // Puts each value into its control, then lays out the screens those controls are on.
    void Show(const std::vector<std::pair<std::string, std::string>>& values) {
        std::vector<Object*> screens;
        for (const auto& [control, value] : values) {
            Object& o = Control(control);
            SetTextOf(o, value);
            for (Object* a = &o; a; a = a->Parent())
                if (a->Get<Reflow>() && std::find(screens.begin(), screens.end(), a) == screens.end()) screens.push_back(a);
        }
        for (Object* screen : screens) screen->Get<Reflow>()->Run();
    }

    Object& Control(const std::string& name) {
        Object* o = host->GetWorld().Root().FindDescendant(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }

    void ExpectFits(const std::string& control, const std::string& value, const std::string& where) {
        ExpectFits(Control(control), value, where);
    }
    // Lays `value` out as the renderer would in the text label of `control`, on a screen as wide
    // as the canvas; and, for its words, on a 360 px one too, where whole pixels round the text
    // larger against its box (a window that small, or a phone's page at device pixel ratio 1).
    void ExpectFits(Object& control, const std::string& value, const std::string& where) {
        if (value.empty()) return;
        Text* t = TextOf(control);
        ASSERT_NE(t, nullptr) << control.name;
        const Rect box = t->object().WorldRect();
        for (const float device : {1.0f, 360.0f / 1080.0f}) {
            auto px = [device](float size) { return std::max(1, static_cast<int>(size * device + 0.5f)); };
            const int maxPx = px(t->fontSize * scale);
            const int minPx = px(std::min(t->minFontSize * (t->minScales ? scale : 1.0f), t->fontSize * scale));
            const int wordFloorPx = std::min(minPx, px(std::min(t->minFontSize, t->fontSize)));
            const float w = std::round(box.w * device), h = std::round(box.h * device);
            TextLayout l = LayoutText(value, w, h, maxPx, minPx, t->wrap, fonts.Metrics(t->bold), wordFloorPx);
            const char* on = device == 1.0f ? "" : " on a 360 px screen";
            EXPECT_FALSE(l.splitsWord) << where << ": \"" << value << "\" in " << control.name << " (" << w
                                       << " wide, text size " << scale << on << ") is cut inside a word: " << LinesOf(l);
            if (device == 1.0f)
                EXPECT_TRUE(l.fits) << where << ": \"" << value << "\" does not fit " << control.name << " (" << w << "×" << h
                                    << " at " << minPx << " px or more, text size " << scale << "; laid out at "
                                    << l.pixelSize << " px: " << l.Width() << "×" << l.Height() << ")";
        }
    }

    // Each value shown in its control and fitting it.
    void ExpectAllFit(const std::vector<std::pair<std::string, std::string>>& values, const std::string& where) {
        Show(values);
        for (const auto& [control, value] : values) ExpectFits(control, value, where);
    }

    Log log;
    Options options;
    std::unique_ptr<AppHost> host;
    std::optional<std::string> contentError;
    Fonts fonts{FOVEA_DEFAULT_ASSETS, nullptr};
    float scale = GetParam();
};

TEST_P(TextFitTest, EveryContentTextFitsTheControlThatShowsIt) {
    ASSERT_FALSE(contentError) << *contentError;
    const ContentBank& bank = host->GetBank();
    ASSERT_NE(fonts.At(40, false), nullptr) << "no font";
    for (const auto& row : CategoryTable()) {
        for (int level = 1; level <= 5; ++level) {
            for (int position = 1; position <= 6; ++position) {
                const QuestionContent& q = bank.At(row.category, level, position);
                const std::string where = q.name.empty() ? std::string(row.tag) : q.name;
                if (q.record == "MultipleChoiceQuestion" || q.record == "MultipleChoicePhotoQuestion") {
                    const bool photo = q.record == "MultipleChoicePhotoQuestion";
                    const std::string stem = photo ? "mcpAnswer" : "mcAnswer";
                    const std::string* answers[3] = {&q.correctAns, &q.falseAns1, &q.falseAns2};
                    // Every answer in every slot: the three orders that put each in each slot.
                    for (int shift = 0; shift < 3; ++shift) {
                        std::vector<std::pair<std::string, std::string>> shown{
                            {photo ? "mcpQuestionInstructions" : "questionInstructionsObject", q.instructions},
                            {photo ? "mcpExplanation" : "explanation", q.explanation},
                            {photo ? "mcpCorrectExplanation" : "correctExplanation", q.explanation}};
                        if (!photo) shown.push_back({"questionCallObject", q.call});
                        for (int i = 0; i < 3; ++i) shown.push_back({stem + std::to_string(i + 1), *answers[(i + shift) % 3]});
                        ExpectAllFit(shown, where);
                    }
                } else if (q.record == "FillTheGapQuestion") {
                    // A label can be placed on any gap, and any label slot can hold any text:
                    // the slots of a screen are alike, so the six in turn in each gap and slot 1.
                    std::vector<std::pair<std::string, std::string>> shown{{"explanationFTG", q.explanation}};
                    for (int n = 1; n <= 6; ++n) shown.push_back({"ftgAnswer" + std::to_string(n), q.ans[static_cast<size_t>(n - 1)]});
                    ExpectAllFit(shown, where);
                    for (const auto& a : q.ans)
                        for (int n = 1; n <= 6; ++n) ExpectAllFit({{"ftgGap" + std::to_string(n), a}}, where);
                } else if (q.record == "PairsQuestion") {
                    std::vector<std::pair<std::string, std::string>> shown{{"pQuestionInstructions", q.instructions},
                                                                           {"pQuestionCall", q.call}};
                    for (size_t k = 0; k < q.pairs.size() && k < 10; ++k) shown.push_back({"pair" + std::to_string(k + 1), q.pairs[k]});
                    ExpectAllFit(shown, where);
                }
            }
        }
    }
}

TEST_P(TextFitTest, EveryCategoryNameFitsItsPlaceOnTheMap) {
    ASSERT_NE(fonts.At(40, false), nullptr) << "no font";
    for (const auto& row : CategoryTable()) {
        Object& name = *Control(row.tag).FindDescendant("CategoryName");
        Text* t = TextOf(name);
        ASSERT_NE(t, nullptr) << row.tag;
        ExpectFits(name, t->Get(), row.tag);
    }
}

// The screens' own words (captions, titles, notices), as the screens are built and laid out at
// the text size: the map's header buttons, the settings, the pop-up boxes, the notices.
TEST_P(TextFitTest, EveryCaptionOfTheScreensFitsItsControl) {
    ASSERT_NE(fonts.At(40, false), nullptr) << "no font";
    std::function<void(Object&)> layOut = [&](Object& o) {
        if (auto* r = o.Get<Reflow>()) r->Run();
        for (auto& c : o.Children()) layOut(*c);
    };
    layOut(host->GetWorld().Root());
    std::function<void(Object&, const std::string&)> walk = [&](Object& o, const std::string& path) {
        const std::string here = path.empty() ? o.name : path + "/" + o.name;
        if (Text* t = o.Get<Text>(); t && !t->IsEmpty() && o.rect.w > 0 && o.rect.h > 0) ExpectFits(o, t->Get(), here);
        for (auto& c : o.Children()) walk(*c, here);
    };
    walk(host->GetWorld().Root(), "");
}

INSTANTIATE_TEST_SUITE_P(TextSizes, TextFitTest, ::testing::Values(1.0f, 2.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return "At" + std::to_string(static_cast<int>(info.param * 100)) + "Percent";
                         });

}  // namespace
}  // namespace fovea::sdl
