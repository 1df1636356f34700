// The app used with the keyboard alone, through the driver's key command: the key presses go
// through the window's own key handling, and the focus is read back from the driver's replies.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <variant>

#include "app/window_commands.h"
#include "content/question_pool.h"
#include "platform/controls.h"
#include "platform/focus.h"
#include "host/quiz_player.h"
#include "play/question_displayer.h"
#include "support/quiet_app.h"

namespace fovea {
namespace {

using nlohmann::json;

// Runs the quiet app with the window commands added to its driver before a test body sends any.
// Tests act through JSON commands and read the world directly to find targets and check results.
struct KeyboardTest : ::testing::Test, testing::QuietApp {
    KeyboardTest() : QuietApp(11) { AddWindowCommands(*host, *driver); }

    json Ask(const json& command) {
        bool quit = false;
        return json::parse(driver->Handle(command.dump(), quit));
    }
    // Presses one key and lets 0.1 s of app time pass, so the next check sees its effect. A failed
    // assertion here returns from this helper only; the test goes on.
    void Key(const std::string& k) {
        json r = Ask({{"cmd", "key"}, {"key", k}});
        ASSERT_EQ(r["ok"], true) << k << ": " << r.dump();
        Ask({{"cmd", "advance"}, {"seconds", 0.1}});
    }
    World& W() { return host->GetWorld(); }
    QuestionDisplayer& QD() { return *QuestionDisplayer::QD; }

    // Tab until the driver reports the object focused; false if a full round never reaches it.
    bool TabTo(Object* target) {
        if (!target) return false;
        // One more check than there are controls, because the focus may start on nothing: with 3
        // controls, the last one is reached after 3 Tabs and seen on the 4th check.
        const size_t round = FocusOrder(W()).size() + 1;
        for (size_t i = 0; i < round; ++i) {
            // The world and the driver must agree: if the world has the target focused but the
            // driver's reply does not say so, the result is false.
            if (FocusedObject(W()) == target) return ReportedFocused(*target);
            Key("Tab");
        }
        return false;
    }
    // The driver's own view: the object's reply carries "focused":true.
    bool ReportedFocused(Object& o) {
        // Names such as ContinueButton occur in several places, so the path is prefixed with the
        // nearest ancestor that has "Canvas" in its name or starts with "Popup", giving for
        // example "PopupBoxBasics/StartButton". The root is never used as a prefix.
        std::string path = o.name;
        for (Object* a = o.Parent(); a && a->Parent(); a = a->Parent())
            if (a->name.find("Canvas") != std::string::npos || a->name.rfind("Popup", 0) == 0) {
                path = a->name + "/" + path;
                break;
            }
        json r = Ask({{"cmd", "get"}, {"target", path}});
        // The "ok" test must come first: a failed reply may have no "object" to read from. A
        // missing "focused" counts as false.
        return r["ok"] == true && r["object"].value("focused", false);
    }
    // Returns false without sending the key if the target is null or cannot be reached by Tab, so
    // a failed lookup shows up as a failed press.
    bool Press(Object* target, const std::string& key = "Return") {
        if (!TabTo(target)) return false;
        Key(key);
        return true;
    }
    // Finds the first visible slot with exactly this text. Passing the first half of a pair as
    // `except` finds its partner even when both carry the same text.
    template <class Slots>
    Object* WithText(const Slots& slots, const std::string& text, Object* except = nullptr) {
        for (Object* o : slots)
            if (o && o != except && o->IsVisible() && TextValue(*o) == text) return o;
        return nullptr;
    }
    // Null means that no question is on show, which the tests also use as the sign that a run has
    // ended.
    Object* Screen() {
        for (Object* s : {QD().questionsCanvas, QD().FillTheGapCanvas, QD().multipleChoicePhotoCanvas, QD().pairsCanvas})
            if (s && s->IsVisible()) return s;
        return nullptr;
    }
};

TEST_F(KeyboardTest, ALevelIsPlayedWithTheKeyboardAlone) {
    Ask({{"cmd", "advance"}, {"seconds", 4}});  // the splash goes
    ASSERT_TRUE(Press(W().Root().FindDescendant("Basics")->FindDescendant("LessonButton")));
    Object* box = W().Root().FindDescendant("PopupBoxBasics");
    ASSERT_TRUE(box->IsVisible()) << "Return on the icon opened its box";
    ASSERT_TRUE(Press(box->FindDescendant("StartButton"), "Space"));

    bool zoomed = false, starred = false;
    // The limit of 12 ends a round that never completes; the assertion after the loop then fails.
    for (int question = 0; question < 12 && !QD().LessonCompleteCanvas->IsVisible(); ++question) {
        Object* screen = Screen();
        ASSERT_NE(screen, nullptr);
        if (!starred) {
            ASSERT_TRUE(Press(screen->FindDescendant("MarkFavoriteButton"), "Space"));
            starred = true;
        }
        const QuestionRecord& q = *QD().questionToDisplay;
        if (auto* mc = std::get_if<MultipleChoiceQuestion>(&q)) {
            // Onto the first answer, then down the group with the arrow keys.
            ASSERT_TRUE(TabTo(QD().mcAnswer1));
            // Stops as soon as the focused answer is the right one: no Down if it is the first, at
            // most 3 to get from the first to the fourth.
            for (int i = 0; i < 3 && TextValue(*FocusedObject(W())) != mc->correctAns; ++i) Key("Down");
            Key("Return");
            ASSERT_TRUE(Press(screen->FindDescendant("CheckButton")));
        } else if (auto* ftg = std::get_if<FillTheGapQuestion>(&q)) {
            if (!zoomed) {
                // The figure opens in the viewer; + and - zoom it, Esc leaves.
                ASSERT_TRUE(Press(QD().ftgImageGO));
                Object* viewer = W().Root().FindDescendant("imageViewer");
                Object* image = viewer->FindDescendant("zoomImage");
                ASSERT_TRUE(viewer->IsVisible());
                Key("plus");
                EXPECT_GT(image->scale.x, 1.0f);
                Key("minus");
                EXPECT_FLOAT_EQ(image->scale.x, 1.0f);
                Key("Escape");
                ASSERT_FALSE(viewer->IsVisible());
                zoomed = true;
            }
            const std::string labels[] = {ftg->ans1, ftg->ans2, ftg->ans3, ftg->ans4, ftg->ans5, ftg->ans6};
            auto gaps = QD().FtgGaps();
            // Answers are found by their label, wherever they are shown, and label n belongs in
            // gap n. The answer is pressed first, then the gap that takes it.
            for (int n = 0; n < 6; ++n) {
                ASSERT_TRUE(Press(WithText(QD().FtgAnswers(), labels[n]))) << labels[n];
                ASSERT_TRUE(Press(gaps[static_cast<size_t>(n)])) << "gap " << n + 1;
                EXPECT_EQ(TextValue(*gaps[static_cast<size_t>(n)]), labels[n]);
            }
            ASSERT_TRUE(Press(screen->FindDescendant("CheckButton")));
        } else if (auto* pairs = std::get_if<PairsQuestion>(&q)) {
            // Items count from 1 and partners are neighbours: pair 1 is items 1 and 2, pair 2 is
            // items 3 and 4. There is no Check here; the last match must bring up the panel by
            // itself.
            for (int k = 1; k <= pairs->pairNumber; ++k) {
                Object* first = WithText(QD().Pairs(), *pairs->Item(2 * k - 1));
                Object* second = WithText(QD().Pairs(), *pairs->Item(2 * k), first);
                ASSERT_TRUE(Press(first));
                ASSERT_TRUE(Press(second));
            }
        } else {
            FAIL() << "Basics level 1 has no photo questions";
        }
        // The focus moved from Check, which the panel now covers, to the panel's Continue.
        ASSERT_NE(QD().correctAnswerPanel->IsVisible() || QD().correctAnswerPanelFTG->IsVisible() ||
                      QD().pCorrectAnswerPanel->IsVisible(),
                  false)
            << "answered right";
        ASSERT_NE(FocusedObject(W()), nullptr);
        EXPECT_EQ(FocusedObject(W())->name, "ContinueButton");
        // Sent without tabbing first, so it works only because the focus is already on Continue.
        Key("Return");
    }
    ASSERT_TRUE(QD().LessonCompleteCanvas->IsVisible());
    ASSERT_TRUE(Press(QD().LessonCompleteCanvas->FindDescendant("ContinueButton")));
    Ask({{"cmd", "advance"}, {"seconds", 1}});
    json prefs = Ask({{"cmd", "prefs"}})["prefs"];
    EXPECT_EQ(prefs["BasicsLVL"], 2);
    EXPECT_TRUE(zoomed) << "Basics level 1 has a figure";
    bool favourite = false;
    // A favourite is recognised as an entry whose string value equals its own key, so the test
    // need not know which question was starred.
    for (auto& [k, v] : prefs.items()) favourite |= v.is_string() && v == k;
    EXPECT_TRUE(favourite) << prefs.dump();
}

TEST_F(KeyboardTest, TheSettingsAreReachedChangedAndLeftByKeys) {
    Ask({{"cmd", "advance"}, {"seconds", 4}});
    Object* panel = W().Root().FindDescendant("settingsPanel");
    ASSERT_TRUE(Press(W().Root().FindDescendant("SettingsButton")));
    ASSERT_TRUE(panel->IsVisible());
    Object* slider = panel->FindDescendant("VolumeSlider");
    ASSERT_TRUE(TabTo(slider));
    Key("Left");
    Key("Left");
    // Two steps of 0.1 down from full volume. The comparison has a tolerance because tenths are
    // not exact in a float; the text scales below, 1.5 and 1.25, are exact.
    EXPECT_NEAR(slider->Get<Slider>()->Value(), 0.8f, 1e-4);
    Key("Right");
    EXPECT_NEAR(slider->Get<Slider>()->Value(), 0.9f, 1e-4);
    // The text size moves a whole step per key, both ways (a smaller move would snap back).
    Object* textSize = panel->FindDescendant("TextSizeSlider");
    ASSERT_TRUE(TabTo(textSize));
    Key("Right");
    Key("Right");
    EXPECT_EQ(W().GetDisplay().textScale, 1.5f);
    Key("Left");
    EXPECT_EQ(W().GetDisplay().textScale, 1.25f);
    // Delete progress asks first; Esc answers the question, a second Esc closes the settings.
    ASSERT_TRUE(Press(panel->FindDescendant("DeleteProgressButton")));
    Object* confirm = panel->FindDescendant("deleteProgressConfirmCanvas");
    ASSERT_TRUE(confirm->IsVisible());
    // While the confirmation is open, the sliders and buttons of the settings behind it must drop
    // out of the Tab order.
    EXPECT_EQ(FocusOrder(W()).size(), 3u) << "only the keep-the-deck box, Cancel and Delete are reachable";
    Key("Escape");
    EXPECT_FALSE(confirm->IsVisible());
    EXPECT_TRUE(panel->IsVisible());
    Key("Escape");
    EXPECT_FALSE(panel->IsVisible());

    // Uses Ask, because Key would fail the test on a refused key.
    json bad = Ask({{"cmd", "key"}, {"key", "F13"}});
    EXPECT_EQ(bad["ok"], false);
    EXPECT_NE(bad["error"].get<std::string>().find("Shift+Tab"), std::string::npos) << "the error lists the names";
    // Shift+Tab goes backwards: from nothing to the last control of the map.
    W().focused = nullptr;
    Key("Shift+Tab");
    auto order = FocusOrder(W());
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(FocusedObject(W()), order.back());
}

// The leave button and Esc throw a round away only after asking, once an answer is checked;
// Esc closes the viewer first and answers the question "Stay".
TEST_F(KeyboardTest, LeavingAsksOnceAnAnswerIsCheckedOnEveryScreen) {
    Ask({{"cmd", "advance"}, {"seconds", 4}});
    Object* notice = W().Root().FindDescendant("LeaveLevelCanvas");
    Object* viewer = W().Root().FindDescendant("imageViewer");
    ASSERT_NE(notice, nullptr);
    // Answers the questions in place of key presses, as this test is about leaving.
    QuizPlayer player(W());
    // Starts a level from the map, opening the box only if it is not already up, as it may be
    // after an earlier run was left.
    auto start = [&] {
        if (!W().Root().FindDescendant("PopupBoxBasics")->IsVisible())
            Ask({{"cmd", "tap"}, {"target", "Basics/LessonButton"}});
        ASSERT_EQ(Ask({{"cmd", "tap"}, {"target", "PopupBoxBasics/StartButton"}})["ok"], true);
        ASSERT_NE(Screen(), nullptr);
    };

    // Nothing checked yet: both ways leave at once, as before.
    for (const char* how : {"tap", "Escape"}) {
        start();
        if (std::string(how) == "tap")
            Ask({{"cmd", "tap"}, {"target", Screen()->name + "/XButton"}});
        else
            Key("Escape");
        EXPECT_FALSE(notice->IsVisible()) << how;
        EXPECT_EQ(Screen(), nullptr) << how << " left the run";
        EXPECT_TRUE(QD().lessonsCanvas->IsVisible());
    }

    // With answers checked, every screen kind of the level asks, both ways; Stay and Esc keep
    // the run as it was.
    start();
    std::set<std::string> asked;
    bool viewerChecked = false;
    for (int step = 0; step < 40 && !QD().LessonCompleteCanvas->IsVisible(); ++step) {
        Object* screen = Screen();
        ASSERT_NE(screen, nullptr);
        // Each screen kind is tried once, and the order of the conditions matters: a screen is
        // recorded in `asked` only when an answer has been checked and no panel is up. One met too
        // early can still be tried when it comes round again.
        if (QD().round.Questions() > 0 && !player.Panel() && asked.insert(screen->name).second) {
            // The pool size is compared after staying, to show that asking neither draws nor drops
            // a question.
            const auto pool = QuestionPool::QP->availableQuestions.size();
            Key("Escape");
            EXPECT_TRUE(notice->IsVisible()) << screen->name << ": Esc asks";
            EXPECT_TRUE(screen->IsVisible());
            Key("Escape");
            EXPECT_FALSE(notice->IsVisible()) << screen->name << ": a second Esc stays";
            Ask({{"cmd", "tap"}, {"target", screen->name + "/XButton"}});
            EXPECT_TRUE(notice->IsVisible()) << screen->name << ": the leave button asks";
            EXPECT_EQ(Ask({{"cmd", "tap"}, {"target", "LeaveLevelCanvas/StayButton"}})["ok"], true);
            EXPECT_FALSE(notice->IsVisible());
            EXPECT_EQ(Screen(), screen) << "staying keeps the question";
            EXPECT_EQ(QuestionPool::QP->availableQuestions.size(), pool);
        }
        if (!viewerChecked && screen == QD().FillTheGapCanvas && QD().round.Questions() > 0 && !player.Panel()) {
            Ask({{"cmd", "tap"}, {"target", "FillTheGapCanvas/ftgImageGO"}});
            ASSERT_TRUE(viewer->IsVisible());
            Key("Escape");
            EXPECT_FALSE(viewer->IsVisible()) << "Esc closes the viewer";
            EXPECT_FALSE(notice->IsVisible()) << "and only the viewer";
            EXPECT_EQ(Screen(), screen);
            viewerChecked = true;
        }
        // One turn either continues or takes one answer step, so the limit of 40 counts turns, not
        // questions.
        if (player.Panel())
            ASSERT_TRUE(player.Continue());
        else
            ASSERT_TRUE(player.AnswerStep());
    }
    // Without these two checks the test could pass with the conditional parts of the loop never
    // run.
    EXPECT_GE(asked.size(), 2u) << "Basics level 1 shows more than one kind";
    EXPECT_TRUE(viewerChecked) << "Basics level 1 has a figure";
    ASSERT_TRUE(player.ContinueFromLevelComplete());

    // Leaving for real: the run is gone, the map is back, nothing was saved.
    start();
    // One checked answer is enough to make leaving ask, and Continue clears the panel so that the
    // next question is on show.
    ASSERT_TRUE(player.AnswerRight());
    ASSERT_TRUE(player.Continue());
    // Taken after the answer, so whatever answering saved is already included and any difference
    // later comes from leaving.
    const json before = Ask({{"cmd", "prefs"}})["prefs"];
    Ask({{"cmd", "tap"}, {"target", Screen()->name + "/XButton"}});
    ASSERT_TRUE(notice->IsVisible());
    EXPECT_EQ(Ask({{"cmd", "tap"}, {"target", "LeaveLevelCanvas/LeaveButton"}})["ok"], true);
    EXPECT_FALSE(notice->IsVisible());
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_TRUE(QD().lessonsCanvas->IsVisible());
    EXPECT_TRUE(QuestionPool::QP->availableQuestions.empty());
    EXPECT_EQ(Ask({{"cmd", "prefs"}})["prefs"], before);
}

}  // namespace
}  // namespace fovea
