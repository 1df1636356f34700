#pragma once

#include <string>

#include "platform/object.h"

namespace fovea {

// Records whether the device can reach a network and tells the user when it cannot. The quiz
// itself never needs one.
class NetworkCheck : public Behaviour {
public:
    Object* noInternetCanvas = nullptr;
    Object* adFailedToLoadCanvas = nullptr;
    static NetworkCheck* NC;
    std::string m_ReachabilityText;

    ~NetworkCheck() override;
    void OnCreate() override;

    void CheckInternetConnection();
    void okButtonCheckInternetConnection() {}
    void failedToLoadCanvasOkButtonCheckInternetConnection() {}

    // The first 80 characters (UTF-16 code units) of the page, NUL-padded to exactly 80 and
    // returned as UTF-8; empty when the server answers with anything but 200..298 or not at all.
    // An address that cannot be made into a request throws (std::invalid_argument).
    std::string GetHtmlFromUrl(const std::string& resource);

    static constexpr size_t kHeadLength = 80;
};

// The text decoding of a response body: UTF-8 unless a byte-order mark says otherwise.
std::u16string DecodeBody(const std::string& body);
std::string EncodeUtf8(const std::u16string& text);

}  // namespace fovea
