#pragma once

#include "platform/object.h"

namespace fovea {

// Covers the app for its first three seconds.
class SplashScreen : public Behaviour {
public:
    Object* splashScreenCanvas = nullptr;
    static constexpr double kSeconds = 3.0;
    void OnStart() override;
};

}  // namespace fovea
