#include "engine/journey/launcher.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <iostream>

#include "engine/core/assets/content.h"
#include "engine/core/error.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/io/device.h"
#include "engine/io/folders.h"
#include "engine/io/settings_store.h"
#include "engine/journey/journey.h"
#include "engine/platform/platform.h"
#include "engine/render/components/render_system.h"
#include "engine/text/localisation.h"
#include "engine/ui/pointer_events.h"

namespace Engine {

namespace {

/// How one start of the application differs from the command line: what a journey sets.
struct StartSettings {
    const Json* journey = nullptr;            ///< The journey's settings, or null for a visitor's run.
    std::vector<std::string> extraArguments;  ///< After the command line's own.
};

const Json* Setting(const StartSettings& start, const char* name) {
    if (!start.journey || !start.journey->is_object() || !start.journey->contains(name)) return nullptr;
    return &(*start.journey)[name];
}

PlatformKind PlatformNamed(const std::string& name) {
    for (PlatformKind kind : {PlatformKind::Linux, PlatformKind::Windows, PlatformKind::MacOs, PlatformKind::Android,
                              PlatformKind::Ios, PlatformKind::Web}) {
        if (ToString(kind) == name) return kind;
    }
    throw Error("There is no platform \"{}\": say Linux, Windows, macOS, Android, iOS or web.", name);
}

/// The device's language, as the environment of the process tells it to everything that asks: "fr-FR" becomes the
/// locale fr_FR.UTF-8.
void SetDeviceLanguage(std::string language) {
    for (char& c : language) {
        if (c == '-') c = '_';
    }
    setenv("LC_ALL", (language + ".UTF-8").c_str(), 1);
}

/// One start of the application: the engine's run with its content, window and screen, and the first scene
/// loaded. Ending it quits the run before the window closes, since the window's context must outlive every
/// OpenGL resource.
class Application {
public:
    Application(const LaunchOptions& options, const StartSettings& start) {
        if (const Json* language = Setting(start, "language")) SetDeviceLanguage(language->get<std::string>());
        const bool manual = start.journey != nullptr;
        std::shared_ptr<Clock> used = manual ? std::static_pointer_cast<Clock>(clock) : std::make_shared<SystemClock>();
        runtime = std::make_unique<Runtime>(used);
        if (const Json* still = Setting(start, "stillProps")) Time::SetPropsStill(still->get<bool>());

        auto& device = Service<Device>();
        std::vector<std::string> arguments = options.arguments;
        arguments.insert(arguments.end(), start.extraArguments.begin(), start.extraArguments.end());
        device.SetArguments(std::move(arguments));
        if (const Json* claimed = Setting(start, "platform"))
            device.SetPlatform(PlatformNamed(claimed->get<std::string>()));

        auto& folders = Service<Folders>();
        if (!options.dataDir.empty()) folders.KeepDataIn(options.dataDir);
        // A kill or a crash in the middle of a write leaves its unfinished file beside the target; the finished
        // files are whole, since they are only ever renamed into place.
        for (const std::filesystem::path& written : {folders.persistent, folders.temporary}) {
            if (const int removed = RemoveUnfinishedWrites(written)) {
                Log::Info("Removed {} unfinished file(s) that an earlier run left under {}", removed, written.string());
            }
        }
        auto& content = Service<Content>();
        std::vector<std::filesystem::path> mounted = options.content;
        if (const Json* extra = Setting(start, "content")) {
            for (const Json& folder : extra->is_array() ? *extra : Json::array({*extra})) {
                mounted.push_back(folders.application / folder.get<std::string>());
            }
        }
        // What is mounted first holds, so the folders given come before the application's own.
        for (const auto& folder : mounted) content.MountFolder(folder);
        // The application's own scenes, templates and terms lie in "app". The samples, the packs' sources and the
        // packaged data beside it are no content of the application: a journey mounts what it needs of them.
        if (std::filesystem::is_directory(folders.application / "app"))
            content.MountFolder(folders.application / "app");
        KeepChosenLanguage();

        PlatformOptions platformOptions{.windowSize = options.size.value_or(IVec2(1280, 720)),
                                        .headless = options.headless};
        if (const Json* given = Setting(start, "size")) {
            platformOptions.windowSize = IVec2((*given)[0].get<int>(), (*given)[1].get<int>());
        }
        const Json* dpi = Setting(start, "dpi");
        const Json* notch = Setting(start, "notch");
        if (dpi || notch) {
            platformOptions.simulatedSize = platformOptions.windowSize;
            platformOptions.simulatedDpi = dpi ? dpi->get<float>() : Screen::kFallbackDpi;
            platformOptions.simulatedNotch = notch ? notch->get<float>() : 0;
        }
        platform = StartPlatform(platformOptions);
        Window* window = platform.window.get();
        if (const auto& store = Service<SettingsStore>(); store.Has(kSelectedDisplayKey))
            window->MoveToDisplay(store.Int(kSelectedDisplayKey));
        RenderSystem& system = RenderSystem::Start(*window);
        // Headless, nobody sees a frame that is not captured.
        if (manual && options.headless) system.drawsEveryFrame = false;
        window->onNativeEvent = [window](const void* event) {
            Service<Input>().FeedWindowEvent(event, Vec2(window->Size()));
        };

        const std::string scene = FirstScene(options, start);
        if (scene.empty()) throw Error("There is no scene to start in: give --scene, or content with a manifest.");
        if (!Service<Scenes>().Load(scene)) throw Error("The scene \"{}\" could not be loaded.", scene);
    }

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    Runtime& Run() { return *runtime; }
    Window& ShownIn() { return *platform.window; }

    /// One frame, `seconds` after the last one on the journey's clock.
    void Frame(double seconds) {
        clock->Advance(seconds);
        runtime->RunFrame();
    }

private:
    /// Speaks the language that the visitor chose in an earlier run, over the device's, and remembers each new
    /// choice.
    void KeepChosenLanguage() {
        auto& languages = Service<Localisation>();
        auto& store = Service<SettingsStore>();
        if (store.Has(kChosenLanguageKey)) languages.SetLanguage(store.String(kChosenLanguageKey));
        languageChosen = languages.onLanguageChosen.Subscribe(
            [&languages, &store] { store.SetString(kChosenLanguageKey, languages.CurrentLanguage()); });
    }

    /// The scene to start in: the one asked for, else the first of the content's build order.
    static std::string FirstScene(const LaunchOptions& options, const StartSettings& start) {
        if (const Json* scene = Setting(start, "scene")) return scene->get<std::string>();
        if (!options.scene.empty()) return options.scene;
        const auto order = Service<Scenes>().BuildOrder();
        return order.empty() ? std::string() : order.front();
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Platform platform;  ///< Declared before the run, so that the window closes after the run has ended.
    std::unique_ptr<Runtime> runtime;
    Subscription languageChosen;
};

int PlayJourney(const LaunchOptions& options) {
    const Json journey = JourneyPlayer::Read(options.journey);
    std::filesystem::create_directories(options.out);
    std::unique_ptr<Application> application;

    JourneyPlayer::Settings settings;
    settings.file = options.journey;
    settings.out = options.out;
    settings.sampleServer = options.sampleServer;
    settings.dataDir = options.dataDir;
    settings.start = [&](const Json& chosen, const std::vector<std::string>& arguments) {
        application.reset();
        application = std::make_unique<Application>(options, StartSettings{&chosen, arguments});
    };
    settings.stop = [&] { application.reset(); };
    settings.frame = [&](double seconds) {
        if (!application) throw Error("The application is not running.");
        application->Frame(seconds);
    };
    settings.window = [&]() -> Window* { return application ? &application->ShownIn() : nullptr; };
    JourneyPlayer player(std::move(settings));
    const bool passed = player.Play(journey);
    application.reset();
    return passed ? 0 : 1;
}

int Run(const LaunchOptions& options) {
    if (!options.journey.empty()) return PlayJourney(options);
    Application application(options, {});
    Runtime& runtime = application.Run();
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
