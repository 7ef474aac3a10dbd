/*
 * Each test writes its content as JSON, builds a customizer from a component description, changes
 * the chosen index and checks what follows. The result is read back as a rendered colour, as the
 * children of an object, as raised events or as counts of live objects. A customizer overwrites a
 * material that the wall shares, so the tests also check that the material gets its own colour
 * back. Lookups and loads run over several frames, so a test has to wait for init or for a refresh
 * to end before it looks. Load delays counted in frames force the overlaps between a slow load and
 * a later change.
 */
#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "../drawn_scene.h"
#include "engine/core/assets/catalog.h"
#include "engine/core/loop/workers.h"
#include "engine/core/runtime.h"
#include "scene/customizer/addressed_customizers.h"
#include "scene/customizer/asset_set_customizers.h"
#include "scene/customizer/customizer_list.h"
#include "scene/customizer/random_customizer.h"

using namespace Engine;
using namespace Morvane::Customizer;
using Morvane::DataType::IntVariable;
using Morvane::DataType::StringSet;

namespace {

/// A wall in front of the camera, in the shared material "materials/Wall", and finishes for it: plain colours that
/// the picture shows as they are.
class Customizers : public Testing::DrawnScene {
protected:
    // Writes all content before the scene objects are made, because their descriptions refer to it
    // by name. The base class has already started the window and render system by then, so the
    // objects made at the end are drawn from the first frame.
    Customizers() {
        WriteContent("materials/Wall.json",
                     R"({"type": "Material", "shader": "Unlit", "properties": {"_Color": "#808080"}})");
        // The order here is the index order in data/Finishes: Blue 0, Green 1, Red 2, White 3,
        // Black 4. Tests count on both the positions and the last index, 4.
        const std::vector<std::pair<std::string, std::string>> finishes{
            {"Blue", "#0000FF"}, {"Green", "#00FF00"}, {"Red", "#FF0000"}, {"White", "#FFFFFF"}, {"Black", "#000000"}};
        std::string items, catalog;
        for (const auto& [name, colour] : finishes) {
            // Doubled braces are literal braces to fmt, and only the lone {} is filled in. In the
            // raw strings without fmt the braces stay single.
            WriteContent(
                fmt::format("materials/{}.json", name),
                fmt::format(R"({{"type": "Material", "shader": "Unlit", "properties": {{"_Color": "{}"}}}})", colour));
            WriteContent(fmt::format("data/{}.json", name),
                         fmt::format(R"({{"type": "MorvaneCustomMaterialItem", "material": "materials/{}"}})", name));
            items += fmt::format(R"({}"data/{}")", items.empty() ? "" : ", ", name);
        }
        WriteContent("data/Finishes.json", R"({"type": "MorvaneCustomMaterialItemSet", "Items": [)" + items + "]}");
        // A set without an "Items" key stands for the empty list, which has no valid index at all.
        WriteContent("data/NoFinishes.json", R"({"type": "MorvaneCustomMaterialItemSet"})");
        WriteContent("data/Choice.json", R"({"type": "IntVariable"})");
        WriteContent("data/Labels.json", R"({"type": "StringSet"})");
        WriteContent("templates/Chair.json", R"({"name": "Chair"})");
        WriteContent("templates/Sofa.json", R"({"name": "Sofa"})");

        // Descriptions listed out of order: the customizer sorts them by path.
        WriteContent("items/red.json", R"({"path": "finishes/red", "name": {"en": "Red"}, "tint": [1, 0, 0]})");
        // The three finishes give their name as an object by language, as a plain string and not
        // at all. The broken one is valid JSON but an array, so it parses and is refused only for
        // its shape.
        WriteContent("items/blue.json", R"({"path": "finishes/blue", "name": "Blue"})");
        WriteContent("items/green.json", R"({"path": "finishes/green"})");
        WriteContent("items/broken.json", R"([1, 2])");
        WriteContent("items/chair.json", R"({"path": "furniture/chair"})");
        WriteContent("items/sofa.json", R"({"path": "furniture/sofa"})");
        // A description's "path" is itself an address in this catalog: items/red leads to
        // finishes/red, which leads to materials/Red. Load delays are matched against that last
        // name, the asset, and not against the address.
        WriteContent("catalog.json", R"({"entries": [
            {"address": "items/red", "asset": "items/red.json", "labels": ["wall", "finish"]},
            {"address": "items/blue", "asset": "items/blue.json", "labels": ["wall", "finish"]},
            {"address": "items/green", "asset": "items/green.json", "labels": ["wall", "finish"]},
            {"address": "items/broken", "asset": "items/broken.json", "labels": ["wall", "finish", "odd"]},
            {"address": "items/chair", "asset": "items/chair.json", "labels": ["seat"]},
            {"address": "items/sofa", "asset": "items/sofa.json", "labels": ["seat"]},
            {"address": "finishes/red", "asset": "materials/Red"},
            {"address": "finishes/blue", "asset": "materials/Blue"},
            {"address": "finishes/green", "asset": "materials/Green"},
            {"address": "finishes/wall", "asset": "materials/Wall"},
            {"address": "furniture/chair", "asset": "templates/Chair"},
            {"address": "furniture/sofa", "asset": "templates/Sofa"}]})");
        Make(
            R"({"name": "Camera", "position": [0, 0, -3], "components": [{"type": "Camera", "clear": "SolidColor"}]})");
        Make(R"({"name": "Wall", "rotation": [-90, 0, 0], "scale": [4, 1, 4], "components": [
            {"type": "MeshFilter", "mesh": "shapes/Plane"}, {"type": "MeshRenderer", "materials": ["materials/Wall"]}]})");
    }
    // The delay is set on the Catalog itself and not on this fixture, so without the reset it
    // would slow the loads of whichever test runs next.
    ~Customizers() override { Catalog::SetLoadDelay(nullptr); }

    Material& Wall() const { return *LoadAsset<Material>("materials/Wall"); }
    /// The colour in the middle of the picture, 0 to 255.
    Vec4 Seen() {
        // The frame lets a change made just before reach the picture. The block is centred in the
        // 96 by 64 screen: 40 + 16 + 40 = 96 and 24 + 16 + 24 = 64.
        RunFrames(1);
        return Mean(system->CaptureNow(), 40, 24, 16, 16);
    }
    static Vec4 Rgb(int r, int g, int b) { return Vec4(r, g, b, 255); }
    // Compares red, green and blue with a tolerance of 8 each and leaves alpha out. The tolerance
    // is far smaller than the gap between any two colours in use, so a wrong finish can't pass.
    void ExpectSeen(Vec4 wanted, const std::string& why) {
        const Vec4 seen = Seen();
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(seen[c], wanted[c], 8) << why << ", channel " << c;
    }

    // Puts the components on an object named "Place", the name under which the lists find their
    // controller as "/Place". The text may hold several components separated by commas; T picks
    // the one that is returned.
    template <class T>
    T& MakeCustomizer(const std::string& components) {
        return Make(R"({"name": "Place", "components": [)" + components + "]}").Require<T>();
    }
    template <class T>
    void WaitForInit(T& customizer) {
        ASSERT_TRUE(RunUntil([&] { return customizer.IsInit() && !customizer.IsRefreshRunning(); }));
    }
};

TEST_F(Customizers, TheIndexIsBroughtWithinTheItemsAndOnlyRealChangesAreRaised) {
    auto& customizer = MakeCustomizer<MorvaneCustomMaterialController>(
        R"({"type": "MorvaneCustomMaterialController", "mItemSet": "data/Finishes", "targetMaterial": "materials/Wall"})");
    std::vector<int> raised;
    // Declared after the vector it writes to, so it is destroyed first and its callback can't
    // reach a vector that is gone.
    const Subscription watch = customizer.onValueChanged.Subscribe([&](int v) { raised.push_back(v); });

    // One change with the index and the events expected from it. The steps share one customizer,
    // so each starts from the index the step before left behind, and reordering them changes the
    // expected values.
    struct Step {
        std::function<void()> act;
        int value;
        std::vector<int> raised;
    };
    // With five items, 7 is brought to 4 and raised as 4, the value after the limit. Setting 4
    // again raises nothing, and Next at 4 and Previous at 0 stay put instead of wrapping round. A
    // stored value that is a string or absent is refused, and the index stays at 3.
    const std::vector<Step> steps{
        {[&] { customizer.SetValue(7); }, 4, {4}},
        {[&] { customizer.SetValue(4); }, 4, {}},
        {[&] { customizer.Next(); }, 4, {}},
        {[&] { customizer.SetValue(-3); }, 0, {0}},
        {[&] { customizer.Previous(); }, 0, {}},
        {[&] { customizer.Next(); }, 1, {1}},
        {[&] { EXPECT_TRUE(customizer.Deserialize(Json{{"value", 3}})); }, 3, {3}},
        {[&] { EXPECT_FALSE(customizer.Deserialize(Json{{"value", "2"}})); }, 3, {}},
        {[&] { EXPECT_FALSE(customizer.Deserialize(Json::object())); }, 3, {}},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Cleared before each step, so that the comparison covers the events of that step alone.
        raised.clear();
        steps[i].act();
        EXPECT_EQ(customizer.Value(), steps[i].value) << "step " << i;
        EXPECT_EQ(raised, steps[i].raised) << "step " << i;
    }
    EXPECT_EQ(customizer.Serialize(), (Json{{"value", 3}}));
    EXPECT_EQ(customizer.DataKey(), "Place");

    // With a count of 0 the last index is -1, so 0 lies beyond it and reads -1. The -3 is raised
    // to 0 and not then lowered to -1: just one of the two limits is applied to a value.
    customizer.SetItemSet(LoadAsset<MorvaneCustomMaterialItemSet>("data/NoFinishes"));
    customizer.SetValue(0);
    EXPECT_EQ(customizer.Value(), -1) << "with no items every index of 0 or more reads -1";
    customizer.SetValue(-3);
    EXPECT_EQ(customizer.Value(), 0);
}

TEST_F(Customizers, AFinishShowsWhileEnabledAndTheWallGetsItsOwnBackWhenDisabled) {
    ExpectSeen(Rgb(128, 128, 128), "the wall before any customizer");
    auto& customizer = MakeCustomizer<MorvaneCustomMaterialController>(
        R"({"type": "MorvaneCustomMaterialController", "mItemSet": "data/Finishes", "targetMaterial": "materials/Wall",
            "mValue": "data/Choice"})");
    WaitForInit(customizer);
    ExpectSeen(Rgb(0, 0, 255), "item 0");

    // Writes to the variable and not to the customizer, so the red wall shows that the customizer
    // follows its shared choice. Index 2 is Red.
    LoadAsset<IntVariable>("data/Choice")->Set(2);
    ExpectSeen(Rgb(255, 0, 0), "an outside write to the shared choice");

    customizer.SetEnabled(false);
    ExpectSeen(Rgb(128, 128, 128), "restored on disable");
    // The write made while disabled stays in the variable. It must not show now, yet it decides
    // the finish, Green, when the customizer is enabled again.
    LoadAsset<IntVariable>("data/Choice")->Set(1);
    ExpectSeen(Rgb(128, 128, 128), "a disabled customizer does not listen");

    customizer.SetEnabled(true);
    RunFrames(1);
    ExpectSeen(Rgb(0, 255, 0), "the choice made meanwhile, on the next enable");
}

TEST_F(Customizers, TheSharedChoiceIsListenedToOnceAndOnlyWhileEnabled) {
    // Loaded and held before the first count is taken, so that the count differs only by what the
    // customizer subscribes, and so that the variable can still be written after the customizer is
    // destroyed.
    const Asset<IntVariable> choice = LoadAsset<IntVariable>("data/Choice");
    const int before = Subscription::LiveCount();
    auto& customizer = MakeCustomizer<MorvaneCustomMaterialController>(
        R"({"type": "MorvaneCustomMaterialController", "mItemSet": "data/Finishes", "targetMaterial": "materials/Wall",
            "mValue": "data/Choice"})");
    WaitForInit(customizer);
    const int enabled = Subscription::LiveCount();
    // Checks both ends of the cycle. A subscription left behind on disable would show in the first
    // count, and one added twice on enable would show in the second.
    for (int i = 0; i < 3; ++i) {
        customizer.SetEnabled(false);
        RunFrames(1);
        EXPECT_EQ(Subscription::LiveCount(), before);
        customizer.SetEnabled(true);
        RunFrames(1);
        EXPECT_EQ(Subscription::LiveCount(), enabled) << "enable " << i << " subscribes no second time";
    }
    Destroy(customizer.Owner());
    RunFrames(1);
    EXPECT_EQ(Subscription::LiveCount(), before);
    // Index 3 is White, so a listener that had survived would turn the grey wall white.
    choice->Set(3);
    RunFrames(1);
    ExpectSeen(Rgb(128, 128, 128), "a destroyed customizer changes nothing");
}

TEST_F(Customizers, TheSpawnerShowsOneInstanceOfTheChoiceAndNothingWhenDisabled) {
    WriteContent("data/ChairItem.json", R"({"type": "MorvaneCustomGoItem", "templateObject": "templates/Chair",
        "positionOffset": [1, 0, 0]})");
    WriteContent("data/SofaItem.json", R"({"type": "MorvaneCustomGoItem", "templateObject": "templates/Sofa"})");
    WriteContent("data/Seats.json",
                 R"({"type": "MorvaneCustomGoItemsSet", "Items": ["data/ChairItem", "data/SofaItem"]})");
    // The parent "." is the object that holds the component, so instances appear as children of
    // "Place" and can be counted there.
    auto& spawner = MakeCustomizer<MorvaneCustomSceneObjectSpawnerController>(
        R"({"type": "MorvaneCustomSceneObjectSpawnerController", "mItemSet": "data/Seats", "mParent": "."})");
    WaitForInit(spawner);
    RunFrames(1);
    SceneObject& place = spawner.Owner();
    ASSERT_EQ(place.ChildCount(), 1);
    EXPECT_EQ(place.Children()[0]->Name(), "Chair");
    EXPECT_EQ(place.Children()[0]->LocalPosition(), Vec3(1, 0, 0));

    // The count must be one again after a frame: the Chair has to go when the Sofa comes. Only the
    // Chair item has an offset, which is why its position alone is checked.
    spawner.SetValue(1);
    RunFrames(1);
    ASSERT_EQ(place.ChildCount(), 1);
    EXPECT_EQ(place.Children()[0]->Name(), "Sofa");
    // Disabling removes the instance but keeps the index, so enabling brings back the Sofa and not
    // item 0.
    spawner.SetEnabled(false);
    RunFrames(1);
    EXPECT_EQ(place.ChildCount(), 0);
    spawner.SetEnabled(true);
    RunFrames(1);
    ASSERT_EQ(place.ChildCount(), 1);
    EXPECT_EQ(place.Children()[0]->Name(), "Sofa");
}

TEST_F(Customizers, AddressedItemsAreSortedByPathAndASlowEarlierChoiceNeverOverwritesALaterOne) {
    // Only the red material is slow. Choosing red and then another finish makes the earlier load
    // end last, which is the order this test is about.
    Catalog::SetLoadDelay([](const std::string& asset) { return asset == "materials/Red" ? 20 : 0; });
    // The label "Wall" has to find entries labelled "wall", and the blank label must drop out. An
    // item has to carry all the labels asked for, so a blank that was kept would match nothing.
    auto& customizer = MakeCustomizer<AddressedMaterialCustomizerController>(
        R"({"type": "AddressedMaterialCustomizerController", "labels": ["Wall", " "], "labelSet": "data/Labels",
            "targetMaterial": "materials/Wall"})");
    WaitForInit(customizer);
    EXPECT_THAT(TakeWarnings(), testing::Contains(testing::HasSubstr("broken")));
    ASSERT_EQ(Await(customizer.Count()), 3) << "the description that is no object is left out";
    std::vector<std::string> paths;
    // The catalog lists red, blue, green, while the sorted paths give blue 0, green 1 and red 2.
    // The indices used below rest on this order.
    for (const auto& item : Await(customizer.GetAllItemsInfoAsync({}))) paths.push_back(Await(item->GetObjectNameAsync()));
    EXPECT_THAT(paths, testing::ElementsAre("finishes/blue", "finishes/green", "finishes/red"));
    ExpectSeen(Rgb(0, 0, 255), "item 0, blue");

    customizer.SetValue(2);  // red, whose load takes 20 frames
    // Three frames are fewer than the delay of 20, so red is still loading when green is chosen.
    RunFrames(3);
    customizer.SetValue(1);  // green, at once
    ASSERT_TRUE(RunUntil([&] { return !customizer.IsRefreshRunning(); }));
    ExpectSeen(Rgb(0, 255, 0), "the later choice");
    // A load of the same asset, started later, ends after the slow one.
    Await(Catalog::Load<Material>("finishes/red"));
    RunFrames(2);
    ExpectSeen(Rgb(0, 255, 0), "still the later choice once the slow load has finished");

    // Here the load is overtaken by a disable and not by another choice. Five of the 20 frames
    // have passed, so its result arrives when the wall already has its own colour back.
    customizer.SetValue(2);
    RunFrames(5);
    customizer.SetEnabled(false);
    Await(Catalog::Load<Material>("finishes/red"));
    RunFrames(2);
    ExpectSeen(Rgb(128, 128, 128), "a load that finishes after the disable leaves the restored wall alone");
    customizer.SetEnabled(true);
    // Waits for the refresh only. The list is still there, so the kept index 2 can be applied at
    // once and the wall turns red.
    ASSERT_TRUE(RunUntil([&] { return !customizer.IsRefreshRunning(); }));
    ExpectSeen(Rgb(255, 0, 0), "enabling again applies the choice without rebuilding the list");
}

TEST_F(Customizers, LeavingMidLoadLeavesNoInstanceBehind) {
    // Sorted by path, furniture/chair is item 0 and furniture/sofa is item 1, so the first choice
    // appears at once and the second takes 20 frames.
    Catalog::SetLoadDelay([](const std::string& asset) { return asset == "templates/Sofa" ? 20 : 0; });
    auto& customizer = MakeCustomizer<AddressedSceneObjectCustomizerController>(
        R"({"type": "AddressedSceneObjectCustomizerController", "labels": ["seat"], "mParent": "."})");
    WaitForInit(customizer);
    RunFrames(1);
    SceneObject& place = customizer.Owner();
    ASSERT_EQ(place.ChildCount(), 1);
    EXPECT_EQ(place.Children()[0]->Name(), "Chair");

    customizer.SetValue(1);
    RunFrames(5);
    // At this point the Chair belongs to the previous choice and the Sofa is not there yet.
    // Neither may remain: the late load must not create an instance under a disabled customizer.
    customizer.SetEnabled(false);
    Await(Catalog::Load<Template>("furniture/sofa"));
    RunFrames(2);
    EXPECT_EQ(place.ChildCount(), 0);
    customizer.SetEnabled(true);
    ASSERT_TRUE(RunUntil([&] { return !customizer.IsRefreshRunning(); }));
    RunFrames(1);
    ASSERT_EQ(place.ChildCount(), 1);
    EXPECT_EQ(place.Children()[0]->Name(), "Sofa");
}

TEST_F(Customizers, LabelChangesAreGatheredIntoOneListUpdate) {
    // "Wall" and "wall" differ only in case and must merge into one label. The labels from the
    // shared set are added after the customizer's own, which gives "wall", "finish".
    auto& customizer = MakeCustomizer<AddressedMaterialCustomizerController>(
        R"({"type": "AddressedMaterialCustomizerController", "labels": ["Wall", "wall"], "labelSet": "data/Labels",
            "targetMaterial": "materials/Wall"})");
    WaitForInit(customizer);
    int rebuilt = 0;
    const Subscription watch = customizer.onControllerChanged.Subscribe([&] { ++rebuilt; });
    const Asset<StringSet> labels = LoadAsset<StringSet>("data/Labels");
    // The changes fall at frames 0, 2 and 3, and the count is still 0 at frame 7, four quiet
    // frames after the last one. The six further frames after the rebuild would reveal a second
    // one. "odd" is added and taken back, so it must leave no trace in the merged labels.
    labels->Add("FINISH");
    RunFrames(2);
    labels->Add("odd");
    RunFrames(1);
    labels->Remove("odd");
    RunFrames(4);
    EXPECT_EQ(rebuilt, 0) << "still gathering";
    ASSERT_TRUE(RunUntil([&] { return rebuilt == 1; }));
    RunFrames(6);
    EXPECT_EQ(rebuilt, 1);
    EXPECT_THAT(customizer.MergeLabels(), testing::ElementsAre("wall", "finish"));

    // An empty result is a finished update: the event is raised, the customizer is ready and the
    // count is 0. Code that waits for readiness therefore doesn't hang on labels that match
    // nothing.
    labels->Add("nothing-has-this");
    ASSERT_TRUE(RunUntil([&] { return rebuilt == 2; }));
    EXPECT_THAT(TakeWarnings(), testing::Contains(testing::HasSubstr("results.Count == 0")));
    EXPECT_TRUE(customizer.IsReady());
    EXPECT_EQ(Await(customizer.Count()), 0);
    ExpectSeen(Rgb(128, 128, 128), "a list that matches nothing gives the wall its own back");
}

TEST_F(Customizers, AViewStillLoadingItsPreviewOutlivesTheItemsBeingBuiltAnew) {
    // The previews take a while; the labels change while the views wait for them.
    WriteContent("items/red.json", R"({"path": "finishes/red", "name": "Red", "preview": "finishes/blue", "tint": [1, 0, 0]})");
    // The preview of the red item is the address finishes/blue, which leads to materials/Blue. Its
    // 200 frames leave ample room for the list to be rebuilt while a view is still waiting.
    Catalog::SetLoadDelay([](const std::string& asset) { return asset == "materials/Blue" ? 200 : 0; });
    WriteContent("templates/ItemView.json", R"({"name": "ItemView",
        "components": [{"type": "GenericCustomizerCommandItemUI", "itemName": "./Name", "previewImage": "./Preview"}],
        "children": [{"name": "Name", "components": [{"type": "Label"}]}, {"name": "Preview", "components": [{"type": "Image"}]}]})");
    auto& customizer = MakeCustomizer<AddressedMaterialCustomizerController>(
        R"({"type": "AddressedMaterialCustomizerController", "labels": ["wall", "finish"], "labelSet": "data/Labels",
            "targetMaterial": "materials/Wall"})");
    WaitForInit(customizer);
    Make(R"({"name": "List", "components": [{"type": "GenericCustomizerCommandUI", "templateModel": "templates/ItemView",
        "parentTransform": ".", "mController": "/Place"}]})");
    // Item 2 is red, the one with the slow preview. A weak pointer observes it without keeping it
    // alive, so what is measured is whether the others still hold it.
    const std::weak_ptr<IMorvaneCustomItemInfo> first = Await(customizer.GetItemInfoAsync(2, {}));
    RunFrames(3);
    // When the new items are there, the old view still waits for its preview and must still hold its description.
    bool heldWhenRebuilt = false;
    // Checked inside the event because that is the moment when the new items replace the old ones.
    // A check made after the wait below could come too late, once the view had rightly let go.
    const Subscription rebuilt = customizer.onControllerChanged.Subscribe([&] { heldWhenRebuilt = !first.expired(); });
    // With "odd" added, only the broken description carries all three labels. It is left out for
    // its shape, so the count drops to 0 and the old items have no place in the new list.
    LoadAsset<StringSet>("data/Labels")->Add("odd");
    ASSERT_TRUE(RunUntil([&] { return customizer.IsReady() && Await(customizer.Count()) == 0; }));
    EXPECT_THAT(TakeWarnings(), testing::Contains(testing::HasSubstr("is no JSON object")));
    EXPECT_TRUE(heldWhenRebuilt);
    ASSERT_TRUE(RunUntil([&] { return first.expired(); })) << "let go once the old view is gone";
}

TEST_F(Customizers, ItemTextsAndTintsFallBackAsTheFormatSays) {
    struct Case {
        const char* json;
        std::string text;
    };
    // A plain string is taken for every language, and an object is read by the language asked for.
    // A missing language or a number gives the fallback, while JSON null, like a null pointer
    // below, gives an empty text and not the fallback.
    for (const Case& c : std::vector<Case>{{R"("Oak")", "Oak"},
                                           {R"({"en": "Oak", "xx": "Eik"})", "Oak"},
                                           {R"({"xx": "Eik"})", "No name"},
                                           {"12", "No name"},
                                           {"null", ""}}) {
        const Json text = Json::parse(c.json);
        EXPECT_EQ(AddressedCustomizerBase::GetText(&text, "No name", "en"), c.text) << c.json;
    }
    EXPECT_EQ(AddressedCustomizerBase::GetText(nullptr, "No name", "en"), "");

    struct TintCase {
        const char* json;
        Color tint;
    };
    // Three numbers are a colour with alpha 1, and the object form carries its own alpha. An array
    // of two is too short and counts as no tint, which is white, as when the key is absent.
    for (const TintCase& c :
         std::vector<TintCase>{{R"({"tint": [1, 0, 0]})", Color(1, 0, 0, 1)},
                               {R"({"tint": {"r": 0, "g": 1, "b": 0, "a": 0.5}})", Color(0, 1, 0, 0.5f)},
                               {R"({"tint": [1, 0]})", Color(1, 1, 1, 1)},
                               {R"({})", Color(1, 1, 1, 1)}}) {
        AddressedCustomizerBase::AdressedCustomAssetInfo item(Json::parse(c.json));
        EXPECT_EQ(Await(item.GetItemPreviewTintAsync()), c.tint) << c.json;
        EXPECT_EQ(Await(item.GetObjectNameAsync()), "No Object name");
        EXPECT_EQ(Await(item.GetItemPreviewAsync()), nullptr) << "no preview";
    }
}

TEST_F(Customizers, AThousandChangesLeaveMemoryFlat) {
    auto& finish = MakeCustomizer<AddressedMaterialCustomizerController>(
        R"({"type": "AddressedMaterialCustomizerController", "labels": ["wall"], "targetMaterial": "materials/Wall"})");
    WriteContent("data/ChairItem.json", R"({"type": "MorvaneCustomGoItem", "templateObject": "templates/Chair"})");
    WriteContent("data/SofaItem.json", R"({"type": "MorvaneCustomGoItem", "templateObject": "templates/Sofa"})");
    WriteContent("data/Seats.json",
                 R"({"type": "MorvaneCustomGoItemsSet", "Items": ["data/ChairItem", "data/SofaItem"]})");
    // Two customizers of different kinds share one parent. Each may replace or remove only its own
    // instance, which is why the final child count is 2 and not 1.
    auto& seats = Make(R"({"name": "Seats", "components": [{"type": "MorvaneCustomSceneObjectSpawnerController",
        "mItemSet": "data/Seats", "mParent": "."}, {"type": "AddressedSceneObjectCustomizerController",
        "labels": ["seat"], "mParent": "."}]})");
    auto& spawner = seats.Require<MorvaneCustomSceneObjectSpawnerController>();
    auto& furniture = seats.Require<AddressedSceneObjectCustomizerController>();
    WaitForInit(finish);
    WaitForInit(furniture);
    // Only one frame passes between changes, so a refresh may be overtaken by the next. The + 1
    // keeps the two furniture customizers on opposite indices: at i = 0 the spawner takes 0 and
    // the other takes 1.
    auto change = [&](int i) {
        finish.SetValue(i % 3);
        spawner.SetValue(i % 2);
        furniture.SetValue((i + 1) % 2);
        RunFrames(1);
    };
    // Settled once no customizer refreshes and no load is still on its way, however slow the workers.
    const auto settle = [&] {
        ASSERT_TRUE(RunUntil([&] {
            return !finish.IsRefreshRunning() && !spawner.IsRefreshRunning() && !furniture.IsRefreshRunning() &&
                   !Engine::PendingWork::Any();
        }));
        RunFrames(2);
    };
    // The first ten changes reach every index used, so loads made once and kept are already in the
    // first count. Both runs also end on the same choices: 9 and 999 each give 0 for the finish, 1
    // for the spawner and 0 for the furniture, so the counts compare like with like.
    for (int i = 0; i < 10; ++i) change(i);
    settle();
    const LiveCounts before = runtime->Counts();
    for (int i = 0; i < 1000; ++i) change(i);
    settle();
    const LiveCounts after = runtime->Counts();
    EXPECT_EQ(after.objects, before.objects);
    EXPECT_EQ(after.components, before.components);
    EXPECT_EQ(after.assets, before.assets);
    EXPECT_EQ(after.subscriptions, before.subscriptions);
    EXPECT_EQ(after.routines, before.routines);
    EXPECT_EQ(seats.ChildCount(), 2) << "one instance from each furniture customizer";
}

}  // namespace

namespace {

TEST_F(Customizers, TheRandomChooserPicksAmongTheItemsOfItsNeighbour) {
    auto& place = Make(R"({"name": "Place", "components": [{"type": "MorvaneCustomMaterialController",
        "mItemSet": "data/Finishes", "targetMaterial": "materials/Wall"},
        {"type": "RandomCustomizerController", "processAtEnable": true}]})");
    auto& chooser = place.Require<RandomCustomizerController>();
    std::set<int> seen;
    // Each enable makes a new pick because of processAtEnable. If the five items are equally
    // likely, twenty equal picks have a chance of 1 in 5 to the 19th, so asking for two different
    // values is a dependable check.
    for (int i = 0; i < 20; ++i) {
        chooser.SetEnabled(false);
        chooser.SetEnabled(true);
        RunFrames(1);
        seen.insert(chooser.Value());
    }
    EXPECT_GT(seen.size(), 1u);
    // The set is sorted, so its first and last elements are the least and greatest picks, and two
    // checks cover the whole range of 0 to 4.
    EXPECT_GE(*seen.begin(), 0);
    EXPECT_LE(*seen.rbegin(), 4);
    EXPECT_EQ(chooser.Serialize(), (Json{{"value", chooser.Value()}}));

    // With no customizer beside it there is nothing to pick from. The value is then -1, which is
    // stored as null, and reading that null back is refused.
    auto& alone = Make(R"({"name": "Alone", "components": [{"type": "RandomCustomizerController"}]})")
                      .Require<RandomCustomizerController>();
    Await(alone.Process());
    EXPECT_EQ(alone.Value(), -1);
    EXPECT_EQ(alone.Serialize(), (Json{{"value", nullptr}}));
    EXPECT_FALSE(alone.Deserialize(Json{{"value", nullptr}}));
}

}  // namespace

namespace {

TEST_F(Customizers, TheListShowsOneViewPerItemAndAClickChoosesIt) {
    WriteContent("templates/ItemView.json", R"({"name": "ItemView", "components": [{"type": "Toggle"},
        {"type": "GenericCustomizerCommandItemUI", "selectionState": "."}]})");
    MakeCustomizer<MorvaneCustomMaterialController>(
        R"({"type": "MorvaneCustomMaterialController", "mItemSet": "data/Finishes", "targetMaterial": "materials/Wall"})");
    auto& customizer = At<MorvaneCustomMaterialController>("/Place");
    Make(
        R"({"name": "List", "components": [{"type": "GenericCustomizerCommandUI", "templateModel": "templates/ItemView",
        "parentTransform": ".", "mController": "/Place"}]})");
    auto& list = At<GenericCustomizerCommandUI>("/List");
    RunFrames(2);
    // Reads the toggles themselves and not the customizer's index, so it shows whether the
    // selection reached the views.
    const auto states = [&] {
        std::vector<bool> on;
        for (const auto& view : list.Views()) on.push_back(view->Owner().Require<Toggle>().IsOn());
        return on;
    };
    ASSERT_EQ(list.Views().size(), 5u);
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false, false, false}));

    PointerEventData click;
    // Views stand in item order, so the third one is Red. The click has to go through the
    // customizer, which then moves the mark from view 0 to view 2.
    list.Views()[2]->OnPointerClick(click);
    RunFrames(1);
    EXPECT_EQ(customizer.Value(), 2);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, true, false, false}));
    ExpectSeen(Rgb(255, 0, 0), "the clicked finish");
    list.Views()[2]->OnPointerClick(click);
    RunFrames(1);
    EXPECT_EQ(customizer.Value(), 2) << "a click on the chosen item changes nothing";

    // No frame runs between the two calls, so the old views are replaced without an idle frame to
    // clear them. Ten children would mean that the old five had stayed.
    list.SetEnabled(false);
    list.SetEnabled(true);
    RunFrames(2);
    EXPECT_EQ(list.Views().size(), 5u);
    EXPECT_EQ(ObjectAt("/List").ChildCount(), 5) << "the old views are gone";
}

}  // namespace
