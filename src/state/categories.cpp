/*
 * Holds the one table of category names and looks rows up in both directions. NamesOf goes from a
 * category to its row by index; the searches go from a text to a category by scanning the rows,
 * and give nullopt when none fits. CategoryName and ProgressKey check the range before indexing.
 */
#include "state/categories.h"

namespace fovea {

const std::array<CategoryNames, kCategoryCount>& CategoryTable() {
    // Row i must belong to Category value i, since NamesOf uses the value as the index; a row out
    // of place would give a category another one's names and progress key.
    static const std::array<CategoryNames, kCategoryCount> table{{
        {Category::Basics, "Basics", "Basics", "BasicsLVL", "Basics", "bas"},
        {Category::Eyelid, "Eyelid", "Basics2", "Basics2LVL", "Eyelids", "lids"},
        {Category::Lacrimal, "Lacrimal", "Lacrimal", "LacrimalLVL", "Lacrimal", "lac"},
        {Category::Orbit, "Orbit", "Orbit", "OrbitLVL", "Orbit", "orb"},
        {Category::Conjunctiva, "Conjunctiva", "Conjunctiva", "ConjunctivaLVL", "Conjunctiva", "conj"},
        {Category::Cornea, "Cornea", "Cornea", "CorneaLVL", "Cornea", "corn"},
        {Category::Episclera, "Episclera", "Episclera", "EpiscleraLVL", "Episclera", "epi"},
        {Category::Lens, "Lens", "Lens", "LensLVL", "Lens", "lens"},
        {Category::Glaucoma, "Glaucoma", "Glaucoma", "GlaucomaLVL", "Glaucoma", "gla"},
        {Category::Uveitis, "Uveitis", "Uveitis", "UveitisLVL", "Uveitis", "uve"},
        {Category::OcularTumors, "OcularTumors", "OcularTumors", "OcularTumorsLVL", "OcularTumors", "ocu"},
        {Category::RetinalVascular, "RetinalVascular", "RetinalVascular", "RetinalVascularLVL", "RetinalVascular", "rev"},
        {Category::AcquiredMacular, "AcquiredMacular", "AcquiredMacular", "AcquiredMacularLVL", "AcquiredMacular", "acq"},
        {Category::HereditaryFundus, "HereditaryFundus", "HereditaryFundus", "HereditaryFundusLVL", "HereditaryFundus", "her"},
        {Category::RetinalDetachment, "RetinalDetachment", "RetinalDetachment", "RetinalDetachmentLVL", "RetinalDetachment", "red"},
        {Category::Strabismus, "Strabismus", "Strabismus", "StrabismusLVL", "Strabismus", "str"},
        {Category::Neuro, "Neuro", "Neuro", "NeuroLVL", "Neuro", "neu"},
        {Category::Medication, "Medication", "Medication", "MedicationLVL", "Medication", "med"},
        {Category::Trauma, "Trauma", "Trauma", "TraumaLVL", "Trauma", "tra"},
    }};
    return table;
}

// The value indexes the table unchecked, so callers with an uncertain category test IsCategory
// first.
const CategoryNames& NamesOf(Category c) { return CategoryTable()[static_cast<size_t>(ToInt(c))]; }

// Matches the tag column, not the enumerator: "Basics2" gives Eyelid, while "Eyelid" gives
// nullopt.
std::optional<Category> CategoryFromTag(const std::string& tag) {
    for (const auto& row : CategoryTable())
        if (tag == row.tag) return row.category;
    return std::nullopt;
}

std::optional<Category> CategoryFromEnumName(const std::string& name) {
    for (const auto& row : CategoryTable())
        if (name == row.enumName) return row.category;
    return std::nullopt;
}

std::optional<Category> CategoryOfQuestionKey(const std::string& key) {
    for (const auto& row : CategoryTable()) {
        const std::string prefix = row.keyPrefix;
        // A bare prefix such as "lids" is refused, as no digits follow it.
        if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) continue;
        // For "lids12" only "12" is searched. The prefixes hold letters only, so the digits-only
        // rule lets at most one row match.
        if (key.find_first_not_of("0123456789", prefix.size()) == std::string::npos) return row.category;
    }
    return std::nullopt;
}

std::string CategoryName(Category c) { return IsCategory(c) ? NamesOf(c).enumName : ""; }
std::string ProgressKey(Category c) { return IsCategory(c) ? NamesOf(c).progressKey : ""; }

}  // namespace fovea
