// What a screen reader finds on the real screens: every control named, the pictures described,
// and the verdict with its explanation announced after Check.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "platform/accessibility.h"
#include "support/app_fixture.h"

namespace fovea {
namespace {

// Walks the screens through ReadingOrder, the list of nodes a screen reader would visit, and looks
// up controls by their exact accessible names. The texts to be spoken come from a LiveAnnouncer,
// and Joined turns them into one string to search or to print on failure.
struct AccessibleScreensTest : testing::GameplayTest {
    // Every control that can be reached has a name; returns the names of the controls.
    std::vector<std::string> ControlNames(const std::string& where) {
        std::vector<std::string> names;
        for (const AccessNode& n : ReadingOrder(*world)) {
            // Buttons and sliders must have a name; nodes of other roles are skipped and are not
            // in the returned list.
            if (n.role != Role::Button && n.role != Role::Slider) continue;
            EXPECT_FALSE(n.name.empty()) << where << ": " << n.object->name << " has no name";
            names.push_back(n.name);
        }
        return names;
    }
    bool Has(const std::vector<std::string>& names, const std::string& name) {
        for (const auto& n : names)
            if (n == name) return true;
        return false;
    }
    std::string Joined(const std::vector<std::string>& said) {
        std::string all;
        for (const auto& s : said) all += s + " | ";
        return all;
    }
};

TEST_F(AccessibleScreensTest, TheMapAndTheSettingsNameEveryControl) {
    auto names = ControlNames("map");
    EXPECT_TRUE(Has(names, "Basics, level 1")) << Joined(names);
    EXPECT_TRUE(Has(names, "Trauma, level 1")) << "categories below the fold are reachable";
    EXPECT_TRUE(Has(names, "Settings"));
    Tap("Basics/LessonButton");
    names = ControlNames("pop-up box");
    for (const char* b : {"Start", "Test", "Favourites"}) EXPECT_TRUE(Has(names, b)) << b;
    Tap("SettingsButton");
    names = ControlNames("settings");
    for (const char* b : {"Close settings", "Sound", "Volume", "Text size", "Credits", "Delete progress", "Quit"})
        EXPECT_TRUE(Has(names, b)) << b;
    // A covered control has to leave the reading order, not just refuse taps, or the reader would
    // wander into the map behind the panel.
    EXPECT_FALSE(Has(names, "Basics, level 1")) << "the settings cover the map";
}

TEST_F(AccessibleScreensTest, QuestionsAreReadAndTheVerdictAnnounced) {
    // Eyelids level 1 has every kind, a clinical picture and a figure among them.
    StartRun(Category::Eyelid, Level::one);
    // Update is called once when a question arrives and again after the answer. The first call
    // takes the question's own texts, so that the second can be expected to begin with the
    // verdict.
    LiveAnnouncer announcer;
    auto player = Player();
    bool sawPicture = false, sawFigure = false, wrongOnce = false;
    // The limit of 20 steps turns a run that does not finish into a failed assertion after the
    // loop, instead of a hang.
    for (int step = 0; step < 20 && !player.LevelCompleteShown(); ++step) {
        const std::vector<std::string> arriving = announcer.Update(*world);
        const QuestionRecord& q = *QD().questionToDisplay;
        auto names = ControlNames(NameOf(q));
        EXPECT_TRUE(Has(names, "Leave this level")) << NameOf(q);
        EXPECT_TRUE(Has(names, "Mark as favourite")) << NameOf(q);
        EXPECT_FALSE(arriving.empty()) << NameOf(q) << ": a new question is announced";
        if (auto* photo = std::get_if<MultipleChoicePhotoQuestion>(&q)) {
            const std::string description = "A picture of " + photo->name;
            bool read = false;
            for (const AccessNode& n : ReadingOrder(*world)) read |= n.role == Role::Image && n.name == description;
            EXPECT_TRUE(read) << "the picture's description is read";
            EXPECT_NE(Joined(arriving).find(description), std::string::npos) << Joined(arriving);
            sawPicture = true;
        }
        if (auto* ftg = std::get_if<FillTheGapQuestion>(&q)) {
            EXPECT_TRUE(Has(names, "Enlarge the figure. A picture of " + ftg->name)) << Joined(names);
            EXPECT_TRUE(Has(names, "Gap 1, empty"));
            // The enlarged figure: described, and its buttons named.
            Tap("FillTheGapCanvas/ftgImageGO");
            auto viewer = ControlNames("figure viewer");
            for (const char* b : {"Close the figure", "Zoom in", "Zoom out"}) EXPECT_TRUE(Has(viewer, b)) << b << ": " << Joined(viewer);
            bool described = false;
            for (const AccessNode& n : ReadingOrder(*world)) described |= n.name == "A picture of " + ftg->name;
            EXPECT_TRUE(described);
            Tap("imageViewer/CloseButton");
            sawFigure = true;
        }
        // A wrong answer is given once, to a question whose explanation can be checked. Pairs
        // questions are ruled out here, and a fill-the-gap question leaves explanation empty, so
        // it is answered right.
        const bool canBeWrong = !std::holds_alternative<PairsQuestion>(q);
        std::string explanation;
        if (auto* mc = std::get_if<MultipleChoiceQuestion>(&q)) explanation = mc->explanation;
        if (auto* photo = std::get_if<MultipleChoicePhotoQuestion>(&q)) explanation = photo->explanation;
        if (canBeWrong && !wrongOnce && !explanation.empty()) {
            ASSERT_TRUE(player.AnswerWrong());
            const std::string said = Joined(announcer.Update(*world));
            // rfind with position 0 tests for a prefix. Joined puts " | " after each text, so the
            // verdict and the explanation match only if they are spoken as one announcement.
            EXPECT_EQ(said.rfind("Not quite. " + explanation, 0), 0u) << said;
            wrongOnce = true;
        } else {
            ASSERT_TRUE(player.AnswerRight());
            const std::string said = Joined(announcer.Update(*world));
            EXPECT_EQ(said.rfind("Correct", 0), 0u) << said;
            EXPECT_EQ(said.find("Continue"), std::string::npos) << "a button's caption is not part of the verdict";
        }
        ASSERT_TRUE(player.Continue());
        Advance(0.2);
    }
    ASSERT_TRUE(player.LevelCompleteShown());
    // The loop ends before another Update, so the text of the completion screen is still waiting
    // to be announced here.
    EXPECT_NE(Joined(announcer.Update(*world)).find("Well done!"), std::string::npos);
    // The checks inside the loop run only for the kinds of question met. Without this line, a
    // level that lacked a picture or a figure would pass unexamined.
    EXPECT_TRUE(sawPicture && sawFigure && wrongOnce);
}

}  // namespace
}  // namespace fovea
