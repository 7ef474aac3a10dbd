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

// Draws dialogs, notifications and templates at several screen sizes and saves them as PNG files.
// The tests compare nothing themselves; the result is for people to judge. Each one calls Open
// first, which prepares the window, the simulated screen and the render system, then fills the
// scene, waits for it to settle, and passes the result of Draw to Keep.
class UiPictures : public UiRootTest {
protected:
    /// A device screen of that size; a notch only shows in portrait.
    void Open(IVec2 size, float notch = 0) {
        // The window is shared by the tests of this class and created by the first one that runs;
        // later calls find it open, so the size has to be set separately below.
        if (!window) window = OpenWindow({.title = "tests", .size = size, .headless = true});
        window->SetSize(size);
        // Hands ownership of the simulated screen over to a shared pointer of the Screen type,
        // under which the service is registered.
        ProvideService<Screen>(std::shared_ptr<Screen>(
            MakeSimulatedScreen(*window, {.size = size, .dpi = 264, .notch = notch}).release()));
        // Started after the window has its new size and the screen service is in place. Sky and
        // tone mapping are turned off so that the pictures show the interface's own colours.
        system = &RenderSystem::Start(*window);
        system->environment.sky.enabled = false;
        system->environment.toneMapping = false;
    }

    // Runs a frame before capturing, so that the latest changes are in the picture. Open has to
    // come first, because system is null until then.
    Picture Draw() {
        RunFrames(1);
        return system->CaptureNow();
    }

    // Writes below the build folder, creating the directories when needed, and replaces a picture
    // of the same name. Binary mode matters: on Windows, text mode would translate line endings
    // and damage the PNG.
    static void Keep(const Picture& picture, std::string_view name) {
        const auto folder = BuildDir() / "tests" / "pictures" / "ui";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (std::string(name) + ".png"), std::ios::binary) << EncodePng(picture);
    }

    static inline std::unique_ptr<Window> window;
    RenderSystem* system = nullptr;

    // The size given here goes into the file names and nothing else; the real size is the one
    // passed to Open, so the two have to agree. The root is made first and gets a frame before the
    // notifications are requested.
    void ShowAll(const std::string& size) {
        MakeRoot();
    RunFrames(1);
    InfoNotificationSingleton::ShowNotication("Presentation saved on this device");
    auto progress = InfoNotificationSingleton::ShowNotication(
        "Downloading Residence Les Tilleuls", InfoNotificationSingleton::NotificationType::ProgressbarNotification);
    // A value between the ends shows both the filled and the empty part of the bar.
    progress.SetProgress(0.42f);
    InfoNotificationSingleton::ShowNotication("Signing in",
                                              InfoNotificationSingleton::NotificationType::WaitNotification);
    // Gives the three kinds of notification, plain, progress and waiting, time to appear before
    // they are drawn together.
    RunFor(0.5);
    Keep(Draw(), "notifications_" + size);

    // Nothing here dismisses the notifications first, so the dialog is requested while they may
    // still be on screen. The long text shows how it wraps at each size.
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
    // Taller than wide, since the notch would not show in landscape.
    Open({1125, 2436}, 132);
    ShowAll("1125x2436");
}

// Puts the building blocks in one scene, with some of them in two states: a field with a
// placeholder and one with text, toggles on and off, a quiet button beside a normal one.
TEST_F(UiPictures, TheTemplatesThatScreensAreBuiltFrom) {
    Open({1280, 720});
    MakeRoot();
    // The reference resolution equals the size passed to Open, so the scale is 1 and the positions
    // and sizes below are pixels of the saved picture. With another window size they would be
    // scaled.
    Make(R"({"name": "Screen", "components": [{"type": "Canvas"},
        {"type": "VornCanvasScaler", "m_UiScaleMode": "ScaleWithScreenSize", "m_ReferenceResolution": [1280, 720],
         "m_MatchWidthOrHeight": 0.5}],
      "children": [
        {"name": "Card", "template": "templates/card", "with": {"title": "Residence Les Tilleuls"},
         "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "position": [40, -40], "size": [420, 420]},
         "children": [
           {"name": "About", "template": "templates/text",
            "with": {"text": "Twelve flats around a planted courtyard, two minutes from the station.",
                     "color": "theme/colors#InkMuted"}},
           {"name": "Name", "template": "templates/field", "with": {"placeholder": "Your name"}},
           {"name": "Mail", "template": "templates/field", "with": {"text": "claire.martin@example.org"}},
           {"name": "Terrace", "template": "templates/toggle", "with": {"text": "Show the terraces", "isOn": true}},
           {"name": "Trees", "template": "templates/toggle", "with": {"text": "Show the trees"}},
           {"name": "Sun", "template": "templates/slider", "with": {"value": 0.65}},
           {"name": "Actions", "rect": {"size": [372, 48]},
            "components": [{"type": "HorizontalLayout", "spacing": 12, "childForceExpandWidth": false,
                            "childAlignment": "MiddleRight"}],
            "children": [
              {"name": "Later", "template": "templates/button_quiet", "with": {"text": "Later"}},
              {"name": "Visit", "template": "templates/button", "with": {"text": "Visit", "hasIcon": true,
                                                                        "icon": "view_in_ar"}}]}]},
        {"name": "Tools", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                   "position": [0, 24], "size": [420, 72]},
         "components": [{"type": "HorizontalLayout", "spacing": 12, "childForceExpandWidth": false,
                         "childAlignment": "MiddleCenter"}],
         "children": [
           {"name": "Plan", "template": "templates/icon_button", "with": {"icon": "layers", "caption": "Floors"}},
           {"name": "Walk", "template": "templates/icon_button", "with": {"icon": "directions_walk", "caption": "Walk"}},
           {"name": "Map", "template": "templates/icon_button", "with": {"icon": "map", "caption": "Map"}},
           {"name": "Notes", "template": "templates/icon_button", "with": {"icon": "edit_note", "caption": "Notes"}}]},
        {"name": "Side", "template": "templates/panel", "with": {"title": "Finishes"},
         "children": [
           {"name": "Oak", "template": "templates/toggle", "with": {"text": "Oak parquet", "isOn": true}},
           {"name": "Stone", "template": "templates/toggle", "with": {"text": "Limestone tiles"}}]}]})");
    RunFor(0.5);
    Keep(Draw(), "templates_1280x720");
}

}  // namespace
}  // namespace Testing
