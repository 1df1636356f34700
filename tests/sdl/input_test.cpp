/*
 * Builds small trees of buttons in a world and feeds them presses, moves, releases and key presses
 * by hand. A button's listener appends its name to a shared list, and a test reads from that list
 * what was tapped and in which order. The tree is built first and then activated, before any input
 * is sent. Touch tracking needs no controls and is checked through the positions and deltas it
 * fills in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/keys.h"
#include "platform/controls.h"
#include "platform/sdl/input.h"
#include "support/world_fixture.h"

namespace fovea::sdl {
namespace {

struct InputTest : testing::WorldFixture {
    // The listener keeps references to the fixture and to the new object, so both must outlive the
    // last tap.
    Object& AddButton(Object& parent, const std::string& name, Rect r) {
        Object& o = parent.CreateChild(name, r);
        o.Add<Button>().AddListener([this, &o] { taps.push_back(o.name); });
        return o;
    }
    std::vector<std::string> taps;
};

struct TapCase {
    const char* what;
    Vec2 press, release;
    std::vector<std::string> want;
};

TEST_F(InputTest, ATapIsAPressAndReleaseOnTheSameControlWithinTheSlop) {
    Object& root = world->Root();
    AddButton(root, "left", {100, 100, 300, 200});
    AddButton(root, "right", {500, 100, 300, 200});
    world->Activate();
    // "left" spans x 100 to 400 and "right" 500 to 800, so 390 to 510 starts on one and ends on
    // the other. The wobble of (15, 14) is about 20.5 px long and must still count as a tap.
    const TapCase cases[] = {
        {"still", {200, 200}, {200, 200}, {"left"}},
        {"small wobble", {200, 200}, {215, 214}, {"left"}},
        {"moved beyond the slop", {200, 200}, {200 + kTapSlop + 6, 200}, {}},
        {"released on another control", {390, 200}, {510, 200}, {}},
        {"pressed beside any control", {50, 50}, {50, 50}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        taps.clear();
        // A new pointer for each case, so no press is carried over from the one before.
        PointerInput pointer(*world);
        pointer.Press(c.press);
        pointer.Move({(c.press.x + c.release.x) / 2, (c.press.y + c.release.y) / 2});
        pointer.Release(c.release);
        EXPECT_EQ(taps, c.want);
    }
}

TEST_F(InputTest, TapsFollowTheWorldsRulesForCoveredAndDisabledControls) {
    Object& root = world->Root();
    Object& under = AddButton(root, "under", {100, 100, 400, 400});
    Object& panel = root.CreateChild("panel", {0, 0, 1080, 320});
    panel.blocksTaps = true;
    world->Activate();
    PointerInput pointer(*world);

    pointer.Press({300, 200});  // on the panel that lies over the button
    pointer.Release({300, 200});
    pointer.Press({300, 450});  // below the panel
    pointer.Release({300, 450});
    EXPECT_EQ(taps, (std::vector<std::string>{}));  // centre (300, 300) is under the panel: covered

    panel.Hide();
    // With the panel hidden, nothing but the interactable flag can stop a tap at this point.
    under.Get<Button>()->SetInteractable(false);
    pointer.Press({300, 450});
    pointer.Release({300, 450});
    EXPECT_TRUE(taps.empty());
    under.Get<Button>()->SetInteractable(true);
    pointer.Press({300, 450});
    pointer.Release({300, 450});
    EXPECT_EQ(taps, (std::vector<std::string>{"under"}));
}

TEST_F(InputTest, ADragPansTheScrollViewAndTapsNothing) {
    Object& root = world->Root();
    Object& view = root.CreateChild("lessonsView", {0, 200, 1080, 1000});
    auto& sv = view.Add<ScrollView>();
    // Content of 3000 in a view of 1000 leaves room to scroll. The icon starts at canvas y 200 +
    // 500 = 700, so the press at 900 lands on it.
    Object& content = view.CreateChild("content", {0, 0, 1080, 3000});
    AddButton(content, "icon", {400, 500, 300, 300});
    world->Activate();

    PointerInput pointer(*world);
    pointer.Press({540, 900});  // on the icon
    pointer.Move({540, 800});
    pointer.Move({540, 600});
    pointer.Release({540, 600});
    EXPECT_FLOAT_EQ(sv.offset.y, 300);
    EXPECT_TRUE(taps.empty());

    // Dragging down past the top stops at the top.
    pointer.Press({540, 400});
    // No move comes before this release, so the release itself must scroll: 700 px down from
    // offset 300 would give -400, held at 0.
    pointer.Release({540, 1100});
    EXPECT_FLOAT_EQ(sv.offset.y, 0);

    // Switched off (the viewer does so during a pinch): the drag does nothing.
    sv.enabled = false;
    pointer.Press({540, 900});
    pointer.Release({540, 500});
    EXPECT_FLOAT_EQ(sv.offset.y, 0);

    // The icon scrolled into a new place still takes a tap where it now is.
    sv.enabled = true;
    // At offset 400 the icon covers y 300 to 600, so 500 hits it, though it missed before.
    sv.ScrollBy({0, 400});
    pointer.Press({540, 500});
    pointer.Release({540, 500});
    EXPECT_EQ(taps, (std::vector<std::string>{"icon"}));
}

TEST_F(InputTest, FingersReportPositionsAndMovementSinceThePreviousFrame) {
    TouchTracker t;
    TouchState s;
    t.Down(7, {100, 100});
    t.Down(9, {300, 100});
    t.Down(11, {500, 500});  // a third finger counts but is not tracked
    t.Move(7, {90, 100});
    t.Move(9, {320, 100});
    t.Fill(s);
    EXPECT_EQ(s.count, 3);
    EXPECT_FLOAT_EQ(s.delta[0].x, -10);
    EXPECT_FLOAT_EQ(s.delta[1].x, 20);
    // Deltas run from the last EndFrame, not from the last Fill: without this call the next Fill
    // would report -10 again.
    t.EndFrame();
    t.Fill(s);
    EXPECT_FLOAT_EQ(s.delta[0].x, 0);
    EXPECT_FLOAT_EQ(s.position[1].x, 320);
    t.Up(7);
    t.Fill(s);
    EXPECT_EQ(s.count, 2);
    EXPECT_FLOAT_EQ(s.position[0].x, 320);  // the second finger is now the first
}

TEST_F(InputTest, KeysTapTheControlsTheyStandFor) {
    Object& root = world->Root();
    Object& question = root.CreateChild("questionsCanvas", {0, 0, 1080, 1920});
    AddButton(question, "mcAnswer1", {0, 600, 1080, 200});
    AddButton(question, "mcAnswer2", {0, 820, 1080, 200});
    AddButton(question, "CheckButton", {0, 1600, 1080, 200});
    Object& hiddenPhoto = root.CreateChild("multipleChoicePhotoCanvas", {0, 0, 1080, 1920});
    AddButton(hiddenPhoto, "mcpAnswer1", {0, 600, 1080, 200});
    hiddenPhoto.Hide();
    Object& panel = root.CreateChild("correctAnswerPanel", {0, 1000, 1080, 920});
    panel.blocksTaps = true;
    // On the canvas this button starts at y 1000 + 600 = 1600, exactly over CheckButton.
    AddButton(panel, "ContinueButton", {0, 600, 1080, 200});
    panel.Hide();
    world->Activate();

    EXPECT_TRUE(fovea::PressKey(*world, Key::Answer2));
    EXPECT_TRUE(fovea::PressKey(*world, Key::Confirm));
    EXPECT_FALSE(fovea::PressKey(*world, Key::Answer3));
    EXPECT_EQ(taps, (std::vector<std::string>{"mcAnswer2", "CheckButton"}));

    // With the feedback panel over the check button, Enter continues.
    taps.clear();
    panel.Show();
    EXPECT_TRUE(fovea::PressKey(*world, Key::Confirm));
    EXPECT_EQ(taps, (std::vector<std::string>{"ContinueButton"}));
}

}  // namespace
}  // namespace fovea::sdl
