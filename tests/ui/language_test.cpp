// Choosing the interface language from a list of rows, from toggles and by name.

#include "engine/text/localisation.h"
#include "ui/dialogs/language_dialog.h"
#include "ui_root_fixture.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

// Checks the ways to choose a language, by a click on a dialog row and by a call with a name, and
// that a toggle tied to a language follows. It also checks the label that shows its text in one
// language after another. The fixture starts in French, so that a switch to English can be seen.
// The localisation service holds the language, and the tests read it there after acting on a
// component.
class Languages : public UiRootTest {
protected:
    Languages() {
        MakeRoot();
        Service<Localisation>().SetLanguage("fr");
        Make(R"({"name": "Dialog", "components": [{"type": "SetLanguage"}, {"type": "DialogLanguageParameters", "dialogCanvas": "./Panel:CanvasGroup",
                 "parameterList": "./Panel:UiListAdapter"}],
                 "children": [{"name": "Panel", "components": [{"type": "CanvasGroup"},
                     {"type": "UiListAdapter", "templates": "templates/language_row", "parentLayout": "./Rows",
                      "useRoutine": false}], "children": [{"name": "Rows"}]}]})");
        Make(R"({"name": "English", "components": [{"type": "Toggle"}, {"type": "uiToggleLanguage", "langueName": "en-GB"}]})");
    }
};

TEST_F(Languages, RowsSpeakTheirOwnLanguageTheCurrentIsTickedAndAClickSwitches) {
    auto& dialog = At<DialogLanguageParameters>("/Dialog");
    // Populate makes the rows before the dialog is shown; their order, English then French, is the
    // one indexed below.
    dialog.Populate();
    dialog.ShowDialog();
    RunFor(0.3);
    SceneObject& rows = ObjectAt("/Dialog/Panel/Rows");
    ASSERT_EQ(rows.ChildCount(), 2);
    EXPECT_EQ(rows.Child(0).Find("Name")->Require<Label>().Text(), "English");
    EXPECT_EQ(rows.Child(1).Find("Name")->Require<Label>().Text(), "Français");
    EXPECT_FALSE(rows.Child(0).Require<Toggle>().IsOn());
    EXPECT_TRUE(rows.Child(1).Require<Toggle>().IsOn());
    EXPECT_FALSE(At<Toggle>("/English").IsOn());

    PointerEventData click;
    rows.Child(0).Require<LanguageParameterItemBehaviour>().OnPointerClick(click);
    EXPECT_EQ(Service<Localisation>().CurrentLanguage(), "en");
    EXPECT_TRUE(At<Toggle>("/English").IsOn()) << "a regional name follows its language";

    At<SetLanguage>("/Dialog").Set("klingon");
    // An unknown name changes nothing; the language stays the last valid one.
    EXPECT_EQ(Service<Localisation>().CurrentLanguage(), "en");
}

TEST_F(Languages, TheCyclingLabelLeavesOutIgnoredLanguagesByCodeOrNameInAnyCase) {
    for (const char* ignored : {"EN", "english"}) {
        // Doubled braces are how fmt writes a single one; the bare pair takes the ignored name.
        SceneObject& hint = Make(fmt::format(R"({{"name": "Hint", "components": [{{"type": "CanvasGroup"}}, {{"type": "Label"}},
                 {{"type": "uiAvailableLanguagesText", "ignoreLanguage": ["{}"]}}]}})", ignored));
        // With English ignored, French alone is left, so looks at seconds 1, 5 and 9 find the same
        // text.
        for (int round = 0; round < 3; ++round) {
            RunFor(1);
            EXPECT_EQ(hint.Require<Label>().Text(), "Changer de langue") << ignored;
            RunFor(3);
        }
        DestroyNow(hint);
    }
    // With both languages ignored there is nothing to cycle through, and the label keeps its own
    // text.
    Make(R"({"name": "Nothing", "components": [{"type": "Label", "text": "kept"},
             {"type": "uiAvailableLanguagesText", "ignoreLanguage": ["en", "fr"]}]})");
    RunFor(1);
    EXPECT_EQ(At<Label>("/Nothing").Text(), "kept");
}

}  // namespace
}  // namespace Testing
