// Labels, gauges and toggles that follow variables, wired from scene JSON against the toolkit's controls.

#include "bindings/widgets/text_bindings.h"
#include "bindings/widgets/toggle_bindings.h"
#include "engine/text/localisation.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane::Bindings;
using Morvane::DataType::FloatVariable;
using Morvane::DataType::IntVariable;
using Morvane::DataType::StringVariable;

// Checks that controls show what their variables hold and that edits on the controls go back into
// them. Each scene object pairs a control with a binding that names a variable asset; the test
// then changes the variable or the control and reads the other side. Most effects are immediate,
// but a toggle that must be shown again waits for the end of the frame, so the toggle tests run
// one before they look. Objects are found by path, which is why names must be unique within a
// scene.
class Widgets : public EngineTest {};

TEST_F(Widgets, NumbersShowFormattedInTheirCultureOnBothLabels) {
    WriteContent("data/Share.json", R"({"type": "FloatVariable", "defaultValue": 0.5})");
    // The fields are spliced into the component's JSON as they stand. The value is scaled and
    // offset first, then formatted, then put between prefix and suffix: 0.5 * 100 is 50, shown as
    // "50 %", and 2 + 1 with the prefix gives "x3".
    struct Case {
        const char* fields;
        float value;
        const char* shown;
    } cases[] = {
        {R"("scale": 100, "format": "F0", "suffix": " %")", 0.5f, "50 %"},
        {R"("format": "F2", "culture": "fr-FR")", 3.14159f, "3,14"},
        {R"("format": "F2")", 3.14159f, "3.14"},
        {R"("prefix": "x", "offset": 1)", 2, "x3"},
    };
    auto share = LoadAsset<FloatVariable>("data/Share");
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each case keeps the earlier objects from answering to the path looked up
        // below.
        const std::string name = fmt::format("Number{}", n++);
        // One binding serves both kinds of label on its object.
        Make(fmt::format(R"({{"name": "{}", "components": [{{"type": "Label"}}, {{"type": "RichLabel"}},
            {{"type": "TextUiBindingFloat", "data": "data/Share", {}}}]}})",
                         name, c.fields));
        // The third case sets the same 3.14159 as the second, so its label must be right even
        // though the variable holds nothing new.
        share->Set(c.value);
        EXPECT_EQ(At<Label>("/" + name).Text(), c.shown) << c.fields;
        EXPECT_EQ(At<RichLabel>("/" + name).Text(), c.shown) << c.fields;
    }

    // A culture that follows the visitor's language: each change formats the figure again at once.
    WriteContent("data/Language.json", R"({"type": "StringVariable", "defaultValue": "en"})");
    // The relay writes the culture field of the binding beside it. It processes on enabling, so
    // that the culture is "en" before the first change of language.
    Make(R"({"name": "Price", "components": [{"type": "Label"},
        {"type": "TextUiBindingFloat", "data": "data/Share", "format": "N0", "suffix": " €"},
        {"type": "StringEventBinding", "stringVariable": "data/Language", "processOnEnable": true,
         "onChanged": {"target": "/Price:TextUiBindingFloat", "set": "culture"}}]})");
    share->Set(409000);
    EXPECT_EQ(At<Label>("/Price").Text(), "409,000 €");
    // The figure itself is not touched here: a change of culture alone has to bring the label up
    // to date.
    LoadAsset<StringVariable>("data/Language")->Set("fr");
    EXPECT_EQ(At<Label>("/Price").Text(), "409\u00a0000 €") << "a French comma would mark the decimals";

    Make(R"({"name": "Gauge", "components": [{"type": "Image", "kind": "Filled"},
        {"type": "ImageFilledUiBindingFloat", "data": "data/Share"}]})");
    // A fill is a share of the whole, so 2 is held at 1.
    share->Set(2);
    EXPECT_EQ(At<Image>("/Gauge").FillAmount(), 1);
    share->Set(0.25f);
    EXPECT_EQ(At<Image>("/Gauge").FillAmount(), 0.25f);

    // A disabled binding no longer follows.
    At<ImageFilledUiBindingFloat>("/Gauge").SetEnabled(false);
    // The image keeps the 0.25 it last showed.
    share->Set(0.75f);
    EXPECT_EQ(At<Image>("/Gauge").FillAmount(), 0.25f);
}

TEST_F(Widgets, NumbersInTheVisitorsLanguageFollowItAsItChanges) {
    // Given a name so that it lives until the test ends; an unnamed object would be gone after
    // this statement.
    const CultureOverride english("en-US");
    // The table declares both codes that the cases switch to; SetLanguage is asserted to accept
    // them.
    Service<Localisation>().LoadTable("Languages", R"({"languages": [{"code": "en", "name": "English"},
        {"code": "fr", "name": "Français"}]})",
                                      "the test");
    WriteContent("data/Area.json", R"({"type": "FloatVariable", "defaultValue": 1224.5})");
    WriteContent("data/Seats.json", R"({"type": "IntVariable", "defaultValue": 12345})");
    // The word "language" in place of a culture code makes this figure follow the current
    // language. The same format without a culture, in Fixed below, does not.
    Make(R"({"name": "Area", "components": [{"type": "Label"},
        {"type": "TextUiBindingFloat", "data": "data/Area", "format": "N1", "suffix": " m²", "culture": "language"}]})");
    Make(R"({"name": "Fixed", "components": [{"type": "Label"},
        {"type": "TextUiBindingFloat", "data": "data/Area", "format": "N1"}]})");
    // No culture is given here either, yet the integer binding follows the language: its default
    // differs from that of the float binding.
    Make(R"({"name": "Seats", "components": [{"type": "Label"},
        {"type": "TextUiBindingInt", "data": "data/Seats", "format": "N0"}]})");
    // Going back to English at the end shows that the change works in both directions. French
    // groups the thousands with a no-break space and marks decimals with a comma.
    const struct {
        const char* language;
        const char* area;
        const char* seats;
    } cases[] = {
        {"en", "1,224.5 m²", "12,345"}, {"fr", "1\u00A0224,5 m²", "12\u00A0345"}, {"en", "1,224.5 m²", "12,345"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Service<Localisation>().SetLanguage(c.language));
        EXPECT_EQ(At<Label>("/Area").Text(), c.area) << c.language;
        EXPECT_EQ(At<Label>("/Seats").Text(), c.seats) << c.language;
        EXPECT_EQ(At<Label>("/Fixed").Text(), "1,224.5") << "an empty culture stays the invariant one";
    }
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

TEST_F(Widgets, TextsFollowTheirVariableAndAnUnknownTermShowsNothing) {
    // The text is no known term, so the localised label has nothing to put between its prefix and
    // suffix. The input field below shows the raw text, because there it is edited and not
    // translated.
    WriteContent("data/Name.json", R"({"type": "StringVariable", "defaultValue": "NOT_A_TERM"})");
    Make(R"({"name": "Title", "components": [{"type": "Label"},
        {"type": "TextUiBindingString", "data": "data/Name", "prefix": "<", "suffix": ">", "useLocalisation": true}]})");
    EXPECT_EQ(At<Label>("/Title").Text(), "<>");

    Make(R"({"name": "Field", "components": [{"type": "InputField"},
        {"type": "InputUiBindingString", "data": "data/Name"}]})");
    auto name = LoadAsset<StringVariable>("data/Name");
    EXPECT_EQ(At<InputField>("/Field").Text(), "NOT_A_TERM");
    int changes = 0;
    auto counting = name->onChanged.Subscribe([&] { ++changes; });
    // Raising the event stands for a visitor finishing an edit. The text that reaches the variable
    // is the one carried by the event.
    At<InputField>("/Field").onEndEdit.Raise("NOT_A_TERM");
    EXPECT_EQ(changes, 0) << "An unchanged text is no change.";
    At<InputField>("/Field").onEndEdit.Raise("Other");
    EXPECT_EQ(name->Value(), "Other");
}

TEST_F(Widgets, IntegerTogglesMakeAChoiceOfOneAndGiveWayToEachOther) {
    // Runs the same steps with both settings; they part ways only when the chosen toggle is
    // switched off.
    for (bool allowOff : {false, true}) {
        // Empties the scene, so that the toggles of the first pass do not remain beside those of
        // the second under the same names.
        LoadScene("[]");
        WriteContent("data/Floor.json", R"({"type": "IntVariable"})");
        for (int i = 0; i < 3; ++i) {
            // Toggle i stands for the value i, and fmt writes the bool as true or false, which is
            // valid JSON. The offValue of -1 matches none of the three references.
            Make(fmt::format(R"({{"name": "T{}", "components": [{{"type": "Toggle"}},
                {{"type": "ToggleIntBinding", "bindedValue": "data/Floor", "reference": {}, "allowOff": {},
                  "offValue": -1}}]}})",
                             i, i, allowOff));
        }
        auto floor = LoadAsset<IntVariable>("data/Floor");
        auto on = [&] {
            std::vector<bool> all;
            for (int i = 0; i < 3; ++i) all.push_back(At<Toggle>(fmt::format("/T{}", i)).IsOn());
            return all;
        };
        // Set explicitly, so that both passes start alike whatever the first one left in the
        // variable.
        floor->Set(0);
        // The toggle writes its reference, 2, and the others follow the variable and go off.
        At<Toggle>("/T2").SetIsOn(true);
        EXPECT_EQ(floor->Value(), 2);
        EXPECT_THAT(on(), testing::ElementsAre(false, false, true));

        // Another toggle taking the value leaves it with that value, allowed off or not.
        At<Toggle>("/T1").SetIsOn(true);
        // T2 goes off because T1 took the value. The frame gives a late reaction of T2 time to
        // appear: it must neither write -1 over the 1 nor show itself on again.
        RunFrames(1);
        EXPECT_EQ(floor->Value(), 1) << "allowOff " << allowOff;
        EXPECT_THAT(on(), testing::ElementsAre(false, true, false));

        // Here the toggle holding the value is switched off. If off is allowed, the variable takes
        // -1 and no toggle matches; if not, the variable keeps 1 and the toggle has to come back.
        At<Toggle>("/T1").SetIsOn(false);
        if (allowOff) {
            EXPECT_EQ(floor->Value(), -1);
            EXPECT_THAT(on(), testing::ElementsAre(false, false, false));
        } else {
            EXPECT_EQ(floor->Value(), 1);
            EXPECT_FALSE(At<Toggle>("/T1").IsOn());
            // The toggle comes back on with the frame, not within the call that switched it off.
            RunFrames(1);
            EXPECT_TRUE(At<Toggle>("/T1").IsOn()) << "Shown again once the frame is over.";
        }
    }
}

TEST_F(Widgets, EnumerationTogglesAndAMenuBuiltFromTheValues) {
    WriteContent("data/Rooms.json", R"({"type": "EnumVariable", "values": ["a/b", "c"]})");
    WriteContent("data/Room.json", R"({"type": "StringVariable", "defaultValue": "c"})");
    // The menu copies this template for each value and writes the value into the label of the
    // Caption child.
    WriteContent("templates/room.json", R"({"name": "Room", "components": [{"type": "Toggle"},
        {"type": "ToggleEnumBinding"}], "children": [{"name": "Caption", "components": [{"type": "Label"}]}]})");
    // Inside the raw string the doubled backslash is JSON's escape for one, so the value compared
    // is a\b against the a/b of the enumeration.
    Make(R"({"name": "Path", "components": [{"type": "Toggle"}, {"type": "ToggleEnumBinding",
        "data": {"enumData": "data/Rooms", "value": "a\\b"}, "bindedValue": "data/Room", "compareAsPath": true,
        "allowOff": true, "offValue": "none"}]})");
    // The menu is built while the variable holds "c", which is why its second copy starts switched
    // on.
    Make(R"({"name": "Menu", "components": [{"type": "EnumToggleSwitcherMenu", "template": "templates/room",
        "enumVariable": "data/Rooms", "currentVariable": "data/Room", "translateText": false}]})");
    auto room = LoadAsset<StringVariable>("data/Room");
    auto& menu = ObjectAt("/Menu");
    // Asserted first, since the children are then reached by index.
    ASSERT_EQ(menu.ChildCount(), 2);
    EXPECT_EQ(menu.Child(0).Find("Caption")->Require<Label>().Text(), "a/b");
    EXPECT_TRUE(menu.Child(1).Require<Toggle>().IsOn());

    room->Set("a/b");
    EXPECT_TRUE(At<Toggle>("/Path").IsOn()) << "The same path, whichever its separators.";
    // The copies were enabled before they were given the variable, so they do not follow it; their toggles write it.
    EXPECT_TRUE(menu.Child(1).Require<Toggle>().IsOn());
    menu.Child(0).Require<Toggle>().SetIsOn(true);
    EXPECT_EQ(room->Value(), "a/b");
    // Off while the variable holds another value writes nothing, and the toggle is shown again.
    room->Set("c");
    // The Path toggle went off because the variable moved on, not because it was switched off, so
    // its offValue "none" must not replace "c".
    EXPECT_EQ(room->Value(), "c");
    EXPECT_FALSE(At<Toggle>("/Path").IsOn());
    // One frame more, in case the write or the showing again comes late.
    RunFrames(1);
    EXPECT_EQ(room->Value(), "c");
    EXPECT_FALSE(At<Toggle>("/Path").IsOn());

    LoadAsset<Morvane::DataType::EnumVariable>("data/Rooms")->Remove("a/b");
    // Builds the menu from the values that remain: without "a/b" there is one copy, for "c".
    menu.Require<EnumToggleSwitcherMenu>().Refresh();
    EXPECT_EQ(menu.ChildCount(), 1);
}

TEST_F(Widgets, ACheckboxListRewritesTheSharedChoiceAndBooleansSwitchTwoSets) {
    WriteContent("data/Rooms.json", R"({"type": "EnumVariable", "values": ["X", "Y", "Z"]})");
    WriteContent("templates/row.json", R"({"name": "Row", "active": false, "components": [{"type": "Toggle"}],
        "children": [{"name": "Text", "components": [{"type": "Label"}]}]})");
    Make(R"({"name": "Rows", "components": [{"type": "DisplayEnumFlag", "itemModel": "templates/row"}]})");
    auto flag = std::make_shared<Morvane::DataType::EnumFlag>();
    flag->enumData = LoadAsset<Morvane::DataType::EnumVariable>("data/Rooms");
    // Keeps a hold on the list that the flag points to. The checks below read through this
    // pointer, so they would miss a result put into a new list.
    auto shared = flag->selected;
    *shared = {"Z", "X"};
    int changes = 0;
    auto& rows = At<DisplayEnumFlag>("/Rows");
    // Set before the flag is given, so that any call made while the rows are built would be
    // counted.
    rows.onChange = [&] { ++changes; };
    // Rows follow the order of the enumeration, X, Y, Z, and take their state from the list, whose
    // own order, Z then X, plays no part.
    rows.SetFlag(flag);
    auto& list = ObjectAt("/Rows");
    ASSERT_EQ(list.ChildCount(), 3);
    EXPECT_EQ(list.Child(1).Find("Text")->Require<Label>().Text(), "Y");
    EXPECT_TRUE(list.Child(0).Require<Toggle>().IsOn());
    EXPECT_FALSE(list.Child(1).Require<Toggle>().IsOn());
    EXPECT_EQ(changes, 0) << "Building the rows tells nothing.";
    // Ticking Y rewrites the whole list in the order of the enumeration instead of adding Y at its
    // end.
    list.Child(1).Require<Toggle>().SetIsOn(true);
    EXPECT_THAT(*shared, testing::ElementsAre("X", "Y", "Z")) << "The owner's own list, rewritten.";
    EXPECT_EQ(changes, 1);
    // The enumeration changes under the rows: each row still stands for its own value, and a new one has none.
    flag->enumData->Replace({"W", "Z", "X"});
    // The third row was built for Z, but the third value is now X; going by position would remove
    // the wrong one. Y drops out as well, since the enumeration no longer has it.
    list.Child(2).Require<Toggle>().SetIsOn(false);  // the row of Z
    EXPECT_THAT(*shared, testing::ElementsAre("X"));

    WriteContent("data/Night.json", R"({"type": "BooleanVariable", "defaultValue": true})");
    Make(R"({"name": "Lamp"})");
    Make(R"({"name": "Sun"})");
    // Sun is in both sets. While the variable is true the normal set turns it on and the inverse
    // set, coming after, turns it off; when false the same order leaves it on.
    Make(R"({"name": "Sky", "components": [{"type": "BooleanActivatorBinding", "mValue": "data/Night",
        "normalSet": {"sceneObjectList": ["/Lamp", "/Sun"]}, "inverseSet": {"sceneObjectList": ["/Sun"]}}]})");
    EXPECT_TRUE(ObjectAt("/Lamp").IsActive());
    EXPECT_FALSE(ObjectAt("/Sun").IsActive()) << "The inverse set comes second.";
    LoadAsset<Morvane::DataType::BooleanVariable>("data/Night")->Set(false);
    EXPECT_FALSE(ObjectAt("/Lamp").IsActive());
    EXPECT_TRUE(ObjectAt("/Sun").IsActive());
}

TEST_F(Widgets, AGroupCheckTellsOnlyChangesOfAnyToggleBeingOn) {
    Make(R"({"name": "A", "components": [{"type": "Toggle"}]})");
    Make(R"({"name": "B", "components": [{"type": "Toggle"}]})");
    Make(R"({"name": "Check", "components": [{"type": "ToggleGroupCheck", "toggleList": ["/A", "/B"]}]})");
    std::vector<bool> heard;
    auto listening = At<ToggleGroupCheck>("/Check").onAnyTogglesOn.Subscribe([&](bool any) { heard.push_back(any); });
    // Going from none to one toggle on is told as true. B joining it and A leaving change nothing,
    // because one is still on; switching off B, the last, is told as false.
    At<Toggle>("/A").SetIsOn(true);
    At<Toggle>("/B").SetIsOn(true);
    At<Toggle>("/A").SetIsOn(false);
    At<Toggle>("/B").SetIsOn(false);
    EXPECT_THAT(heard, testing::ElementsAre(true, false));
}

}  // namespace
}  // namespace Testing
