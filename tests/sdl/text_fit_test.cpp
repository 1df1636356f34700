#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/bank.h"
#include "host/app_host.h"
#include "platform/controls.h"
#include "platform/sdl/layout.h"
#include "platform/sdl/renderer.h"
#include "state/categories.h"
#include "support/fake_platform.h"

namespace fovea::sdl {
namespace {

// Every text of the content, put into the control that shows it on the real screens, fits that
// control with the bundled font: it wraps at spaces and shrinks, but never below the control's
// smallest size. Text that does not fit is drawn overflowing its box, cut off or over its
// neighbours, which is what this guards against when the layout or the content changes.
struct TextFitTest : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(InitDrawing(nullptr)); }

    TextFitTest() {
        log.echoToStderr = false;
        options.memoryPrefs = true;
        options.headless = true;
        host = std::make_unique<AppHost>(options, log, std::make_unique<testing::FakePlatform>(log));
        host->Start();
        contentError = host->LoadContent();
    }

    Object& Control(const std::string& name) {
        Object* o = host->GetWorld().Root().FindDescendant(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }

    void ExpectFits(const std::string& control, const std::string& value, const std::string& where) {
        ExpectFits(Control(control), value, where);
    }
    // Lays `value` out as the renderer would in the text label of `control`.
    void ExpectFits(Object& control, const std::string& value, const std::string& where) {
        if (value.empty()) return;
        Text* t = TextOf(control);
        ASSERT_NE(t, nullptr) << control.name;
        const Rect box = t->object().WorldRect();
        const int maxPx = static_cast<int>(t->fontSize + 0.5f);
        const int minPx = static_cast<int>(std::min(t->minFontSize, t->fontSize) + 0.5f);
        TextLayout l = LayoutText(value, box.w, box.h, maxPx, minPx, t->wrap, fonts.Metrics(t->bold));
        EXPECT_TRUE(l.fits) << where << ": \"" << value << "\" does not fit " << control.name << " (" << box.w << "×"
                            << box.h << " at " << minPx << " px or more)";
    }

    Log log;
    Options options;
    std::unique_ptr<AppHost> host;
    std::optional<std::string> contentError;
    Fonts fonts{FOVEA_DEFAULT_ASSETS, nullptr};
};

TEST_F(TextFitTest, EveryContentTextFitsTheControlThatShowsIt) {
    ASSERT_FALSE(contentError) << *contentError;
    const ContentBank& bank = host->GetBank();
    ASSERT_NE(fonts.At(40, false), nullptr) << "no font";
    for (const auto& row : CategoryTable()) {
        for (int level = 1; level <= 5; ++level) {
            for (int position = 1; position <= 6; ++position) {
                const QuestionContent& q = bank.At(row.category, level, position);
                const std::string where = q.name.empty() ? std::string(row.tag) : q.name;
                auto each = [&](const std::vector<std::string>& controls, const std::string& value) {
                    for (const auto& c : controls) ExpectFits(c, value, where);
                };
                if (q.record == "MultipleChoiceQuestion") {
                    each({"questionInstructionsObject"}, q.instructions);
                    each({"questionCallObject"}, q.call);
                    for (const auto* a : {&q.correctAns, &q.falseAns1, &q.falseAns2})
                        each({"mcAnswer1", "mcAnswer2", "mcAnswer3"}, *a);
                    each({"explanation", "correctExplanation"}, q.explanation);
                } else if (q.record == "MultipleChoicePhotoQuestion") {
                    each({"mcpQuestionInstructions"}, q.instructions);
                    for (const auto* a : {&q.correctAns, &q.falseAns1, &q.falseAns2})
                        each({"mcpAnswer1", "mcpAnswer2", "mcpAnswer3"}, *a);
                    each({"mcpExplanation", "mcpCorrectExplanation"}, q.explanation);
                } else if (q.record == "FillTheGapQuestion") {
                    // A label can be placed on any gap, and any label slot can hold any text.
                    std::vector<std::string> places;
                    for (int n = 1; n <= 6; ++n) {
                        places.push_back("ftgGap" + std::to_string(n));
                        places.push_back("ftgAnswer" + std::to_string(n));
                    }
                    for (const auto& a : q.ans) each(places, a);
                    each({"explanationFTG"}, q.explanation);
                } else if (q.record == "PairsQuestion") {
                    each({"pQuestionInstructions"}, q.instructions);
                    each({"pQuestionCall"}, q.call);
                    std::vector<std::string> slots;
                    for (int k = 1; k <= 10; ++k) slots.push_back("pair" + std::to_string(k));
                    for (const auto& item : q.pairs) each(slots, item);
                }
            }
        }
    }
}

TEST_F(TextFitTest, EveryCategoryNameFitsItsPlaceOnTheMap) {
    ASSERT_NE(fonts.At(40, false), nullptr) << "no font";
    for (const auto& row : CategoryTable()) {
        Object& name = *Control(row.tag).FindDescendant("CategoryName");
        Text* t = TextOf(name);
        ASSERT_NE(t, nullptr) << row.tag;
        ExpectFits(name, t->Get(), row.tag);
    }
}

}  // namespace
}  // namespace fovea::sdl
