#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/app_fixture.h"
#include "state/categories.h"

namespace fovea {
namespace {

using testing::AppTest;

struct MapLayoutTest : AppTest {
    static std::string Box(Category c) {
        if (c == Category::Basics) return "PopupBoxBasics";
        if (c == Category::Eyelid) return "PopupEyelids";
        return std::string("Popup") + NamesOf(c).tag;
    }
    static std::string Icon(Category c) { return std::string(NamesOf(c).tag) + "/LessonButton"; }
    static std::vector<Category> All() {
        std::vector<Category> out;
        for (const auto& row : CategoryTable()) out.push_back(row.category);
        return out;
    }
    // Scrolls the map so that the icon lies in the middle of the view.
    void ScrollTo(const std::string& icon) {
        auto* view = Obj("LessonPath").Get<ScrollView>();
        const Rect v = Obj("LessonPath").WorldRect();
        view->ScrollBy({0, Obj(icon).WorldRect().Centre().y - (v.y + v.h / 2)});
    }
};

// An open box lies under its own icon and hides no other icon: every icon in view still takes
// its tap, and so do the box's own buttons.
TEST_F(MapLayoutTest, AnOpenBoxSitsUnderItsIconAndCoversNoOtherIcon) {
    prefs.SetInt("LacrimalLVL", 6);  // a finished category's box has the notice in place of start
    StartPastSplash();
    const Rect view = Obj("LessonPath").WorldRect();
    for (Category c : All()) {
        SCOPED_TRACE(NamesOf(c).tag);
        ScrollTo(Icon(c));
        Tap(Icon(c));
        ASSERT_TRUE(Visible(Box(c)));
        const Rect icon = Obj(Icon(c)).WorldRect();
        const Rect box = Obj(Box(c)).WorldRect();
        EXPECT_GT(box.y, icon.y + icon.h) << "the box opens under its icon";
        EXPECT_TRUE(box.x <= icon.Centre().x && icon.Centre().x <= box.x + box.w);
        EXPECT_TRUE(box.x >= 0 && box.x + box.w <= 1080);
        EXPECT_LE(box.y + box.h, view.y + view.h) << "opening brings the whole box into view";

        for (const char* button : {"StartButton", "TestButton", "FavoritesButton"}) {
            Object& b = Obj(Box(c) + "/" + button);
            if (b.IsVisible()) {
                EXPECT_EQ(world->TappableAt(b.WorldRect().Centre()), &b) << button;
            }
        }
        for (Category other : All()) {
            if (other == c) continue;
            Object& o = Obj(Icon(other));
            const Vec2 centre = o.WorldRect().Centre();
            if (centre.y < view.y || centre.y >= view.y + view.h) continue;  // scrolled out of view
            EXPECT_EQ(world->TappableAt(centre), &o) << NamesOf(other).tag << " lies beneath the box";
        }
        Tap(Icon(c));
        EXPECT_FALSE(Visible(Box(c)));
    }
}

TEST_F(MapLayoutTest, TappingTheNextIconOpensItsBoxWhereTheFingerIs) {
    StartPastSplash();
    const std::string glaucoma = Icon(Category::Glaucoma), uveitis = Icon(Category::Uveitis);
    auto below = [&] { return Obj(uveitis).WorldRect().y - Obj(glaucoma).WorldRect().y; };
    const float spacing = below();
    ScrollTo(glaucoma);
    Tap(glaucoma);
    EXPECT_GT(below(), spacing + Obj(Box(Category::Glaucoma)).rect.h) << "the next icon made way for the box";

    // Glaucoma's box closes above it; the map keeps the tapped icon where it was tapped.
    ScrollTo(uveitis);
    const float tappedAt = Obj(uveitis).WorldRect().y;
    Tap(uveitis);
    EXPECT_FALSE(Visible(Box(Category::Glaucoma)));
    ASSERT_TRUE(Visible(Box(Category::Uveitis)));
    EXPECT_FLOAT_EQ(Obj(uveitis).WorldRect().y, tappedAt);

    // Closed again, the path is as it was.
    Tap(uveitis);
    EXPECT_FLOAT_EQ(below(), spacing);
}

}  // namespace
}  // namespace fovea
