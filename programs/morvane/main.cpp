// The application: it reads its command line and hands over to the library.

#include <CLI/CLI.hpp>

#include "engine/journey/launcher.h"
#include "engine/platform/screen.h"

int main(int argc, char** argv) {
    CLI::App app("Morvane presents building projects.");
    Engine::LaunchOptions options;
    std::string size;
    app.add_flag("--headless", options.headless, "Draw without a display");
    app.add_option("--journey", options.journey, "Play this journey and quit")->check(CLI::ExistingFile);
    app.add_option("--out", options.out, "Where a journey leaves its pictures");
    app.add_option("--scene", options.scene, "The scene to start in");
    app.add_option("--content", options.content, "Content folders mounted over the application's own")
        ->check(CLI::ExistingDirectory);
    app.add_option("--size", size, "The window's size, as 1280x720");
    app.add_option("--data-dir", options.dataDir, "Keep settings, downloads and the cache here");
    // The content reads options of its own, such as --server with the address of the presentations' server.
    app.allow_extras();
    CLI11_PARSE(app, argc, argv);
    options.arguments = app.remaining();
    std::error_code ignored;
    options.sampleServer =
        std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path() / "morvane-sample-server";
    if (!size.empty()) {
        options.size = Engine::ParseScreenSize(size);
        if (!options.size) {
            std::fprintf(stderr, "--size takes a size such as 1280x720, not \"%s\".\n", size.c_str());
            return 1;
        }
    }
    if (!options.journey.empty() && options.out.empty()) options.out = "journey";
    return Engine::Launch(options);
}
