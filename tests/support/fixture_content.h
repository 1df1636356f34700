#pragma once

// A complete content folder made from the key table, for runs that must not depend on the real
// question texts. Every text carries its origin, "<stem> <level>.<position>", so a test can tell
// which level builders filled the pool and in which order.

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "content/bank.h"
#include "content/key_table.h"
#include "content/records.h"
#include "platform/temp_dir.h"
#include "state/categories.h"

namespace fovea::testing {

inline nlohmann::json FixtureQuestion(const KeySlot& slot, Category c, int level, int position) {
    using nlohmann::json;
    const std::string origin = std::string(NamesOf(c).builderStem) + " " + std::to_string(level) + "." +
                               std::to_string(position);
    json q;
    q["record"] = slot.record;
    q["name"] = slot.key;
    q["instructions"] = InstructionFor(slot);
    if (!slot.image.empty()) q["image"] = slot.image;
    if (slot.record == "MultipleChoiceQuestion" || slot.record == "MultipleChoicePhotoQuestion") {
        if (slot.record == "MultipleChoiceQuestion") q["call"] = "Question " + origin;
        q["correctAns"] = "right " + origin;
        q["falseAns1"] = "wrong one " + origin;
        q["falseAns2"] = "wrong two " + origin;
        q["explanation"] = "The correct answer is right " + origin;
    } else if (slot.record == "FillTheGapQuestion") {
        for (int i = 1; i <= 6; ++i) q["ans" + std::to_string(i)] = "label " + std::to_string(i) + " " + origin;
        q["explanation"] = "The correct answers(starting from top-left, clockwise) are: labels 1 to 6 of " + origin;
    } else {
        q["pairNumber"] = slot.pairNumber;
        q["call"] = HasEmptyCall(c, level, slot.key) ? std::string() : "Match " + origin;
        for (int i = 1; i <= 2 * slot.pairNumber; ++i) q["pair" + std::to_string(i)] = "item " + std::to_string(i) + " " + origin;
    }
    return q;
}

// A bank read once per test process, with the reason when it could not be.
struct LoadedBank {
    ContentBank bank;
    std::optional<std::string> error;
};

// The generated content: written to a temporary folder, read, and the folder removed.
inline const LoadedBank& FixtureBank() {
    static const LoadedBank loaded = [] {
        LoadedBank out;
        std::optional<TempDir> temp;
        try {
            temp.emplace("fovea-play-content");
        } catch (const std::runtime_error& e) {
            out.error = e.what();
            return out;
        }
        const std::string& dir = temp->Path();
        nlohmann::json pictures = nlohmann::json::object();
        for (const auto& row : CategoryTable()) {
            nlohmann::json doc;
            doc["category"] = row.enumName;
            doc["stem"] = row.builderStem;
            nlohmann::json levels = nlohmann::json::array();
            const auto& table = KeyTable()[static_cast<size_t>(ToInt(row.category))];
            for (int l = 0; l < 5; ++l) {
                nlohmann::json level = nlohmann::json::array();
                for (int p = 0; p < 6; ++p) {
                    level.push_back(FixtureQuestion(table[l][p], row.category, l + 1, p + 1));
                    if (!table[l][p].image.empty()) pictures[table[l][p].image] = "A picture of " + table[l][p].key;
                }
                levels.push_back(level);
            }
            doc["levels"] = levels;
            std::ofstream(dir + "/" + ContentBank::FileName(row.category)) << doc.dump(2);
        }
        std::ofstream(dir + "/" + ContentBank::kDescriptionsFile) << nlohmann::json{{"descriptions", pictures}}.dump(2);
        out.error = out.bank.Load(dir);
        return out;
    }();
    return loaded;
}

// The build's real content (its assets folder's "content").
inline const LoadedBank& RealBank() {
    static const LoadedBank loaded = [] {
        LoadedBank out;
        out.error = out.bank.Load(std::string(FOVEA_DEFAULT_ASSETS) + "/content");
        return out;
    }();
    return loaded;
}

// "<stem> <level>.<position>" of a fixture question.
inline std::string OriginOf(const QuestionRecord& q) {
    std::string text;
    if (auto* mc = std::get_if<MultipleChoiceQuestion>(&q)) text = mc->correctAns;
    else if (auto* photo = std::get_if<MultipleChoicePhotoQuestion>(&q)) text = photo->correctAns;
    else if (auto* ftg = std::get_if<FillTheGapQuestion>(&q)) text = ftg->ans1;
    else if (auto* pairs = std::get_if<PairsQuestion>(&q)) text = pairs->pair1.value_or("");
    // The origin is the last two words.
    auto last = text.rfind(' ');
    if (last == std::string::npos || last == 0) return {};
    auto before = text.rfind(' ', last - 1);
    return before == std::string::npos ? text : text.substr(before + 1);
}

}  // namespace fovea::testing
