/*
 * Loads the question content and reports on it as text: style findings, the share of questions
 * whose key is the longest option, or one JSON line per record. The first two load a bank of their
 * own from the assets directory, while the dump goes through the host, whose world holds the pool
 * that the builders fill. When loading fails, all three print the error to `err` and return 1.
 */
#include "host/bank_tools.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "content/bank.h"
#include "content/house_style.h"
#include "content/question_pool.h"
#include "host/app_host.h"
#include "state/categories.h"

namespace fovea {

using nlohmann::ordered_json;

int CheckContent(const std::string& assetsDir, std::ostream& err) {
    ContentBank bank;
    // Load gives back a message on failure and nothing on success.
    if (auto error = bank.Load(assetsDir + "/content")) {
        err << *error << '\n';
        return 1;
    }
    const auto findings = CheckHouseStyle(bank);
    for (const auto& f : findings) err << f.Message() << '\n';
    return findings.empty() ? 0 : 1;
}

int ContentReport(const std::string& assetsDir, std::ostream& out, std::ostream& err) {
    ContentBank bank;
    if (auto error = bank.Load(assetsDir + "/content")) {
        err << *error << '\n';
        return 1;
    }
    out << "key is the longest of the three options (multiple choice and photo questions):\n";
    char line[128];
    for (const auto& s : KeyLongestShares(bank)) {
        // A category without items prints 0.0% instead of dividing by zero; 12 of 40 prints 30.0%.
        // An overlong row is cut to fit the buffer.
        std::snprintf(line, sizeof line, "  %-18s %3d of %3d  %5.1f%%\n", s.category.c_str(), s.longest, s.items,
                      s.items ? 100.0 * s.longest / s.items : 0.0);
        out << line;
    }
    return 0;
}

namespace {
ordered_json Image(ImageRef image) { return image ? ordered_json(image->path) : ordered_json(nullptr); }

// The ordered JSON type keeps keys in the order they are assigned, so reordering these lines
// changes the dump.
ordered_json Fields(const QuestionRecord& record) {
    ordered_json j;
    j["record"] = RecordName(record);
    // The branches are chosen at compile time because the question types have different members.
    // The last one takes whatever type is not named before it, so a new type needs its own branch.
    std::visit(
        [&](const auto& q) {
            using T = std::decay_t<decltype(q)>;
            j["name"] = q.name;
            j["type"] = static_cast<int>(q.type);
            j["instructions"] = q.instructions;
            if constexpr (std::is_same_v<T, MultipleChoiceQuestion>) {
                j["correctAns"] = q.correctAns;
                j["falseAns1"] = q.falseAns1;
                j["falseAns2"] = q.falseAns2;
                j["call"] = q.call;
                j["explanation"] = q.explanation;
            } else if constexpr (std::is_same_v<T, MultipleChoicePhotoQuestion>) {
                j["image"] = Image(q.image);
                j["correctAns"] = q.correctAns;
                j["falseAns1"] = q.falseAns1;
                j["falseAns2"] = q.falseAns2;
                j["explanation"] = q.explanation;
                j["imageLoaded"] = q.image != nullptr;
            } else if constexpr (std::is_same_v<T, FillTheGapQuestion>) {
                j["image"] = Image(q.image);
                for (int i = 1; i <= 6; ++i) j["ans" + std::to_string(i)] = q.Ans(i);
                j["explanation"] = q.explanation;
                j["imageLoaded"] = q.image != nullptr;
            } else {
                j["call"] = q.call;
                for (int i = 1; i <= 10; ++i) {
                    const auto& item = q.Item(i);
                    // An empty slot is written as null, so all ten pair keys are present.
                    j["pair" + std::to_string(i)] = item ? ordered_json(*item) : ordered_json(nullptr);
                }
                j["pairNumber"] = q.pairNumber;
            }
        },
        record);
    return j;
}
}  // namespace

int DumpBank(AppHost& host, std::ostream& out, std::ostream& err) {
    if (auto error = host.LoadContent()) {
        err << *error << '\n';
        return 1;
    }
    World& world = host.GetWorld();
    // The pool is a component and needs an object to sit on.
    auto& holder = world.Root().CreateChild("DumpPool");
    auto& pool = holder.Add<QuestionPool>();
    pool.bank = &host.GetBank();
    for (const auto& row : CategoryTable()) {
        for (int level = 1; level <= 5; ++level) {
            // Without this, the questions of earlier builders would be printed again under this
            // one's name.
            pool.availableQuestions.clear();
            pool.CallBuilder(row.category, level);
            // Only a label for the output, such as "CreateQuestionPool" + stem + "Lvl3"; the call
            // above selects by category and level.
            const std::string builder =
                std::string("CreateQuestionPool") + row.builderStem + "Lvl" + std::to_string(level);
            int position = 0;
            for (const auto& q : pool.availableQuestions) {
                ordered_json line;
                line["builder"] = builder;
                line["position"] = ++position;
                // Kept in a named variable because items() refers to the object it is called on.
                // Copying afterwards puts builder and position ahead of the record's own keys.
                const ordered_json fields = Fields(*q);
                for (auto& [k, v] : fields.items()) line[k] = v;
                out << line.dump(-1, ' ', false, ordered_json::error_handler_t::replace) << '\n';
            }
        }
    }
    return 0;
}

}  // namespace fovea
