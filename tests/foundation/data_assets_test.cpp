/*
 * Exercises the shared data assets: variables, sets, enumerations, events, dictionaries, styles
 * and themes, with the components that listen to them or save them. Tests build assets in code or
 * write JSON content first and then load it by path, and loading one path twice yields the same
 * asset, which is how a test sees what a component did. Much of the checking is about
 * notifications: a counter is attached to a change event, and its total tells which calls raise
 * and which stay quiet.
 */
#include <nlohmann/json.hpp>

#include "engine/text/culture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "foundation/data/events.h"
#include "foundation/data/sets.h"
#include "foundation/data/snapshots.h"
#include "foundation/data/styles.h"
#include "support/engine_test.h"

namespace Morvane::DataType {
namespace {

using Engine::Json;
using testing::ElementsAre;
using testing::IsEmpty;

class DataAssets : public Testing::EngineTest {
protected:
    // Makes a variable in memory with its default set inside the setup callback. Until something
    // calls Set, Value() gives that default; left out, it is the type's zero, such as Clear for a
    // colour.
    template <class V>
    Engine::Asset<V> Variable(std::string name, typename V::ValueType defaultValue = ZeroOf<typename V::ValueType>()) {
        return Engine::MakeAsset<V>(std::move(name), [&](V& variable) { variable.defaultValue = defaultValue; });
    }

    // Returns a live count of how often the event was raised. The reference points at the shared
    // integer and not into the vector, so it stays valid when later calls make the vector grow.
    // The fixture keeps the subscription, so counting goes on to the end of the test.
    template <class E>
    int& Count(E& event) {
        auto counter = std::make_shared<int>(0);
        subscriptions.push_back(event.Subscribe([counter] { ++*counter; }));
        counters.push_back(counter);
        return *counter;
    }

    std::vector<Engine::Subscription> subscriptions;
    std::vector<std::shared_ptr<int>> counters;
};

TEST_F(DataAssets, SetsRaiseOncePerChangingCall) {
    const auto set = Engine::MakeAsset<StringSet>("Selected");
    int& changes = Count(set->onChanged);
    // The repeated "a" is dropped, and the two real additions are announced together, once.
    set->Add(std::vector<std::string>{"a", "b", "a"});
    EXPECT_THAT(set->Items, ElementsAre("a", "b"));
    EXPECT_EQ(changes, 1);

    set->Add("a");
    set->Remove("absent");
    // Removing an absent item and adding present ones both come to nothing, so the combined call
    // is silent too.
    set->RemoveAndAdd({"x"}, {"a", "b"});
    EXPECT_FALSE(set->AddFunction({}));
    EXPECT_EQ(changes, 1) << "Nothing changed, so nothing was raised.";

    set->AddAndremove({"c"}, {"a"});
    EXPECT_THAT(set->Items, ElementsAre("b", "c"));
    // Emptying the set changes it, yet the total rises by just one over this call and the one
    // before: passing false as the second argument holds the event back.
    EXPECT_TRUE(set->RemoveFunction({"b", "c"}, false));
    EXPECT_EQ(changes, 2);
    EXPECT_THROW((*set)[0], std::out_of_range);
}

TEST_F(DataAssets, SetsOfObjectsCompareThemByIdentity) {
    Engine::SceneObject& a = Engine::SceneObject::Create("Same");
    Engine::SceneObject& b = Engine::SceneObject::Create("Same");
    const auto set = Engine::MakeAsset<SceneObjectSet>("Lights");
    // Both objects are called "Same", so comparing by name would leave one entry. Comparing the
    // objects leaves two, and the second mention of a is dropped.
    set->Add(std::vector<Engine::Handle<Engine::SceneObject>>{&a, &b, &a});
    EXPECT_EQ(set->Count(), 2);
    EXPECT_TRUE(set->Contains(&b));
}

TEST_F(DataAssets, EnumerationsMatchTextsAsTheyAreAskedTo) {
    // The raw string holds a JSON escape, so the stored value is plans\First with a single
    // backslash. The path cases below rely on that.
    WriteContent("data/Floors.json", R"({"type": "EnumVariable", "values": ["Ground", "plans\\First", "Roof"]})");
    const auto floors = Engine::LoadAsset<EnumVariable>("data/Floors");
    struct Case {
        const char* text;
        bool caseSensitive;
        bool asPath;
        bool valid;
    };
    for (const auto [text, caseSensitive, asPath, valid] : {
             Case{"Ground", true, false, true},
             Case{"GROUND", true, false, false},
             Case{"GROUND", false, false, true},
             Case{"plans/First", true, false, false},
             Case{"plans/First", true, true, true},
             Case{"PLANS/first", false, true, true},
             Case{"Cellar", false, true, false},
         }) {
        EXPECT_EQ(floors->IsValide(text, caseSensitive, asPath), valid) << text;
    }
    EXPECT_EQ(floors->GetIndex("roof", false), 2);
    // Without the second argument the search is case-sensitive, and a miss gives -1.
    EXPECT_EQ(floors->GetIndex("roof"), -1);

    int& changes = Count(floors->onChanged);
    // Set compares before it writes, so storing the text already there is silent. SetValue and
    // Remove below do not compare: each raises once, which makes the 2.
    floors->Set(0, "Ground");
    EXPECT_EQ(changes, 0);
    floors->SetValue(0, "Ground");
    floors->Remove("absent");
    EXPECT_EQ(changes, 2) << "An enumeration raises on every call that may change it.";
    EXPECT_THROW(floors->Set(3, "x"), std::out_of_range);
}

TEST_F(DataAssets, AFlagSharesItsChosenListWithItsOwner) {
    EnumFlag flag;
    const auto owned = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"Meeting"});
    flag.selected = owned;
    // Here the default is to ignore case, the opposite of GetIndex on the enumeration; passing
    // true makes the match exact.
    EXPECT_TRUE(flag.IsSelected("meeting"));
    EXPECT_FALSE(flag.IsSelected("meeting", true));
    // The flag holds the same list by shared pointer, so an entry added by the owner is visible
    // without assigning the list again.
    owned->push_back("Office");
    EXPECT_TRUE(flag.IsSelected("Office"));

    WriteContent("data/Rooms.json", R"({"type": "EnumVariable", "values": ["Office", "Meeting"]})");
    // In JSON the enumeration is given by its content path, so the file above has to be written
    // before the flag is read.
    const auto read =
        Engine::ValueReader::Parse(R"({"enumData": "data/Rooms", "selected": ["Office"]})", "a test").As<EnumFlag>();
    EXPECT_EQ(read.enumData->Count(), 2);
    EXPECT_TRUE(read.IsSelected("office"));
}

TEST_F(DataAssets, EventsCallTheLastRegisteredFirst) {
    const auto event = Engine::MakeAsset<Events::MorvaneEvent>("Opened");
    std::vector<std::string> heard;
    Events::MorvaneEventDelegate a, b, c;
    a = Events::MakeListener([&] { heard.push_back("a"); });
    // The lambda captures b by reference because b is still empty while the listener is being
    // made. By the time it runs, b holds the listener itself and can be used to unregister it.
    b = Events::MakeListener([&] {
        heard.push_back("b");
        event->UnregisterListener(b);
        event->RegisterListener(Events::MakeListener([&] { heard.push_back("late"); }));
    });
    c = Events::MakeListener([&] { heard.push_back("c"); });
    // The second a is ignored as a duplicate, so the order is a, b, c and raising walks it
    // backwards.
    for (const auto& listener : {a, b, c, a}) event->RegisterListener(listener);
    event->Raise();
    // Changing the list in the middle of a raise must not disturb that raise: a is still called
    // after b has removed itself, and "late" waits for the next one.
    EXPECT_THAT(heard, ElementsAre("c", "b", "a"));
    heard.clear();
    event->Raise();
    EXPECT_THAT(heard, ElementsAre("late", "c", "a"));
}

TEST_F(DataAssets, AListenerRelaysADataEventAndCanDebounceIt) {
    WriteContent("data/Ring.json", R"({"type": "MorvaneDataEvent"})");
    WriteContent("data/Rings.json", R"({"type": "IntVariable"})");
    // Both listeners sit on one object and add to the same number, by 1 and by 100, so the digits
    // of the total tell how often each has answered.
    Make(R"({"name": "Bell", "components": [
        {"type": "MorvaneEventListener", "dataEvent": "data/Ring", "Response": {"target": "data/Rings", "call": "Add", "with": 1}},
        {"type": "MorvaneEventListener", "dataEvent": "data/Ring", "debounceDelay": true,
         "Response": {"target": "data/Rings", "call": "Add", "with": 100}}]})");
    const auto ring = Engine::LoadAsset<MorvaneDataEvent>("data/Ring");
    const auto rings = Engine::LoadAsset<IntVariable>("data/Rings");
    for (int i = 0; i < 3; ++i) ring->Raise();
    // The plain listener answers inside Raise, giving 3. The debounced one waits for frames to run
    // and then folds the three raises into one answer, giving 103.
    EXPECT_EQ(rings->Value(), 3);
    RunFrames();
    EXPECT_EQ(rings->Value(), 103);
    RunFrames();
    EXPECT_EQ(rings->Value(), 103);

    ObjectAt("Bell").SetActive(false);
    ring->Raise();
    RunFrames();
    EXPECT_EQ(rings->Value(), 103) << "A disabled listener hears nothing.";
}

TEST_F(DataAssets, DataSetsCaptureAndRestoreTheirMembers) {
    // Numbers are written as text in the current culture, so it is pinned here to get "12.5" with
    // a point.
    const Engine::CultureOverride english("en-US");
    const auto price = Variable<FloatVariable>("Price", 12.5f);
    const auto finish = Variable<StringVariable>("Finish", "Oak");
    const auto set = Engine::MakeAsset<SerializableDataSet>(
        "Choices", [&](SerializableDataSet& made) { made.data = {price, finish}; });
    EXPECT_EQ(set->Serialize().dump(), R"({"Price":{"name":"Price","type":"FloatVariable","value":"12.5"},)"
                                       R"("Finish":{"name":"Finish","type":"StringVariable","value":"Oak"}})");
    // An index past the two members is reported by an empty result or false, not by an exception.
    EXPECT_FALSE(set->Serialize(5));
    EXPECT_FALSE(set->Deserialize(5, Json::object()));
    EXPECT_EQ((*set->Serialize("Finish"))["value"], "Oak");

    int& priceChanges = Count(price->onChanged);
    int& finishChanges = Count(finish->onChanged);
    EXPECT_TRUE(set->Deserialize(Json::parse(R"({"Price": {"name": "Price", "type": "FloatVariable", "value": "12.5"},
                                                "Finish": {"name": "Finish", "type": "StringVariable", "value": "Ash"}})")));
    EXPECT_EQ(finish->Value(), "Ash");
    EXPECT_EQ(priceChanges, 0) << "A value that stays the same raises nothing.";
    EXPECT_EQ(finishChanges, 1);
    EXPECT_TRUE(set->Deserialize(Json::parse(R"({"Other": 1})"))) << "Missing keys do not count.";
    // The price cannot read "x", which makes the whole call false, but the finish after it still
    // becomes "Elm". A false result therefore does not mean that nothing changed.
    EXPECT_FALSE(set->Deserialize(Json::parse(R"({"Price": {"name": "Price", "type": "FloatVariable", "value": "x"},
                                                 "Finish": {"name": "Finish", "type": "StringVariable", "value": "Elm"}})")));
    EXPECT_EQ(finish->Value(), "Elm") << "Every item is tried, also after a failure.";

    set->ResetData();
    EXPECT_EQ(finish->Value(), "Oak");
    // No read above gave the price a value other than its default 12.5, so this raise comes
    // without a visible change.
    EXPECT_EQ(priceChanges, 1);
}

// Push and Pop work as a queue: the first snapshot taken is the first given back. Slots are a
// separate store with names, where RestoreSlot stores the current values and SaveToSlot puts the
// stored ones back.
TEST_F(DataAssets, ASaveComponentKeepsAHistoryAndSlots) {
    WriteContent("data/Level.json", R"({"type": "IntVariable", "defaultValue": 1})");
    WriteContent("data/Choices.json", R"({"type": "SerializableDataSet", "data": ["data/Level"]})");
    auto& saver =
        Make(R"({"name": "Saver", "components": [{"type": "SerializedDataSetSaveBehaviour", "data": "data/Choices"}]})")
            .Require<SerializedDataSetSaveBehaviour>();
    const auto level = Engine::LoadAsset<IntVariable>("data/Level");

    saver.Push();
    level->Set(2);
    saver.Push();
    level->Set(3);
    saver.Pop();
    EXPECT_EQ(level->Value(), 1) << "Pop takes the oldest snapshot.";
    saver.Pop();
    EXPECT_EQ(level->Value(), 2);
    // With the queue empty, Pop leaves the level at 2 and logs no warning, as the full list of
    // warnings further down shows.
    saver.Pop();
    EXPECT_EQ(level->Value(), 2);

    // Stores 2 under "A"; the second call stores 5 over it. The level then moves to 6 so that the
    // return to 5 can be seen.
    saver.RestoreSlot("A");
    level->Set(5);
    saver.RestoreSlot("A");
    level->Set(6);
    saver.SaveToSlot("A");
    EXPECT_EQ(level->Value(), 5) << "SaveToSlot restores, and the second store replaced the first.";
    saver.SaveToSlot("B");
    // The first clear succeeds, so putting a slot back does not use it up. The second finds
    // nothing and warns, as does the unknown slot "B".
    saver.ClearSlot("A");
    saver.ClearSlot("A");
    EXPECT_THAT(TakeWarnings(), ElementsAre("Slot does not exits : B", "Slot does not exits : A"));
    Engine::CallByName(saver, "RestoreSlot", Engine::ValueReader::Parse(R"("C")", "a test"));
    EXPECT_TRUE(saver.mSlot.contains("C")) << "Designer events reach the operations by name.";
}

TEST_F(DataAssets, DictionariesRaiseOnEveryStructuralChange) {
    const Engine::CultureOverride english("en-US");
    const auto costs = Engine::MakeAsset<StringFloatDictionaryVariable>("Costs");
    int& changes = Count(costs->onChanged);
    costs->Set("a", 1.5f);
    // Unlike a plain variable, a dictionary raises even when the key already holds the same value.
    // Removing an absent key is silent, hence 2 and not 3.
    costs->Set("a", 1.5f);
    costs->RemoveKey("absent");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(costs->Serialize().dump(),
              R"({"name":"Costs","type":"StringFloatDictionaryVariable","values":{"a":"1.5"}})");

    // "a" can be read and "b" cannot. The result is false, but "a" becomes 2.5, "b" is not added,
    // and there is one raise for the whole call.
    EXPECT_FALSE(costs->Deserialize(Json::parse(
        R"({"name": "Costs", "type": "StringFloatDictionaryVariable", "values": {"a": "2.5", "b": "x"}})")));
    EXPECT_EQ(costs->Entries().size(), 1u);
    EXPECT_EQ((*costs)["a"], 2.5f);
    EXPECT_EQ(changes, 3) << "A restore raises whatever it gave.";
    // The type in the JSON must match the asset's own, even when there are no values to read.
    EXPECT_FALSE(costs->Deserialize(Json::parse(R"({"name": "Costs", "type": "FloatVariable", "values": {}})")));
    // Indexing an absent key throws and does not insert an entry, as a std::map would.
    EXPECT_THROW((*costs)["b"], std::out_of_range);
}

TEST_F(DataAssets, ResetSetsResetEachOfTheirAssets) {
    const auto a = Variable<IntVariable>("A", 1);
    const auto b = Variable<IntVariable>("B", 2);
    a->Set(10);
    b->Set(20);
    const auto reset = Engine::MakeAsset<ResetDataSet>("Reset", [&](ResetDataSet& made) { made.data = {a, b}; });
    Engine::CallByName(*reset, "ResetToDefault");
    // The sum drops from 10 + 20 to 1 + 2, which needs both resets.
    EXPECT_EQ(a->Value() + b->Value(), 3);
}

TEST_F(DataAssets, TextStylesCompareByEveryFieldAndRoundTrip) {
    auto style = std::make_shared<TextSettingsDataItem>();
    style->size = 20;
    const auto settings = Variable<TextSettingsData>("Heading", style);
    int& changes = Count(settings->onChanged);

    // A different object with equal fields counts as no change, so the variable goes on holding
    // the old record. That is why editing this copy next and setting it again is seen as a change.
    auto same = std::make_shared<TextSettingsDataItem>(*style);
    settings->Set(same);
    EXPECT_EQ(changes, 0);
    same->style = TextSettingsDataItem::FontStyle::Bold;
    settings->Set(same);
    EXPECT_EQ(changes, 1);

    // The variable now holds the previous record itself. Editing that one in place would compare
    // it with itself and raise nothing, so a fresh copy is changed instead.
    auto right = std::make_shared<TextSettingsDataItem>(*same);
    right->alignment = TextSettingsDataItem::TextAlignment::Right;
    settings->Set(right);
    const auto written = Engine::Json::parse(settings->ConvertToString());
    EXPECT_EQ(written["style"], 1) << "enumerations as their numbers";
    EXPECT_EQ(written["alignment"], 2);
    ASSERT_TRUE(settings->ConvertFromString(settings->ConvertToString()));
    // The second raise came from setting the right-aligned record. Reading the variable's own text
    // back gives equal fields and adds none.
    EXPECT_EQ(changes, 2);
    ASSERT_TRUE(settings->ConvertFromString(R"({"size": 20, "style": "Italic", "alignment": "Right"})"));
    EXPECT_EQ(settings->Value()->style, TextSettingsDataItem::FontStyle::Italic) << "names are read too";
    // A field of the wrong kind and a text that is no JSON are both answered with false.
    EXPECT_FALSE(settings->ConvertFromString(R"({"size": "big"})"));
    EXPECT_FALSE(settings->ConvertFromString("not json"));
}

TEST_F(DataAssets, LayoutSettingsRoundTripAndBlend) {
    auto item = std::make_shared<UiLayoutElementDataItem>();
    item->m_PreferredWidth = 120;
    const auto layout = Variable<uiLayoutElementData>("Card", item);
    const auto copy = Variable<uiLayoutElementData>("Copy");
    ASSERT_TRUE(copy->ConvertFromString(layout->ConvertToString()));
    EXPECT_EQ(*copy->Value(), *item);

    UiLayoutElementDataItem to;
    to.m_IgnoreLayout = true;
    to.m_PreferredWidth = 220;
    // Numbers blend, 120 + 0.5 * (220 - 120) = 170, while a flag cannot and takes the target's
    // value from one half onwards.
    const auto half = UiLayoutElementDataItem::Lerp(*item, to, 0.5f);
    EXPECT_TRUE(half.m_IgnoreLayout);
    EXPECT_EQ(half.m_PreferredWidth, 170);
    // The blend factor is clamped, so 2 gives exactly the target rather than a width of 320.
    EXPECT_EQ(UiLayoutElementDataItem::Lerp(*item, to, 2), to);
}

TEST_F(DataAssets, StylesAreAppliedToLabelsAndLayoutElements) {
    auto& label =
        Make(R"({"name": "Title", "components": [{"type": "Label", "fontSize": 11}]})").Require<Engine::Label>();
    auto keep = std::make_shared<TextSettingsDataItem>();
    const auto untouched = Variable<TextSettingsData>("Keep", keep);
    untouched->ApplyLayout(&label);
    // A missing label is accepted and ignored.
    untouched->ApplyLayout(nullptr);
    EXPECT_EQ(label.fontSize, 11) << "A size of -1 and no font leave the label as it is.";
    EXPECT_FALSE(label.font);
    keep->size = 20;
    untouched->ApplyLayout(&label);
    EXPECT_EQ(label.fontSize, 20) << "The value is the default record itself, so editing it shows.";

    auto& element = Make(R"({"name": "Card", "components": [{"type": "LayoutElement", "minWidth": 5}]})")
                        .Require<Engine::LayoutElement>();
    const UiLayoutElementDataItem read(element);
    EXPECT_EQ(read.m_MinWidth, 5);
    auto narrow = std::make_shared<UiLayoutElementDataItem>();
    narrow->m_PreferredWidth = 100;
    auto wide = std::make_shared<UiLayoutElementDataItem>(*narrow);
    wide->m_PreferredWidth = 300;
    wide->m_IgnoreLayout = true;
    const auto from = Variable<uiLayoutElementData>("Narrow", narrow);
    const auto to = Variable<uiLayoutElementData>("Wide", wide);
    from->ApplyLayout(&element);
    // Applying a layout writes its unset fields too: the -1 replaces the component's 5. This
    // differs from text styles, where a size of -1 keeps what the label has.
    EXPECT_EQ(element.minWidth, -1);
    EXPECT_EQ(element.preferredWidth, 100);
    uiLayoutElementData::LerpLayout(element, *from, *to, 0.25f);
    // 100 + 0.25 * (300 - 100) = 150, and at a quarter the flag still follows the first layout. At
    // one half it switches.
    EXPECT_EQ(element.preferredWidth, 150);
    EXPECT_FALSE(element.ignoreLayout);
    uiLayoutElementData::LerpLayout(element, *from, *to, 0.5f);
    EXPECT_TRUE(element.ignoreLayout);
}

TEST_F(DataAssets, ColourVariablesTakeTheColourOfAGraphic) {
    WriteContent("data/Accent.json", R"({"type": "ColorVariable"})");
    auto& logo = Make(R"({"name": "Logo", "components": [{"type": "Image", "color": "#336699"}]})");
    const auto accent = Engine::LoadAsset<ColorVariable>("data/Accent");
    accent->SetColor(logo.Require<Engine::Image>());
    // The colour was given without transparency; the text form adds the full FF.
    EXPECT_EQ(accent->ConvertToString(), "#336699FF");
    // Moves the variable away from the logo's colour, so that the call by name has something to
    // put back.
    accent->Set(Engine::Colors::Red);
    Engine::CallByName(*accent, "SetColorFromGraphics", Engine::ValueReader::Parse(R"("/Logo")", "a test").From(&logo));
    EXPECT_EQ(accent->ConvertToString(), "#336699FF") << "Designer events reach it with the graphic.";
}

TEST_F(DataAssets, AThemePushesItsColoursIntoVariablesAndTakesThemBack) {
    const auto accent = Variable<ColorVariable>("Accent", Engine::Colors::Red);
    const auto other = Variable<ColorVariable>("Other");
    int& changes = Count(accent->onChanged);
    // One entry drives two variables and the other drives none, to cover both directions of
    // copying.
    const auto theme = Engine::MakeAsset<ThemeColorVariable>("Theme", [&](ThemeColorVariable& made) {
        made.themeColors = {{"Accent", ColorReference(Engine::Colors::Red), {accent, other}},
                            {"Unused", ColorReference(Engine::Colors::Blue), {}}};
    });
    theme->Apply();
    EXPECT_EQ(changes, 0) << "The variable held the theme colour already.";
    EXPECT_EQ(other->Value(), Engine::Colors::Red);
    EXPECT_EQ(other->defaultValue, Engine::Colors::Clear) << "Playing, the defaults stay.";

    accent->Set(Engine::Colors::Green);
    // Copies back from variables to theme. The two variables now disagree, Green and Red, and the
    // entry takes the colour of the one listed first. An entry without variables keeps its own.
    theme->SetColors();
    EXPECT_EQ(theme->themeColors[0].color.Value(), Engine::Colors::Green);
    EXPECT_EQ(theme->themeColors[1].color.Value(), Engine::Colors::Blue);

    // Leaves play mode just for this call, because the same push then also writes the defaults.
    // Play mode is switched back on straight after.
    SetPlaying(false);
    theme->ApplyColors();
    SetPlaying(true);
    EXPECT_EQ(other->defaultValue, Engine::Colors::Green) << "While editing, the defaults follow.";
}

}  // namespace
}  // namespace Morvane::DataType
