/*
 * Keeps the level markers of the lesson map in step with the stored category levels.
 * CirclyLevelIndicatorCheck walks the category table, asks IndicatorOf for the three objects of
 * each row and switches between circle and crown. It runs once at start and must be called again
 * after a level changes.
 */
#include "menu/circly_level_indicator.h"

#include <string>

#include "platform/controls.h"
#include "platform/singleton.h"
#include "state/categories.h"
#include "state/game_manager.h"

namespace fovea {

CirclyLevelIndicator* CirclyLevelIndicator::CLI = nullptr;

CirclyLevelIndicator::~CirclyLevelIndicator() { ReleaseSingleton(CLI, this); }

void CirclyLevelIndicator::OnCreate() { RegisterSingleton(CLI, this, true); }

void CirclyLevelIndicator::OnStart() { CirclyLevelIndicatorCheck(); }

// Maps a category to the addresses of its fields, not to the objects, so a caller can also assign
// them.
CirclyLevelIndicator::Indicator CirclyLevelIndicator::IndicatorOf(Category c) {
    using Self = CirclyLevelIndicator;
    struct Members {
        Object* Self::*circlyText;
        Object* Self::*circly;
        Object* Self::*crown;
    };
// With T = Lens this yields the members circlyTextLens, circlyLens and crownLens.
#define FOVEA_CIRCLY_MEMBERS(T) Members{&Self::circlyText##T, &Self::circly##T, &Self::crown##T}
    static const std::array<Members, kCategoryCount> members{
        FOVEA_CIRCLY_MEMBERS(Basics),          FOVEA_CIRCLY_MEMBERS(Basics2),
        FOVEA_CIRCLY_MEMBERS(Lacrimal),        FOVEA_CIRCLY_MEMBERS(Orbit),
        FOVEA_CIRCLY_MEMBERS(Conjunctiva),     FOVEA_CIRCLY_MEMBERS(Cornea),
        FOVEA_CIRCLY_MEMBERS(Episclera),       FOVEA_CIRCLY_MEMBERS(Lens),
        FOVEA_CIRCLY_MEMBERS(Glaucoma),        FOVEA_CIRCLY_MEMBERS(Uveitis),
        FOVEA_CIRCLY_MEMBERS(OcularTumors),    FOVEA_CIRCLY_MEMBERS(RetinalVascular),
        FOVEA_CIRCLY_MEMBERS(AcquiredMacular), FOVEA_CIRCLY_MEMBERS(HereditaryFundus),
        FOVEA_CIRCLY_MEMBERS(RetinalDetachment), FOVEA_CIRCLY_MEMBERS(Strabismus),
        FOVEA_CIRCLY_MEMBERS(Neuro),           FOVEA_CIRCLY_MEMBERS(Medication),
        FOVEA_CIRCLY_MEMBERS(Trauma),
    };
#undef FOVEA_CIRCLY_MEMBERS
    // The category's number is the index, unchecked, so the rows above must stay in Category
    // order; a row out of place would draw one category's level beside another's icon.
    const Members& m = members[static_cast<size_t>(ToInt(c))];
    return {&(this->*m.circlyText), &(this->*m.circly), &(this->*m.crown)};
}

void CirclyLevelIndicator::CirclyLevelIndicatorCheck() {
    auto* clp = CategoryLevelProgress::CLP;
    for (const auto& row : CategoryTable()) {
        Indicator ind = IndicatorOf(row.category);
        // All three objects of each category must be assigned before the check runs, as the
        // pointers are dereferenced without a test.
        Object& circly = **ind.circly;
        Object& crown = **ind.crown;
        const int32_t level = clp->LevelOf(row.category);
        // A hidden map keeps its old numbers: only a circle on screen is rewritten.
        if (circly.IsVisible()) SetTextOf(**ind.circlyText, std::to_string(level));
        // Level 6 marks a finished category: the crown replaces the circle. At level 4, say, the
        // circle shows and the crown is hidden.
        if (level == 6) {
            if (circly.IsVisible()) circly.Hide();
            crown.Show();
        } else {
            if (!circly.IsVisible()) circly.Show();
            if (crown.IsVisible()) crown.Hide();
        }
    }
    // Runs once, after all categories are updated. It may be unset, and calling an empty
    // std::function would throw.
    if (afterCheck) afterCheck();
}

}  // namespace fovea
