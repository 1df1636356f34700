#include "scene/progress_screen.h"

#include <array>

#include "menu/progress_page.h"
#include "platform/accessibility.h"
#include "platform/controls.h"
#include "platform/world.h"
#include "scene/lesson_map.h"
#include "scene/style.h"
#include "state/categories.h"

namespace fovea {

namespace {

using namespace widgets;

constexpr float kHeader = 220;
constexpr float kTileHeight = 300;
constexpr float kChartTop = 32 + kTileHeight + 40;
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

void Row(Object& list, Category c, const std::string& displayName) {
    const float w = 1080 - 2 * style::kMargin, pad = 32;
    auto& row = list.CreateChild(std::string("ProgressRow") + NamesOf(c).tag, {style::kMargin, 0, w, kRowHeight});
    row.Add<Fill>(style::kSurface, style::kRadius);
    Label(row, "Name", {pad, 20, 600, 72}, displayName, style::kBody, true).align = TextAlign::Left;
    auto& crown = row.CreateChild("Crown", {w - pad - 64, 24, 64, 64});
    crown.Add<Image>(World::Current().resources.LoadImage("UI/Crown")).fit = ImageFit::Contain;
    crown.Add<Accessible>(Role::Hidden);  // the level text says "Completed"
    crown.Hide();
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

}  // namespace

void BuildProgressPage(Object& canvas) {
    auto& page = canvas.CreateChild("ProgressCanvas", {0, 0, 1080, 1920});
    page.Add<Fill>(style::kBackground);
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

void WireProgressPage(Object& canvas) {
    Object& pageObject = *canvas.FindDescendant("ProgressCanvas");
    auto& page = pageObject.Add<ProgressPage>();
    page.progressCanvas = &pageObject;
    page.firstRowY = kFirstRow;
    page.rowStep = kRowHeight + kRowGap;
    auto text = [&](const std::string& tile, const char* part) {
        return pageObject.FindDescendant(tile)->FindDescendant(part);
    };
    page.seenValue = text("SeenFigure", "Value");
    page.seenCaption = text("SeenFigure", "Caption");
    page.accuracyValue = text("AccuracyFigure", "Value");
    page.deckValue = text("DeckFigure", "Value");
    page.deckCaption = text("DeckFigure", "Caption");
    for (const auto& c : CategoryTable()) {
        Object* row = pageObject.FindDescendant(std::string("ProgressRow") + c.tag);
        auto& r = page.rows[static_cast<size_t>(ToInt(c.category))];
        r.row = row;
        for (auto [field, name] : {std::pair{&r.name, "Name"}, {&r.level, "Level"}, {&r.crown, "Crown"},
                                   {&r.barTrack, "BarTrack"}, {&r.barFill, "BarFill"}, {&r.accuracy, "Accuracy"},
                                   {&r.details, "Details"}})
            *field = row->FindDescendant(name);
    }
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
