// The dialog and the notifications as the screen shows them, kept as pictures for people to look at.

#include <fstream>

#include "engine/core/runtime.h"
#include "engine/io/picture_codecs.h"
#include "engine/platform/screen.h"
#include "engine/render/components/render_system.h"
#include "ui_root_fixture.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

class UiPictures : public UiRootTest {
protected:
    /// A device screen of that size; a notch only shows in portrait.
    void Open(IVec2 size, float notch = 0) {
        if (!window) window = OpenWindow({.title = "tests", .size = size, .headless = true});
        window->SetSize(size);
        ProvideService<Screen>(std::shared_ptr<Screen>(
            MakeSimulatedScreen(*window, {.size = size, .dpi = 264, .notch = notch}).release()));
        system = &RenderSystem::Start(*window);
        system->environment.sky.enabled = false;
        system->environment.toneMapping = false;
    }

    Picture Draw() {
        RunFrames(1);
        return system->CaptureNow();
    }

    static void Keep(const Picture& picture, std::string_view name) {
        const auto folder = BuildDir() / "tests" / "pictures" / "ui";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (std::string(name) + ".png"), std::ios::binary) << EncodePng(picture);
    }

    static inline std::unique_ptr<Window> window;
    RenderSystem* system = nullptr;

    void ShowAll(const std::string& size) {
        MakeRoot();
    RunFrames(1);
    InfoNotificationSingleton::ShowNotication("Presentation saved on this device");
    auto progress = InfoNotificationSingleton::ShowNotication(
        "Downloading Residence Les Tilleuls", InfoNotificationSingleton::NotificationType::ProgressbarNotification);
    progress.SetProgress(0.42f);
    InfoNotificationSingleton::ShowNotication("Signing in",
                                              InfoNotificationSingleton::NotificationType::WaitNotification);
    RunFor(0.5);
    Keep(Draw(), "notifications_" + size);

    InfoDialogSingleton::ShowDialog("Download this presentation?",
                                    "Residence Les Tilleuls takes 412 MB on this device. You can keep exploring "
                                    "while it downloads, and delete it later from the catalogue.",
                                    {}, {"Cancel", "Download"});
    RunFor(0.5);
    Keep(Draw(), "dialog_" + size);
    }
};

TEST_F(UiPictures, TheDialogAndTheNotificationsOnALaptop) {
    Open({1280, 720});
    ShowAll("1280x720");
}

TEST_F(UiPictures, TheDialogAndTheNotificationsOnATablet) {
    Open({2048, 1536});
    ShowAll("2048x1536");
}

TEST_F(UiPictures, TheDialogAndTheNotificationsOnAPhoneWithANotch) {
    Open({1125, 2436}, 132);
    ShowAll("1125x2436");
}

}  // namespace
}  // namespace Testing
