// The dialog and the notifications as the screen shows them, kept as pictures for people to look at.

#include <fstream>

#include "engine/io/picture_codecs.h"
#include "engine/render/components/render_system.h"
#include "ui_root_fixture.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

class UiPictures : public UiRootTest {
protected:
    void Open(IVec2 size) {
        if (!window) window = OpenWindow({.title = "tests", .size = size, .headless = true});
        window->SetSize(size);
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
};

TEST_F(UiPictures, TheDialogAndTheNotificationsAtTheSizesOfTheScreens) {
    Open({1280, 720});
    MakeRoot();
    RunFrames(1);
    InfoNotificationSingleton::ShowNotication("Presentation saved on this device");
    auto progress = InfoNotificationSingleton::ShowNotication(
        "Downloading Residence Les Tilleuls", InfoNotificationSingleton::NotificationType::ProgressbarNotification);
    progress.SetProgress(0.42f);
    InfoNotificationSingleton::ShowNotication("Signing in",
                                              InfoNotificationSingleton::NotificationType::WaitNotification);
    RunFor(0.5);
    Keep(Draw(), "notifications_1280x720");

    InfoDialogSingleton::ShowDialog("Download this presentation?",
                                    "Residence Les Tilleuls takes 412 MB on this device. You can keep exploring "
                                    "while it downloads, and delete it later from the catalogue.",
                                    {}, {"Cancel", "Download"});
    RunFor(0.5);
    Keep(Draw(), "dialog_1280x720");
}

}  // namespace
}  // namespace Testing
