/*
 * Hides the splash canvas once, kSeconds after the start, through the world's scheduler.
 */
#include "shell/splash_screen.h"

#include "platform/world.h"

namespace fovea {

void SplashScreen::OnStart() {
    World::Current().scheduler.After(object(), kSeconds, [this] { splashScreenCanvas->Hide(); });
}

}  // namespace fovea
