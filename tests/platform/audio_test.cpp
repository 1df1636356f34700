#include <gtest/gtest.h>

#include <memory>

#include "platform/services.h"

namespace fovea {
namespace {

// The sound device is opened once the first frame is up, or at the first sound if one comes
// sooner; never at construction, never twice.
TEST(DeferredAudio, OpensOnceAtOpenOrTheFirstSound) {
    struct Case {
        const char* caption;
        bool openFirst;
    };
    for (const Case& c : {Case{"told to open, then a sound", true}, Case{"a sound before being told", false}}) {
        int opened = 0;
        SilentAudio* device = nullptr;
        DeferredAudio audio([&]() -> std::unique_ptr<Audio> {
            ++opened;
            auto d = std::make_unique<SilentAudio>();
            device = d.get();
            return d;
        });
        EXPECT_EQ(opened, 0) << c.caption;
        if (c.openFirst) audio.Open();
        audio.PlayOneShot(nullptr, 0.5f);
        audio.Open();
        audio.PlayOneShot(nullptr, 1.0f);
        EXPECT_EQ(opened, 1) << c.caption;
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(device->played.size(), 2u) << c.caption << ": every sound reaches the device";
        EXPECT_EQ(device->played[0].volume, 0.5f);
    }
}

TEST(DeferredAudio, NoDeviceMeansSilence) {
    int opened = 0;
    DeferredAudio audio([&]() -> std::unique_ptr<Audio> {
        ++opened;
        return nullptr;
    });
    audio.PlayOneShot(nullptr, 1.0f);
    audio.PlayOneShot(nullptr, 1.0f);
    EXPECT_EQ(opened, 1) << "a device that did not open is not tried at every sound";
    EXPECT_FALSE(audio.Available());
}

}  // namespace
}  // namespace fovea
