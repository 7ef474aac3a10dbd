#include "engine/platform/platform.h"

#include <malloc.h>

#include "engine/core/runtime.h"

namespace Engine {

Platform StartPlatform(const PlatformOptions& options) {
    // glibc would hand the graphics driver's per-frame memory back to the kernel at the end of each frame and ask
    // for it again in the next, which costs a software driver most of its frame.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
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
