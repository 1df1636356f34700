/*
 * Talks to the automation driver as a script would: a JSON line goes in through Handle, and the
 * JSON reply is parsed and checked. The host gives direct access to the same app, so a test can
 * plant objects, prefs or log lines and read them back through the driver, or send a command and
 * look for its effect in the world.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host/app_host.h"
#include "host/automation.h"
#include "support/quiet_app.h"
#include "platform/controls.h"

namespace fovea {
namespace {

using nlohmann::json;

struct DriverTest : ::testing::Test, testing::QuietApp {
    DriverTest() : QuietApp(7) {}
    // Drops the quit flag, so a test of quitting calls Handle itself. A reply that is not JSON
    // makes json::parse throw, which fails the test.
    json Ask(const std::string& line) {
        bool quit = false;
        return json::parse(driver->Handle(line, quit));
    }
};

TEST_F(DriverTest, BadLinesAreAnsweredAndTheDriverGoesOn) {
    // The lines range from text that does not parse, through JSON of the wrong shape and targets
    // that match nothing, to numbers out of range. 1e308 is a finite double, so the refusal has to
    // come from the driver's own check.
    const char* bad[] = {
        "",
        "not json",
        "[1,2,3]",
        "{\"cmd\":42}",
        "{\"nocmd\":true}",
        "{\"cmd\":\"fly\"}",
        "{\"cmd\":\"tap\"}",
        "{\"cmd\":\"tap\",\"target\":\"NoSuchObject\"}",
        "{\"cmd\":\"get\",\"target\":\"\"}",
        "{\"cmd\":\"get\",\"target\":\"Controllers//GameManager\"}",
        "{\"cmd\":\"advance\",\"seconds\":\"soon\"}",
        "{\"cmd\":\"advance\",\"seconds\":-1}",
        "{\"cmd\":\"advance\",\"seconds\":1e308}",
        "{\"cmd\":\"tap\",\"target\":\"\xff\xfe\"}",
        "{\"cmd\":\"clock\"}",
        "{\"cmd\":\"clock\",\"days\":\"3\"}",
        "{\"cmd\":\"clock\",\"days\":1e300}",
        "\x01\x02{",
    };
    for (const char* line : bad) {
        // Indexing a mutable json object adds null for a missing key, so a reply without ok or
        // error fails its expectation.
        json reply = Ask(line);
        EXPECT_EQ(reply["ok"], false) << line;
        EXPECT_TRUE(reply["error"].is_string()) << line;
    }
    EXPECT_EQ(Ask("{\"cmd\":\"prefs\"}")["ok"], true);
}

TEST_F(DriverTest, TargetsAreNamePathsAndTapsObeyWhatAUserCanDo) {
    Object& root = host->GetWorld().Root();
    auto& a = root.CreateChild("Panel", {0, 0, 400, 400});
    auto& b = a.CreateChild("Inner", {0, 0, 400, 400});
    int taps = 0;
    auto& okButton = b.CreateChild("OkButton", {10, 10, 200, 132});
    okButton.Add<Button>().AddListener([&] { ++taps; });
    okButton.CreateChild("Label", {0, 0, 200, 132}).Add<Text>("OK");

    // The path leaves out Inner: a step may skip levels, as it matches descendants and not just
    // direct children.
    json got = Ask(R"({"cmd":"get","target":"Panel/OkButton"})");
    ASSERT_EQ(got["ok"], true);
    EXPECT_EQ(got["object"]["text"], "OK");
    EXPECT_EQ(got["object"]["interactable"], true);
    EXPECT_FALSE(got["object"].contains("children"));
    EXPECT_EQ(got["object"]["rect"]["w"], 200);

    EXPECT_EQ(Ask(R"({"cmd":"tap","target":"Inner/OkButton"})")["ok"], true);
    a.Hide();
    json hidden = Ask(R"({"cmd":"tap","target":"OkButton"})");
    EXPECT_EQ(hidden["ok"], false);
    EXPECT_EQ(taps, 1);

    json tree = Ask(R"({"cmd":"tree"})");
    ASSERT_EQ(tree["ok"], true);
    EXPECT_EQ(tree["tree"]["name"], "root");
    EXPECT_TRUE(tree["tree"]["children"].is_array());
}

TEST_F(DriverTest, PrefsLogAdvanceAndQuit) {
    host->GetPrefs().SetInt("BasicsLVL", 2);
    host->GetPrefs().SetString("bas11", "bas11");
    json prefs = Ask(R"({"cmd":"prefs"})");
    EXPECT_EQ(prefs["prefs"]["BasicsLVL"], 2);
    EXPECT_EQ(prefs["prefs"]["bas11"], "bas11");

    // Reading the log empties it. This first read discards what is already there, so the next one
    // returns exactly the two lines written below.
    Ask(R"({"cmd":"log"})");
    host->GetLog().Info("first");
    host->GetLog().Error("second");
    json lines = Ask(R"({"cmd":"log"})")["lines"];
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["level"], "info");
    EXPECT_EQ(lines[1]["text"], "second");
    EXPECT_EQ(Ask(R"({"cmd":"log"})")["lines"].size(), 0u);

    double before = host->GetWorld().scheduler.Now();
    EXPECT_EQ(Ask(R"({"cmd":"advance","seconds":0.5})")["ok"], true);
    EXPECT_NEAR(host->GetWorld().scheduler.Now() - before, 0.5, 1e-6);

    // The clock moves by days, survives a restart, and the deck is read with its due times.
    json clock = Ask(R"({"cmd":"clock","days":0})");
    ASSERT_EQ(clock["ok"], true);
    const int64_t start = clock["now"];
    // Due 3 days after start: with the clock moved on by 2.5 days, 0.5 remain, which is what
    // dueInDays must show after the restart.
    host->GetPrefs().PutReviewCard({"gla552", 1, start + 3 * Clock::kDay});
    // The wall clock goes on meanwhile: a few seconds' slack.
    EXPECT_NEAR(Ask(R"({"cmd":"clock","days":2.5})")["now"].get<int64_t>() - start, 2.5 * Clock::kDay, 5);
    host->Restart();
    json deck = Ask(R"({"cmd":"deck"})");
    ASSERT_EQ(deck["deck"].size(), 1u);
    EXPECT_EQ(deck["deck"][0]["question"], "gla552");
    EXPECT_EQ(deck["deck"][0]["step"], 1);
    EXPECT_NEAR(deck["deck"][0]["dueInDays"].get<double>(), 0.5, 0.01);
    // Moves are relative. Had the restart lost the 2.5 days, this would land that far before
    // start.
    EXPECT_NEAR(Ask(R"({"cmd":"clock","days":-2.5})")["now"].get<int64_t>() - start, 0, 5) << "back by as much";

    bool quit = false;
    EXPECT_EQ(json::parse(driver->Handle(R"({"cmd":"quit"})", quit))["ok"], true);
    EXPECT_TRUE(quit);
}

}  // namespace
}  // namespace fovea
