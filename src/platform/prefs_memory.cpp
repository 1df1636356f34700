/*
 * Keeps entries, deck and history in plain containers, so the writes here answer true at once and
 * leave writeError alone. The maps are ordered by key, which gives ReviewCards() its order by
 * question. RaiseInt belongs to the base class and works through the virtual calls, so other
 * stores can inherit it.
 */
#include "platform/prefs.h"

namespace fovea {

std::optional<int32_t> Prefs::RaiseInt(const std::string& key, int32_t value) {
    if (HasKey(key)) {
        // A stored string reads as `value`, fails the first test below and is overwritten. With
        // `value` 5 and 9 stored, the second read uses fallback 8, still gives 9, and 9 is
        // returned.
        int32_t stored = GetInt(key, value);
        // An integer is stored when reading it with two different fallbacks gives the same.
        if (stored > value && GetInt(key, stored - 1) == stored) return stored;
    }
    if (!SetInt(key, value)) return std::nullopt;
    return value;
}

bool MemoryPrefs::HasKey(const std::string& key) { return entries.count(key) > 0; }

int32_t MemoryPrefs::GetInt(const std::string& key, int32_t fallback) {
    auto it = entries.find(key);
    if (it == entries.end()) return fallback;
    if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return fallback;
}

bool MemoryPrefs::SetInt(const std::string& key, int32_t value) {
    entries[key] = value;
    return true;
}

std::string MemoryPrefs::GetString(const std::string& key, const std::string& fallback) {
    auto it = entries.find(key);
    if (it == entries.end()) return fallback;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return fallback;
}

bool MemoryPrefs::SetString(const std::string& key, const std::string& value) {
    entries[key] = value;
    return true;
}

bool MemoryPrefs::DeleteKey(const std::string& key) {
    entries.erase(key);
    return true;
}

std::vector<ReviewCard> MemoryPrefs::ReviewCards() {
    std::vector<ReviewCard> out;
    for (auto& [name, card] : deck) out.push_back(card);
    return out;
}

bool MemoryPrefs::PutReviewCard(const ReviewCard& card) {
    deck[card.question] = card;
    return true;
}

bool MemoryPrefs::RemoveReviewCard(const std::string& question) {
    deck.erase(question);
    return true;
}

bool MemoryPrefs::ReplaceReviewCards(const std::vector<ReviewCard>& cards) {
    deck.clear();
    // Of two cards with the same question, the later one stays.
    for (auto& c : cards) deck[c.question] = c;
    return true;
}

}  // namespace fovea

namespace fovea {

bool MemoryPrefs::AppendAnswer(const AnswerEntry& entry) {
    history.entries.push_back(entry);
    // The 4001st entry sets off the fold to 3000, so the next 1000 appends need none.
    if (history.entries.size() > AnswerHistory::kLimit) history.FoldOldest(AnswerHistory::kKeep);
    return true;
}

bool MemoryPrefs::ReplaceProgress(const ProgressImage& image) {
    // A key in both lists ends up with its `put` value.
    for (const auto& key : image.remove) entries.erase(key);
    for (const auto& [key, value] : image.put) entries[key] = value;
    deck.clear();
    for (const auto& c : image.deck) deck[c.question] = c;
    history = image.answers;
    return true;
}

}  // namespace fovea
