/*
 * Builds the progress page of overall figures and one row per category, binds it to its
 * ProgressPage component and lays it out for the display. BuildProgressPage must run first: it
 * creates named objects at design positions, and WireProgressPage finds them again by those names.
 * From then on the Reflow component's layout callback runs LayOut, which measures the texts, sizes
 * header, tiles and rows from top to bottom, and stores the first row's position and the row gap
 * in the ProgressPage. The page's Refresh then puts the rows in their places.
 */
#include "scene/progress_screen.h"

#include <array>

#include "menu/progress_page.h"
#include "platform/accessibility.h"
#include "platform/controls.h"
#include "platform/world.h"
#include "scene/lesson_map.h"
#include "scene/reflow.h"
#include "scene/style.h"
#include "state/categories.h"

namespace fovea {

namespace {

using namespace widgets;

// Design sizes, in units of a 1080 wide canvas. BuildProgressPage places by them; LayOut takes the
// header, tile and row heights as lower bounds, though stacked tiles drop theirs.
constexpr float kHeader = 220;
constexpr float kTileHeight = 300;
constexpr float kChartTop = 32 + kTileHeight + 40;
// The tiles end at 332, so the heading starts at 372 and the first row at 472. LayOut reaches the
// same 472 when every text fits its minimum height.
constexpr float kFirstRow = kChartTop + 100;
constexpr float kRowHeight = 236;
constexpr float kRowGap = 24;

// The three overall figures: a large value over its caption.
void Tile(Object& parent, const std::string& name, float x, float w, const std::string& caption) {
    auto& tile = parent.CreateChild(name, {x, 32, w, kTileHeight});
    tile.Add<Fill>(style::kSurface, style::kRadius);
    Label(tile, "Value", {16, 36, w - 32, 100}, "0", style::kTitle, true, style::kPrimary);
    Label(tile, "Caption", {16, 146, w - 32, 124}, caption, style::kSmall, false, style::kTextSecondary);
}

// Creates one category's row in its unplayed state, with the crown hidden and the bar empty. The y
// of 0 is provisional. The child names are the keys by which WireProgressPage binds the row's
// parts, so a rename has to be made in both places.
void Row(Object& list, Category c, const std::string& displayName) {
    const float w = 1080 - 2 * style::kMargin, pad = 32;
    auto& row = list.CreateChild(std::string("ProgressRow") + NamesOf(c).tag, {style::kMargin, 0, w, kRowHeight});
    row.Add<Fill>(style::kSurface, style::kRadius);
    Label(row, "Name", {pad, 20, 600, 72}, displayName, style::kBody, true).align = TextAlign::Left;
    auto& crown = row.CreateChild("Crown", {w - pad - 64, 24, 64, 64});
    crown.Add<Image>(World::Current().resources.LoadImage("UI/Crown")).fit = ImageFit::Contain;
    crown.Add<Accessible>(Role::Hidden);  // the level text says "Completed"
    crown.Hide();
    // The right edge stops 72 short of the padding, which leaves the 64 wide crown a gap of 8.
    Label(row, "Level", {pad + 600, 20, w - 2 * pad - 600 - 72, 72}, "Level 1", style::kSmall, false,
          style::kTextSecondary)
        .align = TextAlign::Right;
    const float accuracyW = 170;
    auto& track = row.CreateChild("BarTrack", {pad, 112, w - 2 * pad - accuracyW - style::kGap, 40});
    track.Add<Fill>(style::kPrimaryTint, 20);
    track.CreateChild("BarFill", {0, 0, 0, 40}).Add<Fill>(style::kPrimary, 20);
    Label(row, "Accuracy", {w - pad - accuracyW, 96, accuracyW, 72}, "–", style::kBody, true).align = TextAlign::Right;
    Label(row, "Details", {pad, 164, w - 2 * pad, 60}, "Not played yet", style::kSmall, false, style::kTextSecondary)
        .align = TextAlign::Left;
}

// Each width is set before the height that depends on it, because TextIn measures wrapped text at
// the given width. Nothing is kept from an earlier layout's heights, so the page can shrink again
// as well as grow.
void LayOut(Object& page, ProgressPage& p, const Display& d) {
    using reflow::Line;
    using reflow::TextIn;
    const float s = d.textScale, pad = 32;
    page.rect.h = d.height;
    Object& header = *page.FindDescendant("ProgressHeader");
    Object& title = *header.FindDescendant("Title");
    title.rect.h = std::max(100.0f, TextIn(title, title.rect.w, s));
    // The title starts at 60, so the header grows beyond 220 only once the title is taller than
    // 120.
    const float headerH = std::max(kHeader, title.rect.y + title.rect.h + 40);
    header.rect.h = headerH;
    header.FindDescendant("HeaderRule")->rect.y = headerH - 2;
    Object& list = *page.FindDescendant("ProgressList");
    list.rect = {0, headerH, 1080, d.height - headerH};

    // Three tiles side by side; one under another once large text would break their words.
    const bool stacked = s > 1.25f;
    const float inner = 1080 - 2 * style::kMargin;
    const float tileW = stacked ? inner : (inner - 2 * style::kGap) / 3;
    // Stacked tiles start from 0 and are only as tall as their content, since no neighbour's
    // design height has to be matched.
    float tileH = stacked ? 0 : kTileHeight;
    for (const char* name : {"SeenFigure", "AccuracyFigure", "DeckFigure"}) {
        Object& tile = *list.FindDescendant(name);
        tile.rect.w = tileW;
        for (Object* part : {tile.FindDescendant("Value"), tile.FindDescendant("Caption")}) part->rect.w = tileW - 32;
        Object& value = *tile.FindDescendant("Value");
        Object& caption = *tile.FindDescendant("Caption");
        value.rect.h = std::max(100.0f, Line(style::kTitle, s));
        caption.rect.y = value.rect.y + value.rect.h + 10;
        caption.rect.h = std::max(124.0f, TextIn(caption, caption.rect.w, s));
        // Keeps the tallest need of the three tiles. At minimum text heights this is 36 + 100 + 10
        // + 124 + 24 = 294, so tiles side by side stay at 300.
        tileH = std::max(tileH, caption.rect.y + caption.rect.h + 24);
    }
    float tilesEnd = 32;
    int i = 0;
    // A second pass, because the shared height is known only after all three tiles have been
    // measured.
    for (const char* name : {"SeenFigure", "AccuracyFigure", "DeckFigure"}) {
        Object& tile = *list.FindDescendant(name);
        tile.rect.h = tileH;
        tile.rect.x = style::kMargin + (stacked ? 0 : static_cast<float>(i) * (tileW + style::kGap));
        tile.rect.y = stacked ? 32 + static_cast<float>(i) * (tileH + style::kGap) : 32;
        // Overwritten on each turn; the last tile's bottom is the lowest in both arrangements.
        tilesEnd = tile.rect.y + tileH;
        ++i;
    }
    Object& heading = *list.FindDescendant("ChartHeading");
    heading.rect.y = tilesEnd + 40;
    heading.rect.h = std::max(80.0f, TextIn(heading, heading.rect.w, s));

    float rowsH = 0;
    for (const auto& r : p.rows) {
        Object& row = *r.row;
        // The percentage column widens with the text, for example to 255 at scale 1.5, and stops
        // at 320 so that the bar keeps some length.
        const float w = row.rect.w, accuracyW = std::min(320.0f, 170 * s);
        // The level beside the name; under it once large text would break the name's words.
        const float levelW = 240;
        r.name->rect.w = stacked ? w - 2 * pad - 72 : w - 2 * pad - 72 - levelW;
        r.name->rect.h = std::max(72.0f, TextIn(*r.name, r.name->rect.w, s));
        // The height of 0 is filled in below, once the new width is there to measure against.
        r.level->rect = stacked ? Rect{pad, 20 + r.name->rect.h, w - 2 * pad, 0}
                                : Rect{w - pad - 72 - levelW, 20, levelW, 0};
        r.level->Get<Text>()->align = stacked ? TextAlign::Left : TextAlign::Right;
        r.level->rect.h = std::max(72.0f, TextIn(*r.level, r.level->rect.w, s));
        // The bar goes below whichever ends lower, name or level. With both at 72 side by side
        // this gives 92 + 20 = 112, the built position.
        const float barY = std::max(20 + r.name->rect.h, r.level->rect.y + r.level->rect.h) + 20;
        r.accuracy->rect = {w - pad - accuracyW, barY - 16, accuracyW, std::max(72.0f, Line(style::kBody, s))};
        // Centres the 40 high bar on the accuracy text, which starts 16 above barY. At a height of
        // 72 the shift is 0; at 100 the bar moves down by 14.
        r.barTrack->rect = {pad, barY + (r.accuracy->rect.h - 32 - 40) / 2, w - 2 * pad - accuracyW - style::kGap, 40};
        r.details->rect.y = r.accuracy->rect.y + r.accuracy->rect.h + 4;
        r.details->rect.h = std::max(60.0f, TextIn(*r.details, r.details->rect.w, s));
        // With every part at its minimum the accuracy text spans 96 to 168 and the details 172 to
        // 232, which makes the row 248 high.
        row.rect.h = std::max(kRowHeight, r.details->rect.y + r.details->rect.h + 16);
        // The sum does not depend on the order of the rows, so the end marker stays right however
        // they are sorted.
        rowsH += row.rect.h + kRowGap;
    }
    p.firstRowY = heading.rect.y + heading.rect.h + 20;
    p.rowGap = kRowGap;
    list.FindDescendant("ListEnd")->rect.y = p.firstRowY + rowsH;
    // Has to come last: the rows' y is not set in this function, and their heights, firstRowY and
    // rowGap are final only now.
    p.Refresh();
}

}  // namespace

void BuildProgressPage(Object& canvas) {
    auto& page = canvas.CreateChild("ProgressCanvas", {0, 0, 1080, 1920});
    page.Add<Fill>(style::kBackground);
    // The page lies over the lesson map, so taps must not pass through to it.
    page.blocksTaps = true;
    page.Hide();

    auto& list = page.CreateChild("ProgressList", {0, kHeader, 1080, 1920 - kHeader});
    list.Add<ScrollView>().vertical = true;
    const float inner = 1080 - 2 * style::kMargin, tileW = (inner - 2 * style::kGap) / 3;
    Tile(list, "SeenFigure", style::kMargin, tileW, "of 567 questions seen");
    Tile(list, "AccuracyFigure", style::kMargin + tileW + style::kGap, tileW, "right first time");
    Tile(list, "DeckFigure", style::kMargin + 2 * (tileW + style::kGap), tileW, "in review, 0 due");
    Label(list, "ChartHeading", {style::kMargin, kChartTop, inner, 80}, "Right first time, weakest first",
          style::kBody, true)
        .align = TextAlign::Left;
    // Rows are created in table order, all at the same y; the order on screen comes later, from
    // the page's Refresh.
    for (const auto& row : CategoryTable()) Row(list, row.category, CategoryDisplayName(row.category));
    // Room under the last row, so that it can be scrolled clear of the screen's edge.
    list.CreateChild("ListEnd", {0, kFirstRow + kCategoryCount * (kRowHeight + kRowGap), 1080, style::kMargin});

    // The header last: the list scrolls under it.
    auto& header = page.CreateChild("ProgressHeader", {0, 0, 1080, kHeader});
    header.Add<Fill>(style::kSurface);
    Label(header, "Title", {style::kMargin, 60, 700, 100}, "Your progress", style::kHeading, true).align =
        TextAlign::Left;
    IconButton(header, "CloseButton", {1080 - style::kMargin - style::kTouch, 44, style::kTouch, style::kTouch},
               "UI/Close")
        .Add<Accessible>(Role::Button, "Close progress");
    header.CreateChild("HeaderRule", {0, kHeader - 2, 1080, 2}).Add<Fill>(style::kBorder);
}

// Needs the page built and a "ProgressButton" object with a Button already under the same canvas,
// as the lookups are used without a check.
void WireProgressPage(Object& canvas) {
    Object& pageObject = *canvas.FindDescendant("ProgressCanvas");
    auto& page = pageObject.Add<ProgressPage>();
    page.progressCanvas = &pageObject;
    // Starting values for the Refresh below, which runs before this function has any layout done;
    // LayOut replaces them.
    page.firstRowY = kFirstRow;
    page.rowGap = kRowGap;
    auto text = [&](const std::string& tile, const char* part) {
        // Goes through the tile first, because "Value" and "Caption" occur in all three tiles.
        return pageObject.FindDescendant(tile)->FindDescendant(part);
    };
    page.seenValue = text("SeenFigure", "Value");
    page.seenCaption = text("SeenFigure", "Caption");
    page.accuracyValue = text("AccuracyFigure", "Value");
    page.deckValue = text("DeckFigure", "Value");
    page.deckCaption = text("DeckFigure", "Caption");
    for (const auto& c : CategoryTable()) {
        Object* row = pageObject.FindDescendant(std::string("ProgressRow") + c.tag);
        // Rows are stored by category number, not by table position. LayOut uses every entry of
        // page.rows, so the table has to cover them all.
        auto& r = page.rows[static_cast<size_t>(ToInt(c.category))];
        r.row = row;
        // The first pair spells out its type, and the braced ones after it are converted to that
        // type. Each name must match a child made in Row.
        for (auto [field, name] : {std::pair{&r.name, "Name"}, {&r.level, "Level"}, {&r.crown, "Crown"},
                                   {&r.barTrack, "BarTrack"}, {&r.barFill, "BarFill"}, {&r.accuracy, "Accuracy"},
                                   {&r.details, "Details"}})
            *field = row->FindDescendant(name);
    }
    // Taller screens and larger text: the header and every row grow with their texts, the list
    // fills the canvas under the header and scrolls.
    auto* pagePtrForLayout = &page;
    // The callbacks outlive this function, so they hold copies of pointers to the page object and
    // its component rather than references to locals.
    Object* pageObj = &pageObject;
    auto& reflow = pageObject.Add<Reflow>();
    reflow.layout = [pagePtrForLayout, pageObj](const Display& d) { LayOut(*pageObj, *pagePtrForLayout, d); };
    // Texts that may wrap differently once the page is counted afresh.
    for (const auto& r : page.rows) reflow.watched.insert(reflow.watched.end(), {r.level, r.details});
    // The accuracy tile's caption is fixed text and is not bound to the page, so it needs no
    // watching.
    reflow.watched.insert(reflow.watched.end(), {page.seenCaption, page.deckCaption});
    page.Refresh();  // the rows in their places from the start

    auto* pagePtr = &page;
    Object* close = pageObject.FindDescendant("ProgressHeader")->FindDescendant("CloseButton");
    close->Get<Button>()->AddListener([pagePtr] { pagePtr->Close(); });
    Object* buttonObject = canvas.FindDescendant("ProgressButton");
    auto& button = buttonObject->Add<ProgressButton>();
    button.progressPage = &page;
    auto* buttonPtr = &button;
    buttonObject->Get<Button>()->AddListener([buttonPtr] { buttonPtr->OnClick(); });
}

}  // namespace fovea
