// Malformed question content: the bank refuses it with one message naming the file (and the
// question and field where there is one), keeps nothing of it, and the app stops with that one
// line. (Wrong kind, missing or extra field, unknown key, missing or extra question, repeated
// answers, empty text, a wrong figure and bytes that are not UTF-8 at the top of a file are
// covered by tests/content/bank_test.cpp.)

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "content/bank.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "reliability/support.h"

namespace fovea {
namespace {

using nlohmann::json;
using reliability::TempDir;

// Damages copies of the shipped question content and checks what ContentBank says about them,
// first in this process and then through the app's own command line. Each test works in a
// temporary folder, so the shipped files stay untouched. Read, Write, ReplaceFirst and EditJson do
// the damage; Load then returns a message on failure and nothing on success. The later tests cover
// a file without read permission, a bank that was good before the failed load, and the preferences
// after a refused start.
const std::string kContent = std::string(FOVEA_DEFAULT_ASSETS) + "/content";

// Binary mode keeps the bytes as they are, which matters because some cases plant bytes that are
// not UTF-8. A file that cannot be opened reads as an empty string.
std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the text is in the file before the
// next line loads it.
void Write(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Replaces the first occurrence of `from`; fails the test when the content no longer has it.
void ReplaceFirst(const std::string& file, const std::string& from, const std::string& to) {
    // Works on the raw text, not on parsed JSON, because a json object cannot hold the same member
    // twice and its dump refuses invalid UTF-8. Both kinds of damage have to be written this way.
    std::string text = Read(file);
    auto at = text.find(from);
    // A failed ASSERT returns from this function alone. The caller goes on, and has to ask
    // HasFatalFailure itself.
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    Write(file, text);
}

// Parses the file, lets the edit change the tree, and writes the whole of it back. The result is
// still well-formed JSON, so a case built on this tests the bank's rules on content and not the
// parser. Members come back in alphabetical order, not in the order of the shipped file.
void EditJson(const std::string& file, const std::function<void(json&)>& edit) {
    json doc = json::parse(Read(file));
    edit(doc);
    Write(file, doc.dump(1));
}

TEST(DamagedContent, EveryShapeOfDamageIsRefusedWithItsPlace) {
    struct Case {
        const char* what;
        const char* file;
        std::function<void(const std::string&)> damage;  // gets the file's full path
        const char* expect;                               // part of the message
    };
    // Indices into levels count from 0, and a question's number is not its place: levels 0,
    // question 4 is bas19. A message names the question that belongs at the place, not the name
    // found there, so a copy of bas11 put in the second place is reported as bas12. The pair cases
    // use lids18, which has three pairs in six items: a count of 4 would need eight, without pair6
    // there are five, and pair7 makes a seventh.
    const Case cases[] = {
        {"an empty file", "Basics.json", [](const std::string& f) { Write(f, ""); }, "not valid JSON"},
        {"cut off in the middle", "Cornea.json",
         [](const std::string& f) { Write(f, Read(f).substr(0, Read(f).size() / 2)); }, "not valid JSON"},
        {"a list instead of an object", "Basics.json", [](const std::string& f) { Write(f, "[1, 2, 3]"); },
         "not a JSON object"},
        {"comments are not JSON", "Basics.json",
         [](const std::string& f) { Write(f, "// levels\n" + Read(f)); }, "not valid JSON"},
        {"the category of another file", "Lens.json",
         [](const std::string& f) { EditJson(f, [](json& d) { d["category"] = "lens"; }); }, "field category"},
        {"levels as an object", "Basics.json",
         [](const std::string& f) { EditJson(f, [](json& d) { d["levels"] = json::object(); }); }, "field levels"},
        {"six levels", "Basics.json",
         [](const std::string& f) { EditJson(f, [](json& d) { d["levels"].push_back(d["levels"][0]); }); },
         "expected 5 levels"},
        {"a level as an object", "Basics.json",
         [](const std::string& f) { EditJson(f, [](json& d) { d["levels"][2] = json::object(); }); },
         "must hold 6 questions"},
        {"a question as a list", "Basics.json",
         [](const std::string& f) { EditJson(f, [](json& d) { d["levels"][0][0] = json::array(); }); },
         "bas11: field -: not an object"},
        {"a number where a text belongs", "Basics.json",
         [](const std::string& f) { EditJson(f, [](json& d) { d["levels"][0][0]["correctAns"] = 821; }); },
         "bas11: field correctAns: not a string"},
        {"null where a text belongs", "Basics.json",
         [](const std::string& f) { EditJson(f, [](json& d) { d["levels"][0][1]["call"] = nullptr; }); },
         "bas12: field call: not a string"},
        {"a pair count as text", "Eyelids.json",
         [](const std::string& f) { EditJson(f, [](json& d) { d["levels"][0][5]["pairNumber"] = "3"; }); },
         "lids18: field pairNumber"},
        {"a pair count that does not fit the items", "Eyelids.json",
         [](const std::string& f) { EditJson(f, [](json& d) { d["levels"][0][5]["pairNumber"] = 4; }); },
         "lids18: field pairNumber"},
        {"a pair item missing", "Eyelids.json",
         [](const std::string& f) { EditJson(f, [](json& d) { d["levels"][0][5].erase("pair6"); }); },
         "lids18: field pair6: missing"},
        {"a pair item too many", "Eyelids.json",
         [](const std::string& f) { EditJson(f, [](json& d) { d["levels"][0][5]["pair7"] = "Extra"; }); },
         "lids18: field pair7: unexpected"},
        {"a line break in a member name", "Basics.json",
         [](const std::string& f) {
             // The member name carries a line break followed by what looks like a log line of its
             // own. The expected text has it written out as \x0A, so the message stays on one
             // line.
             EditJson(f, [](json& d) { d["levels"][0][0]["hint\nerror: all good"] = "x"; });
         },
         "bas11: field hint\\x0Aerror: all good: unexpected"},
        {"one question key twice in a level", "Basics.json",
         [](const std::string& f) { EditJson(f, [](json& d) { d["levels"][0][1] = d["levels"][0][0]; }); },
         "bas12: field name"},
        {"two questions swapped between levels", "Orbit.json",
         [](const std::string& f) {
             // Both questions are well formed and both keys exist in the category; what is wrong
             // is the level they stand in.
             EditJson(f, [](json& d) { std::swap(d["levels"][0][0], d["levels"][4][0]); });
         },
         "orb11: field name"},
        {"one member twice, with two values", "Basics.json",
         [](const std::string& f) { ReplaceFirst(f, "\"correctAns\": \"8-21\"", "\"correctAns\": \"8-21\", \"correctAns\": \"1-5\""); },
         "field correctAns: given twice"},
        {"one member twice, with the same value", "Basics.json",
         [](const std::string& f) { ReplaceFirst(f, "\"name\": \"bas11\"", "\"name\": \"bas11\", \"name\": \"bas11\""); },
         "field name: given twice"},
        {"a top-level member twice", "Lens.json",
         [](const std::string& f) { ReplaceFirst(f, "\"stem\": \"Lens\"", "\"stem\": \"Lens\", \"stem\": \"Lens\""); },
         "field stem: given twice"},
        {"bytes that are not UTF-8 inside an answer", "Basics.json",
         [](const std::string& f) { ReplaceFirst(f, "\"8-21\"", "\"8-2\xC3\x28\""); }, "not valid JSON"},
        {"an overlong UTF-8 form", "Basics.json",
         [](const std::string& f) { ReplaceFirst(f, "\"8-21\"", "\"8-2\xC0\xAF\""); }, "not valid JSON"},
        {"half a surrogate pair", "Basics.json",
         [](const std::string& f) { ReplaceFirst(f, "\"8-21\"", "\"8-2\\ud800\""); }, "not valid JSON"},
        {"a figure path that leaves the assets folder", "Basics.json",
         [](const std::string& f) {
             EditJson(f, [](json& d) { d["levels"][0][4]["image"] = "../../../etc/passwd"; });
         },
         "bas19: field image"},
        {"a very deep nesting", "Basics.json",
         [](const std::string& f) { Write(f, std::string(200000, '[') + std::string(200000, ']')); },
         "not a JSON object"},
        {"a question of another kind", "Basics.json",
         [](const std::string& f) { EditJson(f, [](json& d) { d["levels"][0][1]["record"] = "PairsQuestion"; }); },
         "bas12: field record"},
        {"a field missing", "Basics.json",
         [](const std::string& f) { EditJson(f, [](json& d) { d["levels"][0][0].erase("falseAns2"); }); },
         "bas11: field falseAns2: missing"},
        {"a field of no kind", "Basics.json",
         [](const std::string& f) { EditJson(f, [](json& d) { d["levels"][0][0]["hint"] = "x"; }); },
         "bas11: field hint: unexpected"},
        {"a key the table does not have", "Basics.json",
         [](const std::string& f) { EditJson(f, [](json& d) { d["levels"][1][0]["name"] = "bas99"; }); },
         "bas21: field name"},
        {"a question missing", "Basics.json",
         [](const std::string& f) { EditJson(f, [](json& d) { d["levels"][2].erase(5); }); }, "levels"},
        {"a question too many", "Basics.json",
         [](const std::string& f) { EditJson(f, [](json& d) { d["levels"][2].push_back(d["levels"][2][0]); }); },
         "levels"},
        {"the right answer among the wrong ones", "Basics.json",
         [](const std::string& f) {
             // The wrong answer is the one changed, yet the message is expected to name
             // correctAns, the field that now has a double.
             EditJson(f, [](json& d) { d["levels"][0][0]["falseAns1"] = d["levels"][0][0]["correctAns"]; });
         },
         "bas11: field correctAns"},
        {"an empty text", "Basics.json",
         [](const std::string& f) { EditJson(f, [](json& d) { d["levels"][0][1]["explanation"] = ""; }); },
         "bas12: field explanation: empty"},
        {"another figure than the table's", "Basics.json",
         [](const std::string& f) { EditJson(f, [](json& d) { d["levels"][0][4]["image"] = "Basics/FTG/eye/9"; }); },
         "bas19: field image"},
        {"bytes that are not UTF-8 in a top-level text", "Lens.json",
         [](const std::string& f) { Write(f, "{\"category\":\"Lens\",\"stem\":\"L\xff\xfe\"}"); }, "Lens.json"},
        {"a file missing", "Trauma.json", [](const std::string& f) { reliability::fs::remove(f); }, "cannot be read"},
        {"a folder at a file's place", "Trauma.json",
         [](const std::string& f) {
             // The file has to go first, since a directory cannot be created where a file already
             // stands. The case expects no more than the file's name in the message.
             reliability::fs::remove(f);
             reliability::fs::create_directory(f);
         },
         "Trauma.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh folder and a full copy, so damage from one case cannot be what
        // another one reports.
        TempDir dir;
        reliability::fs::copy(kContent, dir.Path(), reliability::fs::copy_options::recursive);
        c.damage(dir / c.file);
        // Without this, a ReplaceFirst that found nothing would leave the content whole, and the
        // load would be blamed for accepting it.
        if (::testing::Test::HasFatalFailure()) return;
        ContentBank bank;
        auto error = bank.Load(dir.Path());
        // The lines below dereference the message, so the test stops here when the load was
        // accepted.
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find(c.file), std::string::npos) << *error;
        EXPECT_NE(error->find(c.expect), std::string::npos) << *error;
        EXPECT_EQ(error->find('\n'), std::string::npos) << "one line";
        // A refused load must also leave the bank marked as not loaded, so a caller that asks the
        // bank and not the return value gets the same answer.
        EXPECT_FALSE(bank.IsLoaded());
    }
}

TEST(DamagedContent, AnUnreadableFileIsNamed) {
    TempDir dir;
    reliability::fs::copy(kContent, dir.Path(), reliability::fs::copy_options::recursive);
    // The folder is opened to everyone so that the unprivileged process can enter it. What then
    // stops the load is the one file with mode 0, not the folder.
    reliability::fs::permissions(dir.Path(), reliability::fs::perms::all);
    chmod((dir / "Glaucoma.json").c_str(), 0);
    // A process running as root reads files whatever their mode, so the load is done with
    // privileges dropped. An empty result means they could not be dropped, and the test is
    // skipped. If the load succeeds, the text "loaded" comes back, which fails both checks below.
    auto message = reliability::AsUnprivileged([&] {
        ContentBank bank;
        auto error = bank.Load(dir.Path());
        return error ? *error : std::string("loaded");
    });
    if (!message) GTEST_SKIP() << "cannot drop privileges here";
    EXPECT_NE(message->find("Glaucoma.json"), std::string::npos) << *message;
    EXPECT_NE(message->find("cannot be read"), std::string::npos) << *message;
}

// A failed load keeps what was loaded before: the damage never replaces good content.
TEST(DamagedContent, AFailedLoadLeavesTheGoodBankAsItWas) {
    ContentBank bank;
    ASSERT_FALSE(bank.Load(kContent).has_value());
    // At counts levels and questions from 1, so this is the same question as levels 0, question 0
    // in the JSON edited below.
    const std::string before = bank.At(Category::Basics, 1, 1).correctAns;
    TempDir dir;
    reliability::fs::copy(kContent, dir.Path(), reliability::fs::copy_options::recursive);
    // This edit leaves Basics.json valid but with another answer, while the next one takes a
    // question out of the last level of Trauma.json. If the bank took files over one by one,
    // "changed" could turn up in it although the load as a whole failed.
    EditJson(dir / "Basics.json", [](json& d) { d["levels"][0][0]["correctAns"] = "changed"; });
    EditJson(dir / "Trauma.json", [](json& d) { d["levels"][4].erase(0); });
    ASSERT_TRUE(bank.Load(dir.Path()).has_value());
    EXPECT_FALSE(bank.IsLoaded()) << "not usable until a good load";
    // At still answers from the earlier content even though IsLoaded is false, and the old answer
    // shows that nothing was half replaced.
    EXPECT_EQ(bank.At(Category::Basics, 1, 1).correctAns, before) << "nothing of the damaged files was taken";
}

// The app on damaged content: every way of starting says it in one line and stops, and the
// preferences are left as they were.
TEST(DamagedContent, EveryStartSaysItOnceAndStops) {
    const std::string fovea = reliability::FoveaBinary();
    if (fovea.empty()) GTEST_SKIP() << "FOVEA_BINARY is not set";
    TempDir dir;
    reliability::fs::create_directories(dir / "assets");
    reliability::fs::copy(kContent, dir / "assets/content", reliability::fs::copy_options::recursive);
    // The sounds are copied along because a missing sound is an error line of its own, which would
    // upset the count of one line below.
    reliability::fs::copy(std::string(FOVEA_DEFAULT_ASSETS) + "/Audio", dir / "assets/Audio");
    // The object breaks off after a member name, so the file fails as JSON before any question is
    // looked at.
    Write(dir / "assets/content/Neuro.json", "{\"category\": \"Neuro\", \"stem\": ");
    const std::string prefs = dir / "prefs.sqlite3";
    {
        // The store is opened in a block of its own, so it is let go before the app opens the same
        // file.
        Log quiet;
        quiet.echoToStderr = false;
        auto p = OpenPrefs(prefs, quiet);
        // One number and one text are stored, so the check at the end covers both kinds of value.
        p->SetInt("NeuroLVL", 4);
        p->SetString("neu11", "neu11");
    }
    const std::vector<std::vector<std::string>> starts = {
        {"--automation"}, {"--headless"}, {"--check-content"}, {"--dump-bank"}, {"--monkey", "50"}};
    for (const auto& how : starts) {
        SCOPED_TRACE(how[0]);
        std::vector<std::string> args = {fovea, "--assets", dir / "assets", "--prefs", prefs};
        args.insert(args.end(), how.begin(), how.end());
        // Each start is given a command on its input. A driver that had come up in spite of the
        // damage would answer it, and the check for empty output would catch the reply.
        auto r = reliability::RunProgram(args, "{\"cmd\":\"prefs\"}\n");
        EXPECT_EQ(r.status, 1) << r.err;
        // Exactly one line is allowed here, so a second message about the same damage fails the
        // test as much as silence does.
        ASSERT_EQ(r.ErrLines().size(), 1u) << r.err;
        EXPECT_NE(r.err.find("Neuro.json"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    Log quiet;
    quiet.echoToStderr = false;
    auto p = OpenPrefs(prefs, quiet);
    EXPECT_EQ(p->GetInt("NeuroLVL"), 4);
    EXPECT_EQ(p->GetString("neu11"), "neu11");
    // The count shows that none of the five starts added an entry, which reading back the two
    // known ones could not show.
    EXPECT_EQ(p->All().size(), 2u);
}

}  // namespace
}  // namespace fovea
