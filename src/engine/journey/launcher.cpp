#include "engine/journey/launcher.h"

#include <nlohmann/json.hpp>

#include <iostream>

#include "engine/core/assets/content.h"
#include "engine/core/loop/time.h"
#include "engine/io/folders.h"
#include "engine/io/settings_store.h"
#include "engine/journey/journey.h"
#include "engine/platform/screen.h"
#include "engine/render/components/render_system.h"
#include "engine/ui/pointer_events.h"

namespace Engine {

namespace {

/// The scene to start in: the one asked for, else the first of the content's build order.
std::string FirstScene(const LaunchOptions& options, const Json* journey) {
    if (journey && journey->is_object() && journey->contains("scene")) return (*journey)["scene"].get<std::string>();
    if (!options.scene.empty()) return options.scene;
    const auto order = Service<Scenes>().BuildOrder();
    return order.empty() ? std::string() : order.front();
}

int Run(const LaunchOptions& options) {
    std::optional<Json> journey;
    if (!options.journey.empty()) journey = JourneyPlayer::Read(options.journey);

    auto clock = std::make_shared<ManualClock>();
    std::shared_ptr<Clock> used = journey ? std::static_pointer_cast<Clock>(clock) : std::make_shared<SystemClock>();
    Runtime runtime(used);

    auto& folders = Service<Folders>();
    if (!options.dataDir.empty()) folders.KeepDataIn(options.dataDir);
    auto& content = Service<Content>();
    std::vector<std::filesystem::path> mounted = options.content;
    if (journey && journey->is_object() && journey->contains("content")) {
        const Json& extra = (*journey)["content"];
        for (const Json& folder : extra.is_array() ? extra : Json::array({extra})) {
            mounted.push_back(folders.application / folder.get<std::string>());
        }
    }
    // What is mounted first holds, so the folders given come before the application's own.
    for (const auto& folder : mounted) content.MountFolder(folder);
    // The application's own scenes, templates and terms lie in "app"; the samples and packs beside it.
    if (std::filesystem::is_directory(folders.application / "app")) content.MountFolder(folders.application / "app");
    if (std::filesystem::exists(folders.application)) content.MountFolder(folders.application);

    IVec2 size = options.size.value_or(IVec2(1280, 720));
    if (journey && journey->is_object() && journey->contains("size")) {
        size = IVec2((*journey)["size"][0].get<int>(), (*journey)["size"][1].get<int>());
    }
    std::unique_ptr<Window> window = OpenWindow({.size = size, .headless = options.headless});
    RenderSystem& system = RenderSystem::Start(*window);
    // Headless, nobody sees a frame that is not captured.
    if (journey && options.headless) system.drawsEveryFrame = false;
    ProvideService<Screen>(std::shared_ptr<Screen>(MakeWindowScreen(*window)));
    if (const auto& store = Service<SettingsStore>(); store.Has(kSelectedDisplayKey))
        window->MoveToDisplay(store.Int(kSelectedDisplayKey));
    window->onNativeEvent = [&window](const void* event) {
        Service<Input>().FeedWindowEvent(event, static_cast<float>(window->Size().y));
    };

    const std::string scene = FirstScene(options, journey ? &*journey : nullptr);
    if (scene.empty()) {
        std::cerr << "There is no scene to start in: give --scene, or content with a manifest.\n";
        return 1;
    }
    if (!Service<Scenes>().Load(scene)) {
        std::cerr << "The scene \"" << scene << "\" could not be loaded.\n";
        return 1;
    }

    if (journey) {
        std::filesystem::create_directories(options.out);
        JourneyPlayer::Settings settings;
        settings.file = options.journey;
        settings.out = options.out;
        settings.window = window.get();
        settings.frame = [&](double seconds) {
            clock->Advance(seconds);
            runtime.RunFrame();
        };
        JourneyPlayer player(std::move(settings));
        const bool passed = player.Play(*journey);
        return passed ? 0 : 1;
    }
    while (!runtime.QuitRequested()) runtime.RunFrame();
    return runtime.ExitStatus();
}

}  // namespace

int Launch(const LaunchOptions& options) {
    try {
        return Run(options);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}

}  // namespace Engine
