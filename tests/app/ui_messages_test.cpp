/*
 * Checks that messages sent through Messages() come up on the application's UI root once a
 * UserMessagesFromUi component is in the scene. The fixture mounts the application's content, then
 * builds the root from its template and adds the component. The test speaks to the service by
 * message ids and reads the outcome from the dialog singleton and the list of notifications.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/shell/ui_messages.h"
#include "engine/core/assets/content.h"
#include "engine/ui/controls.h"
#include "support/engine_test.h"

namespace Morvane {
namespace {

/// The application's UI root, as the first scene holds it, with the messages wired to it.
class UiMessagesTest : public Testing::EngineTest {
protected:
    UiMessagesTest() {
        // Mounted first, because the ui/root template below is looked up in the mounted content.
        Engine::Service<Engine::Content>().MountFolder(Testing::SourceDir() / "content" / "app");
        LoadScene(R"([{"name": "Camera", "components": [{"type": "Camera"}]}])");
        Make(R"({"name": "UiRoot", "template": "ui/root"})");
        Make(R"({"name": "Messages", "components": [{"type": "UserMessagesFromUi"}]})");
        RunFrames();
    }
};

TEST_F(UiMessagesTest, DialogsAndNotificationsGoToTheApplicationsServicesAndCloseByTheirIds) {
    // Messages() returns the general interface; the cast shows that the component has put its own
    // implementation behind it.
    ASSERT_NE(dynamic_cast<UiUserMessages*>(&Messages()), nullptr);
    std::string pressed;
    const MessageId shown = Messages().ShowDialog(
        "Update", "A newer version is ready.", [&](const std::string& label) { pressed = label; }, {"Later", "Update"});
    // Waits behind the first dialog, but has an id already, by which it can be closed before it is
    // shown.
    const MessageId waiting = Messages().ShowDialog("Second", "waits", {}, {"OK"});
    EXPECT_NE(shown, waiting);
    RunFor(0.3);
    EXPECT_EQ(InfoDialogSingleton::Instance()->Title(), "Update");
    for (Engine::SceneObject* button : ObjectAt("UiRoot/Dialog/Panel/Buttons").Children()) {
        // Pressing "Update" both answers the first dialog and ends it, which would make way for
        // the second.
        if (button->Require<InfoDialogButton>().Text() == "Update") button->Require<Engine::Button>().Press();
    }
    EXPECT_EQ(pressed, "Update");
    Messages().CloseDialog(waiting);
    RunFor(0.6);
    EXPECT_FALSE(InfoDialogSingleton::Instance()->CurrentWindow()) << "the closed one never came up";

    const MessageId note = Messages().ShowNotification(UserMessages::NoteKind::Progress, "Downloading");
    Messages().SetProgress(note, 0.25f);
    ASSERT_EQ(InfoNotifItem::ItemList().size(), 1u);
    EXPECT_FLOAT_EQ(InfoNotifItem::ItemList().front()->Progress(), 0.25f);
    // The progress was set and the note is hidden through the same id; the list is empty once the
    // note has had time to go.
    Messages().HideNotification(note);
    RunFor(0.5);
    EXPECT_TRUE(InfoNotifItem::ItemList().empty());
}

}  // namespace
}  // namespace Morvane
