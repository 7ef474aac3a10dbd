#include "engine/platform/platform.h"

#include "engine/core/runtime.h"

namespace Engine {

Platform StartPlatform(const PlatformOptions& options) {
    Platform platform;
    platform.window = OpenWindow({.title = options.title,
                                  .size = options.simulatedSize.value_or(options.windowSize),
                                  .headless = options.headless,
                                  .fullScreen = options.fullScreen && !options.simulatedSize});
    if (options.simulatedSize) {
        platform.screen = MakeSimulatedScreen(
            *platform.window,
            {.size = *options.simulatedSize, .dpi = options.simulatedDpi, .notch = options.simulatedNotch});
    } else {
        platform.screen = MakeWindowScreen(*platform.window);
    }
    if (Runtime::Exists()) {
        // The program owns the screen and outlives the run; the service only points at it.
        ProvideService<Screen>(std::shared_ptr<Screen>(platform.screen.get(), [](Screen*) {}));
    }
    return platform;
}

}  // namespace Engine
