#include <gtest/gtest.h>

#include "content/key_table.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace fovea {
namespace {

// Every resource path the app asks for resolves to a file of the build's assets.
TEST(Assets, EveryResourcePathResolves) {
    Log log;
    log.echoToStderr = false;
    Resources resources(FOVEA_DEFAULT_ASSETS, log);
    std::vector<std::string> images = {
        "Buttons/Answer", "Buttons/AnswerMCHighlighted", "Buttons/CheckAnswer2", "Buttons/CheckAnswer2FTGHighlighted",
        "UI/FavColor",    "UI/FavNoColor",               "UI/MusicFHigh",        "UI/MusicFLow",
        "UI/MusicFNo",    "UI/Tick",                     "UI/Cross",             "UI/Circle",
        "UI/Crown",       "UI/Logo",                     "UI/AppIcon"};
    for (const auto& row : {"Basics", "Basics2", "Lacrimal", "Orbit", "Conjunctiva", "Cornea", "Episclera", "Lens",
                            "Glaucoma", "Uveitis", "OcularTumors", "RetinalVascular", "AcquiredMacular",
                            "HereditaryFundus", "RetinalDetachment", "Strabismus", "Neuro", "Medication", "Trauma"})
        images.push_back(std::string("Icons/") + row);
    int questionImages = 0;
    for (const auto& category : KeyTable())
        for (const auto& level : category)
            for (const auto& slot : level)
                if (!slot.image.empty()) {
                    images.push_back(slot.image);
                    ++questionImages;
                }
    EXPECT_EQ(questionImages, 48);
    for (const auto& path : images) EXPECT_NE(resources.LoadImage(path), nullptr) << path;
    for (const char* sound : {"Audio/correct", "Audio/wrong2", "Audio/tada"})
        EXPECT_NE(resources.LoadSound(sound), nullptr) << sound;
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace fovea
