// The dialog and notification services as callers and users meet them, on the application's own UI root.

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/platform/window.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/render_system.h"
#include "engine/render/gpu_counts.h"
#include "engine/text/localisation.h"
#include "ui/motion/tweens.h"
#include "ui/notices/busy_notice.h"
#include "ui/notices/notice_lane.h"
#include "ui_root_fixture.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;
using Kind = InfoNotificationSingleton::NotificationType;

// The tests ask for messages through the static calls, keep the returned handles, and check the
// outcome twice: through the handles and services, and on the objects under /UiRoot that the user
// would see.
class Messages : public UiRootTest {
protected:
    Messages() { MakeRoot(); }

    /// Presses the shown dialog's button of that label, as a tap would.
    void Press(const std::string& label) {
        // Looks through the buttons of the dialog on display and stops at the first match, so the
        // children are not walked any further after the press.
        for (SceneObject* button : ObjectAt("/UiRoot/Dialog/Panel/Buttons").Children()) {
            auto& item = button->Require<InfoDialogButton>();
            if (item.Text() == label) return button->Require<Button>().Press();
        }
        // FAIL leaves this helper and not the test that called it. The failure is recorded and the
        // test goes on.
        FAIL() << "no button " << label;
    }
    // The labels come in child order, so a comparison checks the order of the buttons as well as
    // their texts.
    std::vector<std::string> ButtonLabels() {
        std::vector<std::string> labels;
        for (SceneObject* button : ObjectAt("/UiRoot/Dialog/Panel/Buttons").Children()) {
            labels.push_back(button->Require<InfoDialogButton>().Text());
        }
        return labels;
    }
    float PanelAlpha() { return At<CanvasGroup>("/UiRoot/Dialog/Panel").Alpha(); }
};

TEST_F(Messages, QueueFirstInFirstOutAndPassThePressedLabelBeforeFading) {
    std::vector<std::string> pressed;
    // The callback refers to the handle that this very statement initialises. That works because
    // it runs at the press, long after the handle has its value; it must not run inside
    // ShowDialog().
    InfoDialogWindow first = InfoDialogSingleton::ShowDialog("Delete", "Delete the plan?",
                                                             [&](const std::string& b) {
                                                                 pressed.push_back(b);
                                                                 EXPECT_TRUE(DialogService().IsCurrentWindow(first))
                                                                     << "still current while the callback runs";
                                                             },
                                                             {"Cancel", "Delete"});
    InfoDialogWindow second = InfoDialogSingleton::ShowDialog("Saved", "The plan is saved.", {}, {"OK"});
    // A dialog counts as visible as soon as it is current, before a frame has run or its fade has
    // begun.
    EXPECT_TRUE(first.IsVisible());
    EXPECT_FALSE(second.IsVisible());
    EXPECT_EQ(DialogService().Title(), "Delete");

    RunFor(0.3);
    EXPECT_FLOAT_EQ(PanelAlpha(), 1);
    EXPECT_EQ(ButtonLabels(), (std::vector<std::string>{"Cancel", "Delete"}));
    Press("Delete");
    // The buttons are still there during the fade-out, otherwise this call would report a missing
    // button. The label must reach the callback once all the same.
    Press("Delete");  // a double tap during the fade-out
    EXPECT_EQ(pressed, (std::vector<std::string>{"Delete"}));
    EXPECT_TRUE(first.IsVisible()) << "until its fade-out has ended";

    RunFor(0.3);
    EXPECT_TRUE(first.HasBeenDisplayed());
    EXPECT_FALSE(first.IsVisible());
    EXPECT_TRUE(second.IsVisible());
    EXPECT_EQ(DialogService().Title(), "Saved");
    EXPECT_EQ(ButtonLabels(), (std::vector<std::string>{"OK"})) << "only its own buttons";
    // The scrim stays at full strength because another dialog was waiting. It fades when the queue
    // is empty, as the last lines check.
    EXPECT_FLOAT_EQ(At<CanvasGroup>("/UiRoot/Dialog/Scrim").Alpha(), 1) << "no background fade in between";

    Press("OK");
    // Longer than the waits above, as the panel and then the background have to go before both
    // objects are inactive.
    RunFor(0.6);
    EXPECT_FALSE(ObjectAt("/UiRoot/Dialog/Scrim").IsActive());
    EXPECT_FALSE(ObjectAt("/UiRoot/Dialog/Panel").IsActive());
}

TEST_F(Messages, HandlesChangeQueuedDialogsAndCloseOnlyTheirOwn) {
    // Without a list of buttons nothing on the panel can end this dialog, so it holds the three
    // others in the queue until its handle closes it.
    InfoDialogWindow wait = InfoDialogSingleton::ShowDialog("Please wait", "Preparing the plan");
    InfoDialogWindow a = InfoDialogSingleton::ShowDialog("A", "a", {}, {"OK"});
    InfoDialogWindow b = InfoDialogSingleton::ShowDialog("B", "b", {}, {"OK"});
    InfoDialogWindow c = InfoDialogSingleton::ShowDialog("C", "c", {}, {"OK"});
    RunFor(0.3);
    EXPECT_FALSE(ObjectAt("/UiRoot/Dialog/Panel/Buttons").IsActive()) << "a wait dialog has no buttons";
    wait.SetText("Almost done");
    EXPECT_EQ(DialogService().Text(), "Almost done");
    // This dialog is still queued, so the new title has to be kept until its turn comes, which is
    // checked further down.
    c.SetTitle("C, renamed");
    b.Close();
    // Three were waiting and b was taken out, which leaves a and c. The dialog on display is not
    // part of the count.
    EXPECT_EQ(DialogService().QueuedCount(), 2);

    wait.Close();
    RunFor(0.3);
    EXPECT_TRUE(a.IsVisible());
    a.Close();
    RunFor(0.3);
    EXPECT_TRUE(c.IsVisible());
    EXPECT_EQ(DialogService().Title(), "C, renamed");
    EXPECT_FALSE(b.IsVisible());
    // The two flags tell the fates apart: a dialog that was shown and closed is not visible but
    // has been displayed, while one removed from the queue is neither.
    EXPECT_FALSE(b.HasBeenDisplayed()) << "removed unseen";

    // A handle acts on its own dialog and not on whichever is current, so a late call must leave c
    // alone.
    wait.Close();  // finished long ago
    EXPECT_TRUE(c.IsVisible());
}

TEST_F(Messages, ADesignerMessageRunsItsButtonsCallsAndHidingItClosesIt) {
    Make(R"({"name": "Marker"})");
    // The first message has a button whose event calls SetActive(false) on Marker; the second has
    // no buttons.
    Make(R"({"name": "Help", "components": [{"type": "InfoDialogMessage", "messages": [
        {"title": "Layers", "message": "Show or hide a floor.", "buttonList": [
            {"btnName": "Hide", "actionEvent": {"target": "/Marker", "call": "SetActive", "with": false}}]},
        {"title": "Busy", "message": "Working"}]}]})");
    auto& help = At<InfoDialogMessage>("/Help");
    // The list has two entries, so index 7 is out of range. No dialog opens and the handle stays
    // empty.
    help.ShowMessage(7);
    EXPECT_FALSE(help.currentDialogWindow);
    help.ShowMessage(0);
    RunFor(0.3);
    Press("Hide");
    EXPECT_FALSE(ObjectAt("/Marker").IsActive());

    // Lets the first dialog fade out, so that the next message is shown directly and does not wait
    // in the queue.
    RunFor(0.3);
    help.ShowMessage(1);
    RunFor(0.3);
    // There is no button to press on this one, so the component has to be able to close its dialog
    // itself.
    help.HideCurrent();
    RunFor(0.3);
    EXPECT_FALSE(help.currentDialogWindow.IsVisible()) << "a dialog without buttons must not block for good";
    EXPECT_FALSE(DialogService().CurrentWindow());
}

TEST_F(Messages, NotificationsStackFadeAndHideThemselvesOnlyWhenTheyAreTexts) {
    InfoNotifHandle text = InfoNotificationSingleton::ShowNotication("Saved");
    InfoNotifHandle progress = InfoNotificationSingleton::ShowNotication("Downloading", Kind::ProgressbarNotification);
    InfoNotifHandle wait = InfoNotificationSingleton::ShowNotication("Signing in", Kind::WaitNotification);
    // The static list and the children of the stack must agree, with one entry for each
    // notification.
    EXPECT_EQ(InfoNotifItem::ItemList().size(), 3u);
    EXPECT_EQ(ObjectAt("/UiRoot/Notifications/Safe/Lane/Stack").ChildCount(), 3);

    Service<Localisation>().LoadTable("Languages", R"({"languages": [{"code": "fr", "name": "Français"}]})", "a test");
    // In French a no-break space stands between the number and the percent sign, so a progress of
    // 0.5 has to read 50, U+00A0, %.
    ASSERT_TRUE(Service<Localisation>().SetLanguage("fr"));
    progress.SetProgress(0.5f);
    EXPECT_FLOAT_EQ(progress.Progress(), 0.5f);
    EXPECT_EQ(At<Label>("/UiRoot/Notifications/Safe/Lane/Stack/ProgressbarNotification/Body/Row/Percent").Text(),
              "50\u00A0%")
        << "in the reader's language";

    // Just short of five seconds the text is still up. The next half second takes it past its time
    // and through its fade, while the other two kinds stay until they are told to go.
    RunFor(4.9);
    EXPECT_TRUE(text.Visible());
    RunFor(0.5);
    EXPECT_FALSE(text) << "faded out and destroyed five seconds after the request";
    EXPECT_TRUE(progress);
    EXPECT_TRUE(wait);

    progress.Hide();
    // HideNow() destroys the notification within the call, so the handle is empty on the next
    // line. Hide() above starts a fade, and its handle empties only after some time has passed.
    wait.HideNow();
    EXPECT_FALSE(wait);
    RunFor(0.4);
    EXPECT_FALSE(progress);
    text.SetText("nothing happens to a handle of a gone notification");
    RunFrames(1);
    EXPECT_FALSE(ObjectAt("/UiRoot/Notifications").IsActive()) << "the canvas goes when the last one has";

    // The canvas was switched off with the last notification, so a new request has to switch it on
    // again within the call.
    EXPECT_TRUE(InfoNotificationSingleton::ShowNotication("Again"));
    EXPECT_TRUE(ObjectAt("/UiRoot/Notifications").IsActive());
}

TEST_F(Messages, ATextGoesAfterItsTimeAndNotAtATapElsewhere) {
    InfoNotifHandle read = InfoNotificationSingleton::ShowNotication("Signed in.");
    RunFor(0.5);
    // The finger goes down and comes up with a frame in between, so that the input sees a tap. The
    // notification must outlive it and go by its own time.
    Service<Input>().Touch(1, {40, 40}, true);
    RunFrames(1);
    Service<Input>().Touch(1, {40, 40}, false);
    RunFor(0.5);
    EXPECT_TRUE(read);
    RunFor(4.5);  // 5 s after it was asked for, and its fade-out
    EXPECT_FALSE(read);
}

TEST_F(Messages, HidingDuringTheFadeInReversesItAndAStoppedClockKeepsATextUp) {
    InfoNotifHandle note = InfoNotificationSingleton::ShowNotication("Saved");
    RunFor(0.1);
    // This reference points into the notification, so it may be used only while the note exists,
    // which ends with the wait of 0.3 s below.
    auto& group = *note.Get()->m_Canvas;
    const float reached = group.Alpha();
    EXPECT_GT(reached, 0);
    EXPECT_LT(reached, 1);
    note.Hide();
    // The second call must not restart the fade or put the alpha back. Two frames later it has to
    // be below the value reached on the way in.
    note.Hide();
    RunFrames(2);
    EXPECT_LT(group.Alpha(), reached);
    RunFor(0.3);
    EXPECT_FALSE(note);

    InfoNotifHandle kept = InfoNotificationSingleton::ShowNotication("Paused");
    Time::SetScale(0);
    // Ten seconds of frames are twice the time a text stays up, but at a scale of zero its clock
    // stands still.
    RunFor(10);
    EXPECT_TRUE(kept);
    // The scale is set by a static call and belongs to nothing this test owns, so it is put back
    // before the end.
    Time::SetScale(1);
}

TEST_F(Messages, WithoutTheUiRootBothServicesSayWhyAndHandOutEmptyHandles) {
    DestroyNow(*root);
    InfoDialogWindow none = InfoDialogSingleton::ShowDialog("Lost", "nobody shows it");
    EXPECT_FALSE(none);
    // Calls on an empty handle have no effect. They must not log either, as the count of errors
    // below allows one for each of the two requests.
    none.Close();
    none.SetTitle("still nothing");
    EXPECT_FALSE(InfoNotificationSingleton::ShowNotication("Lost too"));
    EXPECT_EQ(TakeErrors().size(), 2u);
    TakeWarnings();
}

TEST_F(Messages, ShowingAndClosingManyLeavesNothingBehind) {
    // Inactive objects are counted too. The dialog's panel is switched off after use and not
    // destroyed, so a count of active objects alone would miss what piles up there.
    auto countObjects = [] {
        int count = 0;
        for (SceneObject* top : AllRoots()) top->ForEachInTree(Inactive::Include, [&](SceneObject&) { ++count; });
        return count;
    };
    // Closes everything it opens without a frame in between, by three routes: a notification
    // removed at once, one that fades, and a dialog closed through its handle.
    auto round = [] {
        InfoDialogWindow dialog = InfoDialogSingleton::ShowDialog("Round", "text", [](const std::string&) {}, {"OK"});
        InfoNotificationSingleton::ShowNotication("note", Kind::WaitNotification).HideNow();
        InfoNotificationSingleton::ShowNotication("note").Hide();
        dialog.Close();
    };
    // The first round leaves the row of buttons that the last dialog had.
    round();
    RunFor(1);
    const int objectsBefore = countObjects();
    for (int count = 0; count < 200; ++count) {
        round();
        RunFor(0.3);
    }
    // Gives the last fades time to end, so that the count is taken in the same settled state as
    // the one before the loop.
    RunFor(1);
    EXPECT_EQ(countObjects(), objectsBefore);
    EXPECT_TRUE(InfoNotifItem::ItemList().empty());
}

/// The application's UI root drawn into a headless screen, so that the counts of OpenGL objects are real ones.
class DrawnMessages : public UiRootTest {
protected:
    DrawnMessages() {
        // Opened once and shared by all tests of this fixture, so a test that changes its size has
        // to change it back.
        if (!window) window = OpenWindow({.title = "tests", .size = {640, 360}, .headless = true});
        // MakeSimulatedScreen() gives up ownership through release(), and the shared pointer built
        // around the result takes it over in the same expression.
        ProvideService<Screen>(std::shared_ptr<Screen>(MakeSimulatedScreen(*window, {.size = {640, 360}}).release()));
        system = &RenderSystem::Start(*window);
        // Canvases build their meshes every frame that they change; the screen is drawn only when asked.
        system->drawsEveryFrame = false;
        // Comes last, when the window, the screen and the render system are already in place for
        // the canvases of the root.
        MakeRoot();
    }
    static inline std::unique_ptr<Window> window;
    RenderSystem* system = nullptr;
};

TEST_F(DrawnMessages, TenThousandDialogsAndNotificationsShownAndClosedLeaveMemoryFlat) {
    // The fades are not what is measured: without them a dialog is shown and gone in a few frames.
    DialogService().dialogFadeTime = 0;
    DialogService().backgroundFadeTime = 0;
    // The same search as in the other fixture, which this class does not derive from.
    auto press = [&](const std::string& label) {
        for (SceneObject* button : ObjectAt("/UiRoot/Dialog/Panel/Buttons").Children()) {
            if (button->Require<InfoDialogButton>().Text() == label) return button->Require<Button>().Press();
        }
        FAIL() << "no button " << label;
    };
    // Shows the dialogs one after another, then as many notifications in batches of 100. A count
    // of 100 gives a single batch and 10000 gives a hundred. An ASSERT in here leaves the lambda
    // and not the test.
    auto cycle = [&](int count) {
        for (int i = 0; i < count; ++i) {
            InfoDialogWindow dialog = InfoDialogSingleton::ShowDialog("Dialog " + std::to_string(i),
                                                                      "Shown and closed.", {}, {"OK", "Later"});
            ASSERT_TRUE(RunUntil([&] { return DialogService().IsCurrentWindow(dialog); }));
            RunFrames(1);
            // Drawing every dialog would take long, so one in 500 is pictured: once in the short
            // cycle, at i = 0, and twenty times in the long one.
            if (i % 500 == 0) system->CaptureNow();
            // Alternates the ways to close. For i = 0 the button is OK, for i = 2 it is Later, and
            // for 1 and 3 the handle closes the dialog.
            if (i % 2 == 0) {
                press(i % 4 == 0 ? "OK" : "Later");
            } else {
                dialog.Close();
            }
            ASSERT_TRUE(RunUntil([&] { return !dialog.IsVisible(); }));
        }
        for (int shown = 0; shown < count; shown += 100) {
            std::vector<InfoNotifHandle> notes;
            for (int i = 0; i < 100; ++i) {
                // Takes the kinds in turn, so a batch of 100 has 34 with a progress bar, 33 that
                // wait and 33 texts.
                const Kind kind = i % 3 == 0   ? Kind::ProgressbarNotification
                                  : i % 3 == 1 ? Kind::WaitNotification
                                               : Kind::TextNotification;
                notes.push_back(InfoNotificationSingleton::ShowNotication("Note " + std::to_string(shown + i), kind));
            }
            RunFrames(2);
            for (InfoNotifHandle& note : notes) note.Hide();
            // A handle turns false when its notification is destroyed, so this waits for the whole
            // batch to go and no two batches overlap.
            ASSERT_TRUE(
                RunUntil([&] { return std::ranges::none_of(notes, [](const InfoNotifHandle& n) { return !!n; }); }));
        }
        RunFrames(3);
    };
    // A first short cycle creates what is made once and then kept, such as buffers and loaded
    // assets. It would otherwise look like growth in the long cycle.
    cycle(100);
    const LiveCounts before = runtime->Counts();
    const int gpuBefore = LiveGpuResources();
    cycle(10000);
    const LiveCounts after = runtime->Counts();
    // Equality and not a margin: one object left behind in ten thousand rounds is enough to fail.
    EXPECT_EQ(after.objects, before.objects);
    EXPECT_EQ(after.components, before.components);
    EXPECT_EQ(after.assets, before.assets);
    EXPECT_EQ(after.subscriptions, before.subscriptions);
    EXPECT_EQ(after.routines, before.routines);
    EXPECT_EQ(LiveGpuResources(), gpuBefore);
    EXPECT_TRUE(InfoNotifItem::ItemList().empty());
    EXPECT_FALSE(DialogService().CurrentWindow());
}

TEST_F(DrawnMessages, ADialogStandsBesideTheShownNotificationsAndBothGoBackWhenItCloses) {
    // Left and right edge in world units, taken as the smallest and largest x of the four corners,
    // so the order of the corners does not matter.
    const auto across = [this](const std::string& path) {
        const auto corners = At<UiRect>(path).WorldCorners();
        const auto [left, right] = std::ranges::minmax(corners, {}, [](const Vec3& corner) { return corner.x; });
        return std::pair{left.x, right.x};
    };
    InfoDialogWindow saved = InfoDialogSingleton::ShowDialog("Saved", "The plan is saved.", {}, {"OK"});
    RunFor(0.3);
    // The place of a dialog with no notifications beside it. Both later comparisons are made
    // against it.
    const auto alone = across("/UiRoot/Dialog/Panel");
    saved.Close();
    RunFor(0.6);

    InfoNotifHandle counted = InfoNotificationSingleton::ShowNotication("Counted: 12", Kind::WaitNotification, false);
    InfoDialogWindow counting = InfoDialogSingleton::ShowDialog("Counting", "Every layout is counted.", {}, {"Cancel"});
    RunFor(0.3);
    const auto [panelLeft, panelRight] = across("/UiRoot/Dialog/Panel");
    const auto [stackLeft, stackRight] = across("/UiRoot/Notifications/Safe/Lane/Stack");
    EXPECT_LT(panelRight, stackLeft) << "side by side, apart";
    // Panel and stack are centred as one block. If the pair ran from 120 to 520, its middle would
    // be 320, and the lone panel's middle has to be within 1 of that.
    EXPECT_NEAR((panelLeft + stackRight) / 2, (alone.first + alone.second) / 2, 1)
        << "the pair is centred as the panel was";
    const auto order = [this](const std::string& path) { return At<Canvas>(path).sortingOrder; };
    // The notifications are raised above the dialog only while it is shown; after it closes their
    // order has to be 90 again.
    EXPECT_GT(order("/UiRoot/Notifications"), order("/UiRoot/Dialog")) << "over the dimmed background";

    counting.Close();
    RunFor(0.6);
    EXPECT_EQ(At<UiRect>("/UiRoot/Notifications/Safe/Lane/Stack").AnchoredPosition(), Vec2(0, 128));
    EXPECT_EQ(order("/UiRoot/Notifications"), 90) << "under the popups of the screens again";
    counted.HideNow();
    // The returned handle is dropped at once, and the dialog stays on display without it.
    InfoDialogSingleton::ShowDialog("Saved", "The plan is saved again.", {}, {"OK"});
    RunFor(0.3);
    // An exact comparison of both edges, so no remnant of the sideways shift may be left.
    EXPECT_EQ(across("/UiRoot/Dialog/Panel"), alone) << "without notifications it stands in the middle";
}

TEST_F(DrawnMessages, ALongMessageScrollsInAPanelThatStaysOnTheScreenAndEveryDialogOpensAtTheTop) {
    // Lower edge first, upper edge second, since y grows upwards.
    const auto upDown = [this](const std::string& path) {
        const auto corners = At<UiRect>(path).WorldCorners();
        const auto [low, high] = std::ranges::minmax(corners, {}, [](const Vec3& corner) { return corner.y; });
        return std::pair{low.y, high.y};
    };
    const std::string view = "/UiRoot/Dialog/Panel/Scroll", text = view + "/Text";
    std::string conditions;
    // Forty lines are far more than a screen 360 high can hold, which forces the text to scroll.
    for (int line = 1; line <= 40; ++line) conditions += "Condition " + std::to_string(line) + " of the sale.\n";
    InfoDialogWindow first = InfoDialogSingleton::ShowDialog("Conditions", conditions, {}, {"OK"});
    RunFor(0.5);
    const auto [panelBottom, panelTop] = upDown("/UiRoot/Dialog/Panel");
    EXPECT_GE(panelBottom, 0);
    EXPECT_LE(panelTop, 360);
    EXPECT_LT(upDown(text).first, upDown(view).first - 100) << "the rest of the text waits below";
    // The text starts at its top: its upper edge lies on that of the view, and the surplus hangs
    // out below.
    EXPECT_NEAR(upDown(text).second, upDown(view).second, 0.5);

    // A vertical position of 0 is the end of the text, where its lower edge meets that of the
    // view.
    At<ScrollView>(view).SetNormalizedPosition({0, 0});
    RunFrames(2);
    EXPECT_NEAR(upDown(text).first, upDown(view).first, 0.5) << "scrolled to its end";
    first.Close();
    // Queued while the first one fades out, so 0.8 s has to cover that fade and the opening of
    // this one. The view was left at its end, and that position must not carry over.
    InfoDialogSingleton::ShowDialog("Conditions", conditions + "Signed.", {}, {"OK"});
    RunFor(0.8);
    EXPECT_NEAR(upDown(text).second, upDown(view).second, 0.5) << "the next one opens at its top";
    // No handle was kept for this dialog, so it is closed through the service, which closes the
    // current one.
    DialogService().CloseWindow();
    RunFor(0.8);

    // A short text is shown whole, in a panel no taller than it needs.
    InfoDialogSingleton::ShowDialog("Saved", "The plan is saved.", {}, {"OK"});
    RunFor(0.5);
    // The lower edges of text and view coincide, so nothing is cut off and no empty space is left
    // under the text.
    EXPECT_NEAR(upDown(view).first, upDown(text).first, 0.5);
    EXPECT_LT(upDown("/UiRoot/Dialog/Panel").second - upDown("/UiRoot/Dialog/Panel").first, 100);
}

TEST_F(DrawnMessages, NotificationsKeepClearOfWhatAScreenMarksAndGoBackOnceItIsGone) {
    // A form whose foot lies where the notifications stand.
    Make(R"({"name": "Form", "components": [{"type": "Canvas"}, {"type": "VornCanvasScaler",
        "m_UiScaleMode": "ScaleWithScreenSize", "m_ReferenceResolution": [1280, 720], "m_MatchWidthOrHeight": 0.5}],
        "children": [{"name": "Foot", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
            "position": [0, 100], "size": [440, 200]}, "components": [{"type": "NoticeKeepClear"}]}]})");
    // Screen rectangles are used because the form and the notifications belong to different
    // canvases, each with its own scaling.
    const auto box = [this](const std::string& path) { return At<UiRect>(path).ScreenRect(); };
    const std::string stack = "/UiRoot/Notifications/Safe/Lane/Stack";
    InfoNotifHandle waiting = InfoNotificationSingleton::ShowNotication("Signing in", Kind::WaitNotification, false);
    RunFor(0.3);
    // On a screen of 640 by 360 both axes are half the reference size, so the scale is 0.5 and the
    // foot reaches from y = 50 to 150. That leaves 50 below it, room for one notification but not
    // for two.
    const Rect foot = box("/Form/Foot");
    EXPECT_LE(box(stack).YMax(), foot.y) << "under it, where the room holds the stack";
    EXPECT_GE(box(stack).y, 0);
    InfoNotifHandle done = InfoNotificationSingleton::ShowNotication("Signed in", Kind::TextNotification, false);
    RunFor(0.3);
    EXPECT_GE(box(stack).y, foot.YMax()) << "over it, once the stack is too tall for the room under it";
    EXPECT_LE(box(stack).YMax(), 360);
    // Hiding the marked object is enough to release the place. The shift then has to be exactly 0,
    // not merely small.
    ObjectAt("/Form/Foot").SetActive(false);
    RunFrames(2);
    EXPECT_EQ(At<NoticeLane>("/UiRoot/Notifications/Safe/Lane").Shift(), 0) << "back where it was placed";
    EXPECT_EQ(At<UiRect>(stack).AnchoredPosition(), Vec2(0, 128));
}

TEST_F(DrawnMessages, ANotificationOnItsWayOutGivesItsPlaceToTheNextAndTheStackDoesNotRise) {
    SceneObject& stack = ObjectAt("/UiRoot/Notifications/Safe/Lane/Stack");
    const auto bottom = [](const SceneObject& item) { return item.Require<UiRect>().ScreenRect().y; };
    InfoNotifHandle waiting = InfoNotificationSingleton::ShowNotication("Signing in", Kind::WaitNotification, false);
    RunFor(0.3);
    // Refers to the item of the waiting notification, so it is valid only as long as that one
    // exists. This is why the check after the frames below is an ASSERT and ends the test.
    SceneObject& first = stack.Child(0);
    const float place = bottom(first);
    waiting.Hide();
    // Asked for before a frame has run, so the old notification is still in the stack as child 0
    // and the new one becomes child 1.
    InfoNotificationSingleton::ShowNotication("Signed in", Kind::TextNotification, false);
    // Enough frames for the layout to settle, yet too few for the fade to end.
    RunFrames(3);
    ASSERT_TRUE(waiting) << "still fading out";
    // Compared exactly: a notification that fades must not be pushed aside, not even by a
    // fraction.
    EXPECT_EQ(bottom(first), place) << "it fades where it stood";
    EXPECT_EQ(bottom(stack.Child(1)), place) << "and the next one comes in at that place";
    // The height of a single notification, so the fading one takes no room although it is still a
    // child.
    EXPECT_EQ(stack.Require<UiRect>().Size().y, 64) << "the stack holds the one that stays";
}

TEST_F(DrawnMessages, OnAnUprightScreenADialogStandsAboveTheShownNotifications) {
    window->SetSize({360, 780});
    // The screen service from the constructor still describes 640 by 360, so a new one is provided
    // that matches the upright window.
    ProvideService<Screen>(std::shared_ptr<Screen>(MakeSimulatedScreen(*window, {.size = {360, 780}}).release()));
    const auto upDown = [this](const std::string& path) {
        const auto corners = At<UiRect>(path).WorldCorners();
        const auto [low, high] = std::ranges::minmax(corners, {}, [](const Vec3& corner) { return corner.y; });
        return std::pair{low.y, high.y};
    };
    std::vector<InfoNotifHandle> figures;
    // Eight of them reach past the middle of the screen, where the panel would stand.
    for (int i = 0; i < 8; ++i)
        figures.push_back(
            InfoNotificationSingleton::ShowNotication("Figure " + std::to_string(i), Kind::WaitNotification, false));
    InfoDialogSingleton::ShowDialog("Counting", "Every layout is counted.", {}, {"Cancel"});
    RunFor(0.5);
    const auto [panelBottom, panelTop] = upDown("/UiRoot/Dialog/Panel");
    // The panel gives way upwards instead of sideways, and the next check makes sure that this
    // does not push it off the top.
    EXPECT_GT(panelBottom, upDown("/UiRoot/Notifications/Safe/Lane/Stack").second) << "clear of the stack";
    EXPECT_LE(panelTop, 780);
    // The window is shared with the other tests of the fixture. The checks above are EXPECTs,
    // which do not end the test, so a failed one does not skip this line.
    window->SetSize({640, 360});
}

// Frames that hold the application for over half a second put up the wait notification, and a full picture that
// held it that long the last time waits until the notification is on the screen.
TEST_F(DrawnMessages, WhileFramesHoldTheApplicationItsWaitNotificationIsOnTheScreen) {
    // The fixture turns drawing off, but this test is about the cost of drawn frames and what
    // stands on the screen during them.
    system->drawsEveryFrame = true;
    auto& camera = At<Camera>("/Camera");
    // Against black, the brightness around the notification comes from the notification alone.
    camera.background = Colors::Black;
    const BusyNotice& notice = ObjectAt("/UiRoot").Require<BusyNotice>();
    // A frame that took `seconds`, with the view turned a little or left as it was.
    float turned = 0;
    // The clock moves first and the frame then sees that much time gone by, so slow frames need no
    // real waiting. The angle grows by one degree with each turn and is kept between calls, so
    // each turned frame shows a new view.
    const auto frame = [&](double seconds, bool turn) {
        if (turn) camera.Owner().SetRotation(Quat(Vec3(0, glm::radians(turned += 1), 0)));
        clock->Advance(seconds);
        runtime->RunFrame();
    };
    // The picture is returned from a local that the callback fills, so the callback has to have
    // run before CaptureScreen() returns.
    const auto pictured = [&] {
        Picture captured;
        system->CaptureScreen([&](const Picture& picture) { captured = picture; });
        return captured;
    };
    // The middle of the notification as the screen shows it, against the black view.
    const auto signBrightness = [&](const Picture& picture) {
        // The position is read when the brightness is measured, not when the picture was taken.
        // The notification must therefore still be shown at that moment, or there is nothing to
        // dereference.
        const Vec2 middle = notice.Shown().Get()->Owner().Require<UiRect>().ScreenRect().Center();
        float sum = 0;
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -40; dx <= 40; ++dx) {
                const Pixel p = picture.At(static_cast<int>(middle.x) + dx, static_cast<int>(middle.y) + dy);
                sum += (p.r + p.g + p.b) / 3.0f;
            }
        }
        // Nine rows from -4 to 4 by 81 columns from -40 to 40.
        return sum / (9 * 81);
    };
    frame(kFrameSeconds, false);
    EXPECT_FALSE(notice.Shown());

    // The view turns in frames of 0.6 s: from the second on the notification is up, whole, over the view.
    frame(kFrameSeconds, true);
    for (int slow = 0; slow < 3; ++slow) frame(0.6, true);
    ASSERT_TRUE(notice.Shown());
    EXPECT_EQ(notice.Shown().Text(), Service<Localisation>().TranslateOr("Interface/BUSY", "One moment…"));
    // Exactly 1, because a notification caught in its fade-in would hang half transparent over the
    // view for as long as a slow frame lasts.
    EXPECT_EQ(notice.Shown().Get()->m_Canvas->Alpha(), 1);
    const Picture slowly = pictured();
    frame(0.6, true);
    EXPECT_GT(signBrightness(slowly), 100);
    // Several slow frames in a row share one notification and do not stack up new ones.
    EXPECT_EQ(InfoNotifItem::ItemList().size(), 1u);

    // Frames of 50 ms while it turns are slow enough to keep the view's scale down, but hold nothing: it goes.
    for (int quick = 0; quick < 10; ++quick) frame(0.05, true);
    EXPECT_FALSE(notice.Shown());
    EXPECT_LT(system->RenderScale(), 1);

    // At rest the full picture, whose last one took 0.6 s, waits for a frame that shows the notification.
    frame(0.05, false);
    ASSERT_TRUE(notice.Shown());
    EXPECT_TRUE(system->IsBusy());
    const Picture first = pictured();
    // The second frame at rest still holds the full picture back, by which time the notification
    // has been on the screen for a frame.
    frame(0.05, false);
    EXPECT_LT(system->RenderScale(), 1) << "the view waited";
    EXPECT_GT(signBrightness(first), 100) << "the notification is on the screen before the picture holds it";
    // The third one draws the view at full scale, with the notification still up while it does.
    frame(0.05, false);
    EXPECT_EQ(system->RenderScale(), 1);
    EXPECT_TRUE(notice.Shown());
    // With the full picture done, another half second of quick frames has to end the busy state
    // and remove the notification from the list.
    for (int after = 0; after < 10; ++after) frame(0.05, false);
    EXPECT_FALSE(system->IsBusy());
    EXPECT_FALSE(notice.Shown());
    EXPECT_TRUE(InfoNotifItem::ItemList().empty());
}

}  // namespace
}  // namespace Testing
