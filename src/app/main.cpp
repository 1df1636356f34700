// Fovea: the thin executable. Everything lives in the core library (and the window front end).
#include <iostream>

#include "host/app_host.h"
#include "host/automation.h"
#include "host/bank_tools.h"
#include "host/run.h"
#ifdef FOVEA_HAVE_SDL
#include "platform/sdl/front_end.h"
#endif

int main(int argc, char** argv) {
    fovea::Options options;
    if (auto error = fovea::ParseOptions(argc, argv, options)) {
        std::cerr << *error << "\n\n" << fovea::UsageText();
        return 2;
    }
    if (options.help) {
        std::cout << fovea::UsageText();
        return 0;
    }
    if (options.version) {
        std::cout << "fovea " << FOVEA_VERSION << '\n';
        return 0;
    }
#ifdef FOVEA_HAVE_SDL
    fovea::RegisterWindowFrontEnd();
#endif
    return fovea::Run(options);
}
