#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/shell/ui_messages.h"
#include "engine/core/assets/content.h"
#include "support/engine_test.h"

namespace Morvane {
namespace {

/// The application's UI root, as the first scene holds it, with the messages wired to it.
class UiMessagesTest : public Testing::EngineTest {
protected:
    UiMessagesTest() {
        Engine::Service<Engine::Content>().MountFolder(Testing::SourceDir() / "content" / "app");
        LoadScene(R"([{"name": "Camera", "components": [{"type": "Camera"}]}])");
        Make(R"({"name": "UiRoot", "template": "ui/root"})");
        Make(R"({"name": "Messages", "components": [{"type": "UserMessagesFromUi"}]})");
        RunFrames();
    }
};

TEST_F(UiMessagesTest, DialogsAndNotificationsGoToTheApplicationsServices) {
    ASSERT_NE(dynamic_cast<UiUserMessages*>(&Messages()), nullptr);
    std::string pressed;
    const MessageId dialog = Messages().ShowDialog("ERROR", "Something went wrong",
                                                   [&](const std::string& button) { pressed = button; }, {"OK"});
    RunFor(1);
    EXPECT_EQ(InfoDialogSingleton::Instance()->Title(), "ERROR");
    Messages().CloseDialog(dialog);
    RunFor(1);

    const MessageId note = Messages().ShowNotification(UserMessages::NoteKind::Progress, "Downloading");
    Messages().SetProgress(note, 0.5f);
    ASSERT_FALSE(InfoNotifItem::ItemList().empty());
    EXPECT_FLOAT_EQ(InfoNotifItem::ItemList().back()->Progress(), 0.5f);
    Messages().HideNotification(note);
    RunFor(1);
    EXPECT_TRUE(pressed.empty());
}

}  // namespace
}  // namespace Morvane
