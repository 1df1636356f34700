/*
 * Moves category levels between the preference store and the progress record, and handles the
 * consent and favourite entries. GetLevel turns a missing or damaged entry into a usable level
 * from 1 to 6. Saving goes through RaiseInt, whose answer may be higher than the record and is
 * then taken into it. Refused writes end in ReportSaveFailure, which passes the store's reason to
 * onSaveFailed if that is set.
 */
#include "state/player_pref_manager.h"

#include "platform/world.h"
#include "state/categories.h"
#include "state/game_manager.h"

namespace fovea {

int32_t PlayerPrefManager::GetLevel(Category c) {
    auto& w = World::Current();
    const std::string key = ProgressKey(c);
    if (!w.prefs.HasKey(key)) return 1;
    if (c == Category::Basics) w.log.Debug("loading basics");
    int32_t v = w.prefs.GetInt(key, 1);
    // Reading with two different fallbacks tells a real 1 from an unreadable entry: a stored 1
    // reads as 1 both times, while text reads as 1 and then as 0.
    if (v == 1 && w.prefs.GetInt(key, 0) != 1) {
        // Text (or anything else) where a number belongs reads as the fallback: say so.
        w.log.Error("Stored progress " + key + " is not a number; using 1");
        return 1;
    }
    if (v < 1 || v > 6) {
        // A stored 0 is read as 1 and a stored 9 as 6; the entry itself is not rewritten here.
        int32_t nearest = v < 1 ? 1 : 6;
        w.log.Error("Stored progress " + key + " = " + std::to_string(v) + " is out of range; using " +
                    std::to_string(nearest));
        return nearest;
    }
    return v;
}

std::function<void(const std::string&)> PlayerPrefManager::onSaveFailed;

void PlayerPrefManager::ReportSaveFailure() {
    const std::string& why = World::Current().prefs.WriteError();
    if (onSaveFailed) onSaveFailed("Progress could not be saved: " + (why.empty() ? "the store refused it" : why) + ".");
}

bool PlayerPrefManager::SetLevel(Category c) {
    auto* clp = CategoryLevelProgress::CLP;
    if (!clp || !IsCategory(c)) return false;
    const int32_t level = clp->LevelOf(c);
    // With 3 in the record and 5 stored, the answer is 5 and the record rises to 5. An answer
    // above 6 is not taken in.
    auto stored = World::Current().prefs.RaiseInt(ProgressKey(c), level);
    if (!stored) {
        ReportSaveFailure();
        return false;
    }
    // Another copy of the app got further meanwhile: show that, not less.
    if (*stored > level && *stored <= 6) *clp->Field(c) = *stored;
    return true;
}

void PlayerPrefManager::SaveAllCategoryLevels() {
    // One notice is enough: after the first refusal the other categories are still tried, but
    // without telling the user again.
    bool told = false;
    for (const auto& row : CategoryTable()) {
        auto* clp = CategoryLevelProgress::CLP;
        if (!clp) return;
        auto stored = World::Current().prefs.RaiseInt(row.progressKey, clp->LevelOf(row.category));
        if (!stored && !told) {
            ReportSaveFailure();
            told = true;
        } else if (stored && *stored > clp->LevelOf(row.category) && *stored <= 6) {
            *clp->Field(row.category) = *stored;
        }
    }
}

void PlayerPrefManager::DeleteLevelProgressPrefs() {
    // This order (Cornea before Conjunctiva) is the one the deletion has always used.
    static const char* const keys[] = {
        "BasicsLVL",          "Basics2LVL",           "LacrimalLVL",        "OrbitLVL",
        "CorneaLVL",          "ConjunctivaLVL",       "EpiscleraLVL",       "LensLVL",
        "GlaucomaLVL",        "UveitisLVL",           "OcularTumorsLVL",    "RetinalVascularLVL",
        "AcquiredMacularLVL", "HereditaryFundusLVL",  "RetinalDetachmentLVL", "StrabismusLVL",
        "NeuroLVL",           "MedicationLVL",        "TraumaLVL"};
    auto& prefs = World::Current().prefs;
    // Failures are gathered so that one refused key does not keep the rest from being deleted. An
    // absent key does not count as a failure.
    bool failed = false;
    for (const char* key : keys)
        if (prefs.HasKey(key) && !prefs.DeleteKey(key)) failed = true;
    if (failed) ReportSaveFailure();
}

void PlayerPrefManager::ShowPlayerPrefs() {
    auto& w = World::Current();
    for (const char* key : {"BasicsLVL", "Basics2LVL"}) {
        if (w.prefs.HasKey(key))
            w.log.Debug(std::string(key) + " = " + std::to_string(w.prefs.GetInt(key)));
        else
            w.log.Debug(std::string(key) + " is not set.");
    }
}

// An absent entry and one that does not read as a number both give 0.
int32_t PlayerPrefManager::GetConsent() {
    auto& prefs = World::Current().prefs;
    if (!prefs.HasKey("result_gdpr_sdk")) return 0;
    return prefs.GetInt("result_gdpr_sdk", 0);
}

bool PlayerPrefManager::MarkFavoriteEntry(const std::string& name) {
    if (World::Current().prefs.SetString(name, name)) return true;
    ReportSaveFailure();
    return false;
}

bool PlayerPrefManager::UnmarkFavoriteEntry(const std::string& name) {
    if (World::Current().prefs.DeleteKey(name)) return true;
    ReportSaveFailure();
    return false;
}

void PlayerPrefManager::MarkUnmarkFavorite(const std::string& name) {
    if (onMarkUnmarkFavorite) onMarkUnmarkFavorite(name);
}

}  // namespace fovea
