// The catalogue of variables, and variables tied to the language, the scene and the parameters of terms.

#include "bindings/catalogue/binding_catalogue.h"
#include "engine/text/localisation.h"
#include "engine/ui/label.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane::Bindings;
using namespace Morvane::DataType;

class Catalogue : public EngineTest {
protected:
    // Call this before choosing a language or making objects that show terms. OAK is a term in its
    // own right so that a value put into FINISH can be translated too.
    void WriteTerms() {
        WriteContent("terms/Main.json", R"({"languages": [{"code": "en-US", "name": "English"},
            {"code": "fr", "name": "Français"}],
            "terms": {"FINISH": {"en-US": "Finish: {[NAME]}", "fr": "Finition : {[NAME]}"},
                      "OAK": {"en-US": "oak", "fr": "chêne"}}})");
    }
};

TEST_F(Catalogue, BuildsATreeOfPathsAndFiltersByExactClassAndPath) {
    WriteContent("data/Angle.json", R"({"type": "FloatVariable"})");
    WriteContent("data/Ambient.json", R"({"type": "FloatVariable"})");
    WriteContent("data/Mode.json", R"({"type": "StringVariable"})");
    // "Lighting" is both the path of an entry and the folder of two others, while "Lighting/Sun"
    // has no entry at all. The entries are also listed out of alphabetical order.
    WriteContent("data/Catalogue.json", R"({"type": "SerializableBindingData", "data": [
        {"path": "Lighting/Sun/Angle", "data": "data/Angle"}, {"path": "Lighting/Ambient", "data": "data/Ambient"},
        {"path": "Lighting", "data": "data/Mode"}]})");
    auto catalogue = LoadAsset<SerializableBindingData>("data/Catalogue");
    catalogue->RefreshTreeData();
    std::vector<std::tuple<std::string, std::string, int>> tree;
    for (const auto& node : catalogue->treeDatas) tree.emplace_back(node.name, node.path, node.depth);
    // Lighting appears once despite its two roles, Sun gets a node merely for lying on the way to
    // Angle, and Ambient comes before Sun although it is listed later. The root has an empty path
    // and shares depth 1 with the first real level.
    EXPECT_THAT(tree,
                testing::ElementsAre(std::tuple{"TOUT", "", 1}, std::tuple{"Lighting", "Lighting", 1},
                                     std::tuple{"Ambient", "Lighting/Ambient", 2}, std::tuple{"Sun", "Lighting/Sun", 2},
                                     std::tuple{"Angle", "Lighting/Sun/Angle", 3}));

    const TypeInfo* floats = &TypeOf<FloatVariable>();
    // Without the last argument the path also takes in what lies below it, which gives Angle and
    // Ambient. With it, the path must match entirely, and the one entry at exactly "Lighting" is a
    // string, not a float.
    EXPECT_EQ(catalogue->FilterBinding(floats, "Lighting").size(), 2u);
    EXPECT_EQ(catalogue->FilterBinding(floats, "Lighting", true).size(), 0u);
    EXPECT_EQ(catalogue->FilterBinding(&TypeOf<AMorvaneData>()).size(), 0u) << "Classes are compared exactly.";
    // The lookup goes by the asset's name, "Mode", and not by its path in the tree, which is
    // "Lighting".
    EXPECT_EQ(catalogue->GetData("Mode").Get(), LoadAsset<StringVariable>("data/Mode").Get());
    EXPECT_EQ(MorvaneBindingData::GetAppDataSubAssets(catalogue.Get(), "string").size(), 1u);
}

TEST_F(Catalogue, TheLanguageCodeFollowsAndSwitchesTheLanguage) {
    WriteTerms();
    // The language is chosen before the binding exists, so the variable takes its first value from
    // it: "en-US" is shortened to "en".
    ASSERT_TRUE(Service<Localisation>().SetLanguage("en-US"));
    WriteContent("data/Lang.json", R"({"type": "StringVariable"})");
    Make(R"({"name": "Lang", "components": [{"type": "LangCodeBinding", "codeVariable": "data/Lang"}]})");
    auto code = LoadAsset<StringVariable>("data/Lang");
    EXPECT_EQ(code->Value(), "en");
    code->Set("fr");
    EXPECT_EQ(Service<Localisation>().CurrentLanguage(), "fr");
    // The terms list no German, so the request leaves the language at the last one that worked.
    code->Set("de");
    EXPECT_EQ(Service<Localisation>().CurrentLanguage(), "fr");
}

TEST_F(Catalogue, TheSceneNameVariableTakesTheActiveSceneAndLoadsANewOne) {
    // The binding lives inside Lobby itself, so it goes away with that scene once another replaces
    // it.
    WriteContent("scenes/Lobby.json", R"({"objects": [{"name": "Desk", "components": [
        {"type": "SceneNameBinding", "sceneVariable": "data/Scene"}]}]})");
    WriteContent("scenes/Roof.json", R"({"objects": [{"name": "Garden"}]})");
    WriteContent("data/Scene.json", R"({"type": "StringVariable"})");
    ASSERT_TRUE(Service<Scenes>().Load("Lobby"));
    RunFrames(1);
    auto scene = LoadAsset<StringVariable>("data/Scene");
    EXPECT_EQ(scene->Value(), "Lobby");
    EXPECT_NE(Service<Scenes>().FindLoaded("Lobby"), nullptr) << "Taking the name loads nothing.";
    // A name other than the active scene's asks for a load. The frame that follows lets the switch
    // finish: Roof is then in and Lobby is out.
    scene->Set("Roof");
    RunFrames(1);
    EXPECT_NE(Service<Scenes>().FindLoaded("Roof"), nullptr);
    EXPECT_EQ(Service<Scenes>().FindLoaded("Lobby"), nullptr);
}

TEST_F(Catalogue, AnEnumerationValueFillsAParameterOfTheTermsOnItsObject) {
    WriteTerms();
    ASSERT_TRUE(Service<Localisation>().SetLanguage("en-US"));
    WriteContent("data/Finishes.json", R"({"type": "EnumVariable", "values": ["Oak", "Ash"]})");
    WriteContent("data/Finish.json", R"({"type": "StringVariable", "defaultValue": "Oak"})");
    // The value takes two steps to the label: "Oak" selects the item, whose text is the term OAK,
    // and its translation "oak" fills NAME in FINISH, giving "Finish: oak".
    Make(R"({"name": "Caption", "components": [{"type": "Label"}, {"type": "LabelParameters"},
        {"type": "TermLabel", "term": "FINISH"},
        {"type": "LocalizeParameterEnumBinding", "data": "data/Finishes", "bindedValue": "data/Finish",
         "paramKey": "NAME", "items": [{"enumKey": "Oak", "text": {"mData": "OAK", "mUseLocalization": true}}]}]})");
    auto& label = At<Label>("/Caption");
    EXPECT_EQ(label.Text(), "Finish: oak");
    // Both layers have to follow the language, the sentence and the word inside it. Refreshing
    // just the sentence would leave "Finition : oak".
    Service<Localisation>().SetLanguage("fr");
    EXPECT_EQ(label.Text(), "Finition : chêne");
    auto finish = LoadAsset<StringVariable>("data/Finish");
    finish->Set("Ash");
    EXPECT_EQ(label.Text(), "Finition : No Text") << "A value without an item, ignored.";
    finish->Set("Elm");
    EXPECT_EQ(label.Text(), "Finition : No Text") << "A value outside the enumeration.";
}

}  // namespace
}  // namespace Testing
