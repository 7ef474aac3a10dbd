// The project store and its file dialog, and the viewer's side panel.

#include "engine/core/files.h"
#include "engine/io/folders.h"
#include "ui/dialogs/text_project_manager.h"
#include "ui/menus/viewer_side_panel.h"
#include "ui_root_fixture.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;
namespace fs = std::filesystem;

// Checks the project store, the file dialog over it and a side panel, in small scenes built from
// JSON whose components find one another by path. Text travels from the /Project field through the
// store into a file under the test's own folder, and back again. The tests type, tick and press
// through the components' own methods, then let simulated time pass where a window, a list or a
// fade needs it. Side panel tests read the choice from a variable asset that the panel writes.
class ProjectFiles : public UiRootTest {
protected:
    // The data folder is moved before the store exists, so that whatever the store writes lands
    // under the test's folder. /Project is made before the store, whose projectText names it.
    ProjectFiles() {
        Service<Folders>().KeepDataIn(folder / "data");
        MakeRoot();
        Make(R"({"name": "Project", "rect": {}, "components": [{"type": "InputField"}]})");
        Make(R"({"name": "Store", "components": [{"type": "TextProjectManager", "baseDirectory": "plans",
                 "fileExtension": "plan", "encryptData": true, "encryptionKey": "key in a setting",
                 "projectText": "/Project"}]})");
    }
    TextProjectManager& Store() { return At<TextProjectManager>("/Store"); }
    fs::path PlanFolder() const { return Service<Folders>().persistent / "plans"; }

    /// The dialog of the showroom, in small: a name field, four buttons, a list and its row template.
    MorvaneSimpleFileDialogBehaviour& MakeDialog() {
        // The window and the row template start inactive: Show has to bring up the first, and the
        // adapter copies the second into List. A row's toggle calls OnToggleStateChanged on its
        // own object, which is how a tick reaches the row's item.
        Make(R"({"name": "Files", "components": [{"type": "MorvaneSimpleFileDialogBehaviour", "aFileManager": "/Store",
                  "windowFrame": "/Files/Window", "listAdapter": "/Files/Window/List", "tGroup": "/Files/Window/List",
                  "noFiles": "/Files/Window/Empty", "multiSelectionCommand": "/Files/Window/Many",
                  "btnSave": "/Files/Window/Save", "btnOpen": "/Files/Window/Open", "btnDelete": "/Files/Window/Delete",
                  "btnShare": "/Files/Window/Share", "inputField": "/Files/Window/Name"}],
            "children": [{"name": "Window", "active": false, "rect": {}, "components": [{"type": "CanvasGroup"}], "children": [
                {"name": "Name", "rect": {}, "components": [{"type": "InputField"}]},
                {"name": "Save", "rect": {}, "components": [{"type": "Button"}]},
                {"name": "Open", "rect": {}, "components": [{"type": "Button"}]},
                {"name": "Delete", "rect": {}, "components": [{"type": "Button"}]},
                {"name": "Share", "rect": {}, "components": [{"type": "Button"}]},
                {"name": "Empty", "rect": {}},
                {"name": "Many", "rect": {}},
                {"name": "Row", "active": false, "rect": {}, "components": [
                    {"type": "MorvaneSimpleFileDialogItem", "toogle": ".", "titleText": "./Title"},
                    {"type": "Toggle", "onValueChanged": [{"target": ".", "call": "OnToggleStateChanged"}]}],
                 "children": [{"name": "Title", "rect": {}, "components": [{"type": "Label"}]}]},
                {"name": "List", "rect": {}, "components": [{"type": "VerticalLayout"},
                    {"type": "ToggleGroup", "allowSwitchOff": true},
                    {"type": "UiListAdapter", "parentLayout": "/Files/Window/List", "templates": "/Files/Window/Row",
                     "delayInstanciate": 0, "showNotification": false}]}]}]})");
        return At<MorvaneSimpleFileDialogBehaviour>("/Files");
    }
    void Settle() { RunFor(0.5); }
    bool Usable(std::string_view button) {
        return At<Button>(std::string("/Files/Window/") + std::string(button)).IsInteractable();
    }
    MorvaneSimpleFileDialogItem& Row(int index) {
        return *At<MorvaneSimpleFileDialogBehaviour>("/Files").DisplayList().at(index);
    }
};

TEST_F(ProjectFiles, OnePathPerProjectAndEncryptedTextComesBackWhole) {
    auto path = Store().GetFullpathFor("Floor 3");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, PlanFolder() / "Floor 3.plan");
    // An extension that is already there is not added again, so both spellings lead to the same
    // file.
    EXPECT_EQ(Store().GetFullpathFor("Floor 3.plan"), path);

    Store().Save("Floor 3", std::string("Open space, 42 desks"));
    const std::string stored = ReadFile(*path);
    EXPECT_EQ(stored.find("desks"), std::string::npos) << "the file is not plain";
    EXPECT_EQ(Store().OpenFileAsText("Floor 3"), "Open space, 42 desks");

    // The key has not changed, so the old text still opens and proves that the second save wrote
    // nothing.
    Store().Save("Floor 3", std::string("replaced"));
    EXPECT_EQ(Store().OpenFileAsText("Floor 3"), "Open space, 42 desks") << "never over a file unless asked";

    Store().encryptionKey.SetValue("another key");
    // A wrong key throws, while a missing file gives an empty result; a caller of OpenFileAsText
    // has to be ready for both.
    EXPECT_THROW(Store().OpenFileAsText("Floor 3"), Error);
    Store().encryptionKey.SetValue("");
    Store().Save("Plain", std::string("as it stands"));
    EXPECT_EQ(ReadFile(PlanFolder() / "Plain.plan"), "as it stands") << "no key, no encryption";
    EXPECT_FALSE(Store().OpenFileAsText("Missing"));
}

TEST_F(ProjectFiles, NamesThatCouldLeaveTheFolderAreRefused) {
    // The length 5 keeps the zero byte inside the string; without it the constructor would stop
    // there and the name would be plain nul.
    for (const std::string& name : std::vector<std::string>{"../outside", "a/b", "a\\b", std::string("nul\0l", 5), "/etc/passwd"}) {
        EXPECT_FALSE(Store().GetFullpathFor(name)) << name;
        Store().Save(name, std::string("x"), true);
        // The two calls together log two errors. TakeErrors also empties the record, or the second
        // name would already count four.
        EXPECT_EQ(TakeErrors().size(), 2u) << name;
    }
    EXPECT_FALSE(fs::exists(folder / "data" / "outside.plan"));
    // Not even the folder exists, so Save has to turn a name down before it creates the folder.
    EXPECT_FALSE(fs::exists(PlanFolder()));

    auto& dialog = MakeDialog();
    dialog.Show();
    Settle();
    // No frame runs between the typing and the check: the button follows the text at once.
    At<InputField>("/Files/Window/Name").SetText("../escape");
    EXPECT_FALSE(Usable("Save"));
    At<InputField>("/Files/Window/Name").SetText("fine name");
    EXPECT_TRUE(Usable("Save"));
}

TEST_F(ProjectFiles, TheDialogListsTicksOpensAndDeletesSeveralAfterALongPress) {
    auto& dialog = MakeDialog();
    dialog.Show();
    Settle();
    EXPECT_TRUE(ObjectAt("/Files/Window/Empty").IsActive());
    EXPECT_FALSE(Usable("Open"));
    EXPECT_FALSE(Usable("Delete"));
    EXPECT_FALSE(Usable("Share"));
    EXPECT_FALSE(Usable("Save")) << "no current project, no name";

    At<InputField>("/Project").SetText("Ground floor");
    At<InputField>("/Files/Window/Name").SetText("Atrium");
    dialog.SaveAndClose();
    Settle();
    EXPECT_FALSE(ObjectAt("/Files/Window").IsActive());
    EXPECT_EQ(Store().CurrentProjectName(), "Atrium");
    // Saved past the dialog, Roof does not become the current project, so Atrium is the row ticked
    // at the next Show.
    Store().Save("Roof", std::string("Terrace"));

    dialog.Show();
    Settle();
    ASSERT_EQ(dialog.DisplayList().size(), 2u);
    EXPECT_FALSE(ObjectAt("/Files/Window/Empty").IsActive());
    EXPECT_TRUE(Row(0).State()) << "the current project is ticked";
    // The copies keep the template's name, so this path leads to the first of them, which is row
    // 0.
    EXPECT_EQ(At<Label>("/Files/Window/List/Row/Title").Text(), "Atrium");
    Row(1).SetState(true);
    EXPECT_FALSE(Row(0).State()) << "one at a time";
    EXPECT_EQ(At<InputField>("/Files/Window/Name").Text(), "Roof");
    EXPECT_TRUE(Usable("Open"));

    // The long press switches to choosing several: a further tick no longer clears the other row.
    // Two ticks rule out Open, while Delete stays available.
    Row(0).OnLongPress();
    EXPECT_TRUE(ObjectAt("/Files/Window/Many").IsActive());
    Row(0).SetState(true);
    EXPECT_TRUE(Row(1).State());
    EXPECT_FALSE(Usable("Open"));
    EXPECT_TRUE(Usable("Delete"));
    dialog.UserCommandDelete();
    Settle();
    EXPECT_FALSE(ObjectAt("/Files/Window").IsActive());
    // is_empty throws when the folder is missing, so the folder itself has to outlive its files.
    EXPECT_TRUE(fs::is_empty(PlanFolder()));
}

// The stored name equals the extension, an awkward case: plan is kept as plan.plan, and the typed
// plan.plan already ends in .plan and stays as it is. Both mean one file, so saving has to ask
// before it replaces it.
TEST_F(ProjectFiles, ATypedNameOfAStoredProjectAsksFirstWithOrWithoutItsExtension) {
    Store().Save("plan", std::string("first"));
    auto& dialog = MakeDialog();
    dialog.Show();
    Settle();
    At<InputField>("/Project").SetText("second");
    At<InputField>("/Files/Window/Name").SetText("plan.plan");
    dialog.SaveAndClose();
    RunFor(0.4);
    EXPECT_EQ(DialogService().Title(), "Attention");
    EXPECT_EQ(DialogService().Text(),
              "Le projet 'plan.plan' existe déjà. Voulez-vous le remplacer par ce nouveau projet ?");
    DialogService().OnCurrentDialogBtnClicked("Non");
    RunFor(0.4);
    EXPECT_EQ(Store().OpenFileAsText("plan"), "first");
    EXPECT_TRUE(ObjectAt("/Files/Window").IsActive()) << "the file dialog stays open";

    Row(0).SetState(true);  // chosen from the list: no question
    // A tick also fills the name field, but must not count as typing, or the save below would ask
    // again.
    EXPECT_FALSE(dialog.HasUserCustomInput());
    dialog.SaveAndClose();
    Settle();
    EXPECT_EQ(Store().OpenFileAsText("plan"), "second");
    EXPECT_FALSE(DialogService().CurrentWindow());
}

// Opening writes the stored text into /Project. When the key does not fit, OpenAndProcess leaves
// the field alone and logs a warning, where OpenFileAsText would throw.
TEST_F(ProjectFiles, OpeningPutsTheProjectBackAndAWrongKeyLeavesItAsItWas) {
    Store().Save("North wing", std::string("Twelve offices"));
    auto& dialog = MakeDialog();
    dialog.Show();
    Settle();
    Row(0).SetState(true);
    dialog.UserCommandOpen();
    EXPECT_EQ(At<InputField>("/Project").Text(), "Twelve offices");

    Store().encryptionKey.SetValue("not the key");
    At<InputField>("/Project").SetText("kept");
    Store().OpenAndProcess("North wing");
    EXPECT_EQ(At<InputField>("/Project").Text(), "kept");
    EXPECT_THAT(TakeWarnings(), testing::Contains(testing::HasSubstr("cannot be opened")));
}

class SidePanel : public EngineTest {
protected:
    // The asset is written first, because enumVV names it. The menu starts at its widest, 300, and
    // the items in their Off colour. Fades take 0.2 seconds, which explains the waits below: 0.1
    // lands inside a fade, 0.3 lies past its end.
    SidePanel() {
        WriteContent("data/Section.json", R"({"type": "StringVariable"})");
        Make(R"({"name": "Side", "rect": {"size": [300, 600]}, "components": [
                  {"type": "RectTransformSizeAnimation", "factor": 5, "initState": true,
                   "layoutAnimations": [{"type": "WIDTH", "min": 80, "max": 300}]},
                  {"type": "ShowHideViewerPanel", "enumVV": "data/Section", "rectTransformSizeAnimationEnum": "/Side",
                   "btnBack": "/Side/Back"}], "children": [
            {"name": "Back", "active": false, "rect": {}},
            {"name": "Plans", "rect": {}, "components": [{"type": "Image", "color": "#000000"}, {"type": "Button"},
                {"type": "ShowHideViewerPanelItem", "showPanel": true, "data": {"value": "plans"}, "fadeTime": 0.2,
                 "graphicList": [{"graphic": ".", "On": "#FFFFFF", "Off": "#000000"}]}]},
            {"name": "Views", "rect": {}, "components": [{"type": "Image", "color": "#000000"}, {"type": "Button"},
                {"type": "ShowHideViewerPanelItem", "showPanel": true, "data": {"value": "views"}, "fadeTime": 0.2,
                 "graphicList": [{"graphic": ".", "On": "#FFFFFF", "Off": "#000000"}]}]}]})");
    }
    std::string Section() { return LoadAsset<DataType::StringVariable>("data/Section")->Value(); }
};

TEST_F(SidePanel, OneItemAtATimeItsValueInTheVariableAndTheAreaFollows) {
    At<Button>("/Side/Plans").Press();
    EXPECT_EQ(Section(), "plans");
    EXPECT_TRUE(ObjectAt("/Side/Back").IsActive());
    RunFor(0.3);
    EXPECT_FLOAT_EQ(At<UiRect>("/Side").SizeDelta().x, 80) << "a panel item narrows the menu";
    EXPECT_EQ(At<Image>("/Side/Plans").GetColor(), Colors::White);

    At<Button>("/Side/Views").Press();
    EXPECT_EQ(Section(), "views");
    EXPECT_FALSE(At<ShowHideViewerPanelItem>("/Side/Plans").State());
    RunFor(0.1);
    EXPECT_NE(At<Image>("/Side/Plans").GetColor(), Colors::Black) << "it fades";
    RunFor(0.2);
    EXPECT_EQ(At<Image>("/Side/Plans").GetColor(), Colors::Black);

    // Pressing the chosen item again lets it go: no item is left, and the menu widens to its
    // maximum.
    At<Button>("/Side/Views").Press();
    EXPECT_EQ(Section(), "");
    EXPECT_FALSE(ObjectAt("/Side/Back").IsActive());
    RunFor(0.3);
    EXPECT_FLOAT_EQ(At<UiRect>("/Side").SizeDelta().x, 300);
}

// A hidden item cannot fade over the coming frames, so its colour has to be set inside the call;
// no frame runs before the checks.
TEST_F(SidePanel, ForcingThePanelShutClearsTheChoiceAndHiddenItemsRecolourAtOnce) {
    At<Button>("/Side/Plans").Press();
    ObjectAt("/Side/Plans").SetActive(false);
    At<ShowHideViewerPanel>("/Side").ForcePanelState(false);
    EXPECT_EQ(Section(), "");
    EXPECT_FALSE(At<ShowHideViewerPanel>("/Side").CurrentItem());
    EXPECT_EQ(At<Image>("/Side/Plans").GetColor(), Colors::Black) << "inactive: no fade";
}

}  // namespace
}  // namespace Testing
