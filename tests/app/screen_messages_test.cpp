// The shell's messages reach the screen through the UI root.

#include "app/shell/screen_messages.h"
#include "engine/core/assets/content.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

class ScreenMessagesTest : public EngineTest {
protected:
    ScreenMessagesTest() { Service<Content>().MountFolder(SourceDir() / "content" / "app"); }
};

TEST_F(ScreenMessagesTest, TheShellsDialogsAndNotesAppearOnTheUiRootAndCloseByTheirIds) {
    SceneObject& root = ScreenMessages::Install();
    // A second install hands back the same root, so the call can be repeated without building
    // another one.
    EXPECT_EQ(&ScreenMessages::Install(), &root);
    UserMessages& messages = Morvane::Messages();
    ASSERT_NE(dynamic_cast<ScreenMessages*>(&messages), nullptr);

    std::string pressed;
    // The first dialog takes the screen and the second waits its turn, yet both get their ids at
    // once.
    const MessageId shown = messages.ShowDialog("Update", "A newer version is ready.",
                                                [&](const std::string& label) { pressed = label; }, {"Later", "Update"});
    const MessageId waiting = messages.ShowDialog("Second", "waits", {}, {"OK"});
    EXPECT_NE(shown, waiting);
    RunFor(0.3);
    EXPECT_EQ(InfoDialogSingleton::Instance()->Title(), "Update");
    // The button is found by its label and pressed as a user would press it, so the callback
    // receives "Update".
    for (SceneObject* button : root.Find("Dialog/Room/Panel/Buttons")->Children()) {
        if (button->Require<InfoDialogButton>().Text() == "Update") button->Require<Button>().Press();
    }
    EXPECT_EQ(pressed, "Update");
    // The id also reaches a dialog that is still waiting. It leaves the queue, so nothing follows
    // once the first dialog has closed.
    messages.CloseDialog(waiting);
    RunFor(0.6);
    EXPECT_FALSE(InfoDialogSingleton::Instance()->CurrentWindow()) << "the closed one never came up";

    const MessageId note = messages.ShowNotification(UserMessages::NoteKind::Progress, "Downloading");
    messages.SetProgress(note, 0.25f);
    ASSERT_EQ(InfoNotifItem::ItemList().size(), 1u);
    EXPECT_FLOAT_EQ(InfoNotifItem::ItemList().front()->Progress(), 0.25f);
    // The note goes by its id, and the half second that follows gives it time to leave the list.
    messages.HideNotification(note);
    RunFor(0.5);
    EXPECT_TRUE(InfoNotifItem::ItemList().empty());
}

}  // namespace
}  // namespace Testing
