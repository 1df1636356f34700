#include "platform/prefs.h"

namespace fovea {

bool MemoryPrefs::HasKey(const std::string& key) { return entries.count(key) > 0; }

int32_t MemoryPrefs::GetInt(const std::string& key, int32_t fallback) {
    auto it = entries.find(key);
    if (it == entries.end()) return fallback;
    if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return fallback;
}

void MemoryPrefs::SetInt(const std::string& key, int32_t value) { entries[key] = value; }

std::string MemoryPrefs::GetString(const std::string& key, const std::string& fallback) {
    auto it = entries.find(key);
    if (it == entries.end()) return fallback;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return fallback;
}

void MemoryPrefs::SetString(const std::string& key, const std::string& value) { entries[key] = value; }

void MemoryPrefs::DeleteKey(const std::string& key) { entries.erase(key); }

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
    for (auto& c : cards) deck[c.question] = c;
    return true;
}

}  // namespace fovea
