/*
 * Builds small object trees under a world's root and checks how they look, tick, take taps, scroll
 * and go away. The tree tests share one fixture, so each adds objects under the root, sometimes
 * activates the world to start behaviours, then steps time by hand with Frame or acts through Tap
 * and ScrollBy. Rectangles are given relative to the parent, while the expected values are mostly
 * in world coordinates with y growing downward. The resource test stands apart: it needs no world,
 * just a temporary folder and a log of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/controls.h"
#include "platform/singleton.h"
#include "platform/temp_dir.h"
#include "support/world_fixture.h"

namespace fovea {
namespace {

using testing::WorldFixture;

// Counts the frames delivered to it and ignores their length, so a test can tell whether an object
// was ticked at all.
struct Counter : Behaviour {
    int frames = 0;
    void OnFrame(float) override { ++frames; }
};

struct SelfDestroying : Behaviour {
    static SelfDestroying* instance;
    // Giving the static pointer up here keeps it from dangling once the object's world is gone,
    // since the static outlives each test.
    ~SelfDestroying() override { ReleaseSingleton(instance, this); }
    void OnCreate() override { RegisterSingleton(instance, this, true); }
};
SelfDestroying* SelfDestroying::instance = nullptr;

using TreeTest = WorldFixture;

TEST_F(TreeTest, VisibilityTagsAndNames) {
    auto& root = world->Root();
    auto& panel = root.CreateChild("panel", {0, 0, 500, 500});
    auto& inner = panel.CreateChild("inner", {0, 0, 100, 100}, "Basics");
    auto& other = root.CreateChild("other", {}, "Basics");
    // Both "inner" and "other" carry the tag at this point; the one created first is returned.
    EXPECT_EQ(world->FindWithTag("Basics"), &inner);
    panel.Hide();
    // IsShown reads the object's own switch, IsVisible also asks its ancestors. Hiding the panel
    // leaves the first true and makes the second false.
    EXPECT_TRUE(inner.IsShown());
    EXPECT_FALSE(inner.IsVisible());
    EXPECT_EQ(world->FindWithTag("Basics"), &other) << "only visible objects are found by tag";
    // Lookup by name, unlike lookup by tag, still reaches an object inside a hidden panel.
    EXPECT_EQ(root.FindDescendant("inner"), &inner);
    EXPECT_EQ(inner.Ancestor(2), &root);
}

TEST_F(TreeTest, DestroyIsDeferredAndCancelsItsSchedules) {
    auto& root = world->Root();
    auto& a = root.CreateChild("a");
    bool ran = false, otherRan = false;
    world->scheduler.After(a, 1.0, [&] { ran = true; });
    // A control owned by the root: it proves that the second really passed (0.5 + 0.6 = 1.1 s), so
    // the silence of the other callback is due to its destroyed owner.
    world->scheduler.After(root, 1.0, [&] { otherRan = true; });
    a.Destroy();
    EXPECT_NE(root.FindDescendant("a"), nullptr) << "still there until the end of the frame";
    world->Frame(0.5f);
    EXPECT_EQ(root.FindDescendant("a"), nullptr);
    world->Frame(0.6f);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(otherRan);
}

TEST_F(TreeTest, SingletonRuleKeepsTheFirstInstance) {
    auto& root = world->Root();
    auto& first = root.CreateChild("first").Add<SelfDestroying>();
    root.CreateChild("second").Add<SelfDestroying>();
    // The losing object is gone straight after this call; no Frame is needed before the checks
    // below.
    world->Activate();
    EXPECT_EQ(SelfDestroying::instance, &first);
    EXPECT_EQ(root.FindDescendant("second"), nullptr);
    EXPECT_TRUE(first.object().keepAcrossScreens);
}

TEST_F(TreeTest, FramesReachOnlyVisibleBehaviours) {
    auto& root = world->Root();
    auto& shown = root.CreateChild("shown").Add<Counter>();
    auto& hiddenParent = root.CreateChild("hidden");
    auto& hidden = hiddenParent.CreateChild("child").Add<Counter>();
    // The child's own switch stays on, so what is tested is that a hidden ancestor stops its
    // frames.
    hiddenParent.Hide();
    world->Activate();
    world->Frame(1 / 60.f);
    EXPECT_EQ(shown.frames, 1);
    EXPECT_EQ(hidden.frames, 0);
}

TEST_F(TreeTest, TapsFollowWhatAUserCouldDo) {
    auto& root = world->Root();
    int clicks = 0;
    // Covers x 100 to 300 and y 100 to 232, so the point (150, 150) used below lies on it.
    auto& button = root.CreateChild("button", {100, 100, 200, 132});
    button.Add<Button>().AddListener([&] { ++clicks; });
    SetTextOf(button, "x");  // no label: no-op
    auto& label = button.CreateChild("label", {0, 0, 200, 132});
    label.Add<Text>("Start");

    EXPECT_EQ(world->Tap(button), TapResult::Done) << "its own label does not cover it";
    EXPECT_EQ(world->currentSelection, &button);
    EXPECT_EQ(TextValue(button), "Start");

    button.Get<Button>()->SetInteractable(false);
    EXPECT_EQ(world->Tap(button), TapResult::NotInteractable);
    button.Get<Button>()->SetInteractable(true);

    auto& overlay = root.CreateChild("overlay", {0, 0, 1080, 1920});
    overlay.blocksTaps = true;
    EXPECT_EQ(world->Tap(button), TapResult::Covered);
    // The overlay takes the tap but has no Button, hence NoButton here, while a tap aimed at the
    // button reports Covered.
    EXPECT_EQ(world->TapAt({150, 150}), TapResult::NoButton);
    overlay.Hide();
    EXPECT_EQ(world->TapAt({150, 150}), TapResult::Done);
    button.Hide();
    EXPECT_EQ(world->Tap(button), TapResult::NotVisible);
    EXPECT_EQ(world->Tap(label), TapResult::NotVisible);
    // Just the two taps that returned Done count: the first one and the one after the overlay was
    // hidden. Refused taps must not reach the listener.
    EXPECT_EQ(clicks, 2);
}

TEST_F(TreeTest, ScrolledChildrenMoveAndAreClipped) {
    auto& root = world->Root();
    auto& view = root.CreateChild("view", {0, 100, 1080, 500});
    auto& sv = view.Add<ScrollView>();
    // The view spans world y 100 to 600. The item starts at 100 + 900 = 1000, so its centre at
    // 1100 is below the view.
    auto& item = view.CreateChild("item", {0, 900, 200, 200});
    item.Add<Button>();
    EXPECT_EQ(world->Tap(item), TapResult::Covered) << "its centre lies outside the view";
    EXPECT_NE(world->TappableAt(item.WorldRect().Centre()), &item) << "outside the view: not tappable";
    // Moves the item up to 1000 - 550 = 450; its centre is then at 550, inside the view.
    sv.ScrollBy({0, 550});
    EXPECT_FLOAT_EQ(item.WorldRect().y, 450);
    EXPECT_EQ(world->TappableAt(item.WorldRect().Centre()), &item);
    sv.ScrollBy({0, 5000});
    // The content ends at 900 + 200 = 1100 and the view is 500 high, which leaves 600 to scroll.
    EXPECT_FLOAT_EQ(sv.offset.y, 600) << "clamped to the content";
}

TEST_F(TreeTest, AZoomedChildCanBePannedToEveryEdge) {
    auto& view = world->Root().CreateChild("view", {0, 0, 1000, 1000});
    auto& sv = view.Add<ScrollView>();
    sv.horizontal = true;
    auto& image = view.CreateChild("image", {0, 0, 1000, 1000});
    image.scale = {3, 3, 1};  // grows about its centre: spans -1000..2000
    sv.ScrollBy({-5000, -5000});
    // Negative offsets are allowed here because the zoomed image begins at -1000, left of the
    // view's origin.
    EXPECT_FLOAT_EQ(sv.offset.x, -1000);
    EXPECT_FLOAT_EQ(image.WorldRect().x, 0) << "its left edge reaches the view's left edge";
    // From -1000 this would lead to 8000; the limit is 2000 - 1000 = 1000, where the image's
    // bottom meets the view's.
    sv.ScrollBy({9000, 9000});
    EXPECT_FLOAT_EQ(sv.offset.y, 1000);
    EXPECT_FLOAT_EQ(image.WorldRect().y + image.WorldRect().h, 1000);
}

TEST_F(TreeTest, ScaleIsAboutTheCentreAndPositionsRoundTrip) {
    auto& o = world->Root().CreateChild("o", {100, 100, 200, 100});
    o.scale = {2, 2, 1};
    // The centre stays at x 200 while the width doubles to 400, so the left edge moves from 100 to
    // 0.
    Rect r = o.WorldRect();
    EXPECT_FLOAT_EQ(r.x, 0);
    EXPECT_FLOAT_EQ(r.w, 400);
    // The scale is still 2 here, so setting and reading a position must agree for a scaled object
    // too.
    o.SetWorldPosition({50, 60, 0});
    EXPECT_FLOAT_EQ(o.WorldPosition().x, 50);
    EXPECT_FLOAT_EQ(o.WorldPosition().y, 60);
}

// Paths that leave the folder: MissingAssets (tests/reliability).
TEST(ResourcesTest, HandlesAreStableAndAMissingFileIsNoError) {
    Log log;
    log.echoToStderr = false;
    TempDir temp("fovea-res");
    const std::string& dir = temp.Path();
    std::filesystem::create_directories(dir + "/UI");
    // The contents are no real picture: a handle is obtained without valid image data. The
    // temporary stream closes the file at the end of the statement, before Resources looks for it.
    std::ofstream(dir + "/UI/Star.png") << "png";
    std::ofstream(dir + "/UI/Only.svg") << "svg";
    Resources r(dir, log);
    ImageRef a = r.LoadImage("UI/Star");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, r.LoadImage("UI/Star"));
    // Names are passed without an extension; an .svg is found where there is no .png.
    EXPECT_EQ(r.LoadImage("UI/Only")->file, dir + "/UI/Only.svg");
    EXPECT_EQ(r.LoadImage("UI/Missing"), nullptr);
    EXPECT_TRUE(log.Lines().empty()) << "a missing resource is not an error";
}

}  // namespace
}  // namespace fovea

namespace fovea {
namespace {

TEST_F(TreeTest, DetachedChildrenKeepTheirPlaceOnScreen) {
    auto& parent = world->Root().CreateChild("parent", {100, 100, 400, 400});
    auto& child = parent.CreateChild("child", {50, 50, 100, 100});
    child.scale = {2, 2, 1};
    // Unscaled, the child would start at 150; doubled about its centre it starts at 100 and is 200
    // wide. Detaching must convert its local rectangle to keep these values.
    Rect before = child.WorldRect();
    parent.DetachChildren();
    Object* moved = world->Root().FindDescendant("child");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->Parent(), &world->Root());
    Rect after = moved->WorldRect();
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_FLOAT_EQ(after.w, before.w);
    EXPECT_TRUE(parent.Children().empty());
}

TEST_F(TreeTest, ATapNeedsItsTargetOnTheCanvas) {
    auto& far = world->Root().CreateChild("far", {5000, 5000, 200, 200});
    far.Add<Button>();
    // Which refusal comes back is left open; the test rules out just a successful tap.
    EXPECT_NE(world->Tap(far), TapResult::Done);
}

}  // namespace
}  // namespace fovea
