/*
 * Builds small object trees with fixed rectangles and checks which controls take the keyboard
 * focus, in what order, and what is read out or announced. The order follows from screen position
 * and from what can be reached, so a test lays out its objects, calls Activate, and then moves the
 * focus or asks for the order. world->focused is the shared state: SetFocus and the move functions
 * write it, while FocusedObject filters it by what can still be reached. Later steps in a test
 * start from the focus and scroll position left by earlier ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/accessibility.h"
#include "platform/controls.h"
#include "platform/focus.h"
#include "support/world_fixture.h"

namespace fovea {
namespace {

struct FocusTest : testing::WorldFixture {
    // The rectangle is relative to the parent, so a button at y 400 on a panel at y 1100 lies at
    // 1500 on the screen.
    Object& AddButton(Object& parent, const std::string& name, Rect r) {
        Object& o = parent.CreateChild(name, r);
        o.Add<Button>();
        return o;
    }
    std::vector<std::string> Names(const std::vector<Object*>& objects) {
        std::vector<std::string> out;
        for (Object* o : objects) out.push_back(o->name);
        return out;
    }
    // Records the focused name after each press, so the starting focus is not in the result. A
    // step of 1 goes forwards and -1 backwards; a dash stands for a press that left nothing
    // focused.
    std::vector<std::string> TabThrough(int presses, int step = 1) {
        std::vector<std::string> out;
        for (int i = 0; i < presses; ++i) {
            EXPECT_TRUE(MoveFocus(*world, step));
            out.push_back(world->focused ? world->focused->name : "-");
        }
        return out;
    }
};

TEST_F(FocusTest, TabGoesInRowsFromTheTopAndLeftToRightAndWraps) {
    Object& root = world->Root();
    // Built out of screen order on purpose: the tree order is not the reading order.
    AddButton(root, "check", {48, 1700, 984, 160});
    // Sorting on the top edge alone would put this button, at 600, before the left one at 610.
    // Their vertical spans overlap almost wholly, so they count as one row and x decides.
    AddButton(root, "right", {560, 600, 300, 132});
    AddButton(root, "left", {48, 610, 300, 120});  // a little lower, still the same row
    AddButton(root, "leave", {48, 48, 132, 132});
    world->Activate();
    EXPECT_EQ(Names(FocusOrder(*world)), (std::vector<std::string>{"leave", "left", "right", "check"}));
    // With nothing focused the first press lands on the first control; the fifth press on four
    // controls wraps round to it.
    EXPECT_EQ(TabThrough(5), (std::vector<std::string>{"leave", "left", "right", "check", "leave"}));
    world->focused = nullptr;
    EXPECT_EQ(TabThrough(2, -1), (std::vector<std::string>{"check", "right"}));
}

TEST_F(FocusTest, OnlyWhatAFingerCouldReachTakesTheFocus) {
    Object& root = world->Root();
    Object& shown = AddButton(root, "shown", {0, 0, 400, 200});
    AddButton(root, "disabled", {0, 300, 400, 200}).Get<Button>()->SetInteractable(false);
    AddButton(root, "hidden", {0, 600, 400, 200}).Hide();
    AddButton(root, "unnamedGround", {0, 900, 400, 200}).Add<Accessible>(Role::Hidden);
    AddButton(root, "underPanel", {0, 1200, 400, 200});
    Object& panel = root.CreateChild("panel", {0, 1100, 1080, 820});
    panel.blocksTaps = true;
    AddButton(panel, "onPanel", {0, 400, 400, 200});
    // Wholly outside the canvas and in no scroll view, so it is left out; items scrolled out of a
    // ScrollView are treated otherwise.
    AddButton(root, "offCanvas", {0, 2000, 400, 200});
    auto& volume = root.CreateChild("volume", {500, 0, 400, 132});
    volume.Add<Slider>();
    world->Activate();
    EXPECT_EQ(Names(FocusOrder(*world)), (std::vector<std::string>{"shown", "volume", "onPanel"}));

    // A focus left on something that went out of reach counts as none.
    SetFocus(*world, &shown);
    shown.Hide();
    EXPECT_EQ(FocusedObject(*world), nullptr);
    EXPECT_EQ(TabThrough(1), (std::vector<std::string>{"volume"}));
    // And a destroyed object does not stay focused.
    Object& doomed = AddButton(root, "doomed", {0, 50, 400, 100});
    SetFocus(*world, &doomed);
    doomed.Destroy();
    world->ApplyPendingChanges();
    // The pointer is read directly instead of through FocusedObject, so it must really have been
    // cleared and not just filtered out.
    EXPECT_EQ(world->focused, nullptr);
}

TEST_F(FocusTest, FocusingWhatIsScrolledAwayScrollsItIntoView) {
    Object& root = world->Root();
    AddButton(root, "header", {900, 40, 132, 132});
    Object& path = root.CreateChild("path", {0, 220, 1080, 1700});
    auto& view = path.Add<ScrollView>();
    std::vector<Object*> items;
    // Item i starts at 320 + 500 * i on the screen and the view ends at 1920, so the items from
    // the fourth on reach past its lower edge before any scrolling.
    for (int i = 0; i < 10; ++i) items.push_back(&AddButton(path, "item" + std::to_string(i), {440, 100.0f + 500 * i, 200, 200}));
    // Beneath the view, where a panel covers it, nothing of the view takes the focus.
    world->Activate();
    EXPECT_EQ(FocusOrder(*world).size(), 11u) << "the items below the fold are in the order";
    // Item 8 runs from 4320 to 4520, so the view must scroll by at least 2600 to bring its bottom
    // up to 1920.
    SetFocus(*world, items[8]);
    const Rect r = items[8]->WorldRect(), v = path.WorldRect();
    EXPECT_GT(view.offset.y, 0);
    EXPECT_GE(r.y, v.y);
    EXPECT_LE(r.y + r.h, v.y + v.h);
    EXPECT_EQ(FocusedObject(*world), items[8]);
    // Back up to the first item: the view scrolls back, and the header comes first in the order.
    SetFocus(*world, items[0]);
    EXPECT_GE(items[0]->WorldRect().y, v.y);
    EXPECT_EQ(FocusOrder(*world).front()->name, "header");

    Object& panel = root.CreateChild("panel", {0, 0, 1080, 1920});
    panel.blocksTaps = true;
    AddButton(panel, "close", {900, 40, 132, 132});
    EXPECT_EQ(Names(FocusOrder(*world)), (std::vector<std::string>{"close"}));
}

TEST_F(FocusTest, ArrowsMoveWithinTheGroupOnly) {
    Object& root = world->Root();
    AddButton(root, "leave", {48, 48, 132, 132});
    Object& board = root.CreateChild("board", {48, 400, 984, 700});
    // The arrows move among the buttons of this group: pair1 and pair2 on top, pair3 and pair4 in
    // the middle, pair5 and pair6 at the bottom.
    board.Add<Accessible>(Role::Group, "Pairs");
    // Two columns, three rows.
    for (int i = 0; i < 6; ++i)
        AddButton(board, "pair" + std::to_string(i + 1), {(i % 2) * 500.0f, (i / 2) * 240.0f, 480, 210});
    world->Activate();
    struct Step {
        Vec2 direction;
        bool moves;
        const char* to;
    };
    SetFocus(*world, board.FindDescendant("pair1"));
    // The steps form one path, each starting where the one before ended, so changing one shifts
    // those after it. Where moves is false, the name is that of the step before, because a refused
    // move leaves the focus alone.
    const Step steps[] = {
        {{1, 0}, true, "pair2"},   {{0, 1}, true, "pair4"},  {{0, 1}, true, "pair6"},
        {{0, 1}, false, "pair6"},  // the bottom row: nothing further down
        {{-1, 0}, true, "pair5"},  {{0, -1}, true, "pair3"}, {{-1, 0}, false, "pair3"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(MoveFocusInGroup(*world, s.direction), s.moves) << s.to;
        EXPECT_EQ(world->focused->name, s.to);
    }
    // Outside a group the arrows leave the focus where it is (the caller scrolls instead).
    SetFocus(*world, root.FindDescendant("leave"));
    EXPECT_FALSE(MoveFocusInGroup(*world, {0, 1}));
    EXPECT_EQ(world->focused->name, "leave");
}

struct ReadingTest : FocusTest {};

TEST_F(ReadingTest, ControlsAreNamedAndTextsReadInScreenOrder) {
    Object& root = world->Root();
    Object& screen = root.CreateChild("screen", {0, 0, 1080, 1920});
    screen.blocksTaps = true;
    AddButton(screen, "leave", {48, 48, 132, 132}).Add<Accessible>(Role::Button, "Leave this level");
    screen.CreateChild("question", {48, 300, 984, 300}).Add<Text>("Which nerve supplies the lateral rectus?");
    Object& answers = screen.CreateChild("answers", {48, 700, 984, 500});
    answers.Add<Accessible>(Role::Group, "Answers");
    Object& a1 = AddButton(answers, "a1", {0, 0, 984, 180});
    // The button has no name of its own, so it is read by this label's text, and the label does
    // not appear as a separate line.
    a1.CreateChild("Label", {32, 12, 900, 150}).Add<Text>("Abducens nerve");
    Object& picture = screen.CreateChild("picture", {48, 1250, 984, 300});
    picture.Add<Image>();
    // The description is a function, and its result is what is read as the picture's name.
    picture.Add<Accessible>(Role::Image).description = [] { return "A red eye with a fluid level"; };
    // Beneath the panel: neither read nor reachable.
    screen.CreateChild("covered", {48, 1600, 100, 100}).Add<Text>("hidden by the panel");
    AddButton(screen, "coveredButton", {200, 1600, 300, 100});
    Object& panel = screen.CreateChild("panel", {0, 1500, 1080, 420});
    panel.blocksTaps = true;
    panel.CreateChild("Verdict", {48, 40, 900, 120}).Add<Text>("Correct");
    world->Activate();
    SetFocus(*world, &a1);

    std::vector<std::string> lines;
    for (const AccessNode& n : ReadingOrder(*world))
        lines.push_back(std::string(RoleName(n.role)) + ":" + n.name + (n.focused ? " (focused)" : ""));
    EXPECT_EQ(lines, (std::vector<std::string>{"button:Leave this level", "text:Which nerve supplies the lateral rectus?",
                                               "group:Answers", "button:Abducens nerve (focused)",
                                               "img:A red eye with a fluid level", "text:Correct"}));
}

TEST_F(ReadingTest, LiveObjectsAreAnnouncedWhenTheyComeUpOrChange) {
    Object& root = world->Root();
    Object& question = root.CreateChild("question", {48, 300, 984, 300});
    auto& call = question.Add<Text>("First question");
    question.Add<Accessible>().live = true;
    Object& panel = root.CreateChild("panel", {0, 1400, 1080, 520});
    panel.blocksTaps = true;
    panel.Add<Accessible>().live = true;
    panel.CreateChild("Verdict", {48, 40, 900, 120}).Add<Text>("Not quite");
    auto& why = panel.CreateChild("Explanation", {48, 180, 900, 200}).Add<Text>("The answer is the sixth nerve");
    AddButton(panel, "Continue", {48, 400, 900, 100}).CreateChild("Label", {0, 0, 900, 100}).Add<Text>("Continue");
    panel.Hide();
    world->Activate();

    // The announcer remembers what it last saw, so one instance must serve all the updates; a new
    // one would say the question again.
    LiveAnnouncer announcer;
    EXPECT_EQ(announcer.Update(*world), (std::vector<std::string>{"First question"}));
    EXPECT_TRUE(announcer.Update(*world).empty()) << "said once";
    panel.Show();
    EXPECT_EQ(announcer.Update(*world), (std::vector<std::string>{"Not quite. The answer is the sixth nerve"}))
        << "the verdict and its explanation, not the button";
    panel.Hide();
    call.Set("Second question");
    EXPECT_EQ(announcer.Update(*world), (std::vector<std::string>{"Second question"}));
    why.Set("Another explanation");
    panel.Show();
    // The verdict is the same as last time but is repeated, because the whole panel came up again.
    EXPECT_EQ(announcer.Update(*world), (std::vector<std::string>{"Not quite. Another explanation"}));
}

}  // namespace
}  // namespace fovea

namespace fovea {
namespace {

struct RefocusTest : testing::WorldFixture {};

TEST_F(RefocusTest, APanelThatCoversTheFocusTakesItOnItsFirstControl) {
    Object& root = world->Root();
    Object& screen = root.CreateChild("screen", {0, 0, 1080, 1920});
    screen.blocksTaps = true;
    screen.CreateChild("leave", {48, 48, 132, 132}).Add<Button>();
    Object& check = screen.CreateChild("check", {48, 1700, 984, 160});
    check.Add<Button>();
    Object& panel = screen.CreateChild("panel", {0, 1200, 1080, 720});
    panel.blocksTaps = true;
    panel.CreateChild("continue", {48, 500, 984, 160}).Add<Button>();
    // Starts hidden so that check, at y 1700, is reachable; once shown, the panel spans 1200 to
    // 1920 and covers it.
    panel.Hide();
    world->Activate();

    SetFocus(*world, &check);
    RefocusAfterPress(*world);
    EXPECT_EQ(world->focused, &check) << "a focus still reachable stays";
    panel.Show();  // what Check does
    RefocusAfterPress(*world);
    EXPECT_EQ(world->focused->name, "continue") << "not the leave button above the panel";
    panel.Hide();  // Continue: the next question, the panel gone
    // The focus was on continue, now hidden with its panel. It does not return to check, which
    // held it before the panel, but goes to the first control in the order.
    RefocusAfterPress(*world);
    EXPECT_EQ(world->focused->name, "leave") << "the screen's first control";
}

}  // namespace
}  // namespace fovea
