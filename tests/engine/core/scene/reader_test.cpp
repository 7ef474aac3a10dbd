/*
 * Writes scenes, templates and data assets as JSON, reads them through the engine and checks the
 * objects, references, events and errors that result. WriteContent puts a file in place,
 * LoadScene, Load, Instantiate or Make turns a description into objects, and ObjectAt and At look
 * them up by path. WriteObject goes the other way, so some tests compare what is written with what
 * was read. The two suite names are aliases of one fixture and differ only in how the tests are
 * grouped.
 */
#include <nlohmann/json.hpp>

#include "engine/core/json.h"
#include "scene_test.h"

namespace Testing {
namespace {

using namespace Engine;
using testing::ElementsAre;
using testing::HasSubstr;

using SceneFiles = SceneTest;

TEST_F(SceneFiles, ReferencesOfEveryFormLeadToTheirTargets) {
    WriteContent("templates/door.json", R"({"name": "Door", "components": [{"type": "Probe"}]})");
    // Hall refers to Yard and Gate, which come later in the array, so references can be followed
    // only once all objects exist. "#gate" goes by id, "." is the object itself, ".." its parent,
    // and ":Probe" picks a component. "templates/door" has no leading mark and leads to an asset,
    // not to the child named Door.
    LoadScene(R"([
        {"name": "Hall", "id": "hall", "components": [
            {"type": "Probe", "target": "./Door", "partner": "/Yard:Probe", "targets": [".", "#gate", "./Door/..", "templates/door"]}],
         "children": [{"name": "Door", "components": [{"type": "Labelled"}], "mark": {"other": "/Yard/Gate"}}]},
        {"name": "Yard", "components": [{"type": "Probe", "target": "#hall/Door"}],
         "children": [{"name": "Gate", "id": "gate", "components": [{"type": "Marker", "other": ".:Marker"}]}]}])");
    SceneObject& hall = ObjectAt("/Hall");
    SceneObject& gate = ObjectAt("/Yard/Gate");
    const auto& probe = hall.Require<Probe>();
    EXPECT_EQ(probe.target.Get(), hall.Find("Door"));
    EXPECT_EQ(probe.partner.Get(), ObjectAt("/Yard").Get<Probe>());
    ASSERT_EQ(probe.targets.size(), 4u);
    // "./Door/.." goes down to the child and back up, so it ends at hall again. The fourth target
    // is left out here because it belongs to the template and not to the scene.
    EXPECT_THAT(std::vector(probe.targets.begin(), probe.targets.begin() + 3), ElementsAre(&hall, &gate, &hall));
    EXPECT_EQ(probe.targets[3].Get(), &LoadAsset<Template>("templates/door")->Root());

    Json written;
    WriteObject(hall, ValueWriter(written));
    // The writer works from the target, not from the text that was read: "./Door/.." comes back as
    // ".". Gate has an id and is written by it, while Yard has none and is written by its path.
    EXPECT_EQ(written["components"][0]["targets"], Json::parse(R"([".", "#gate", ".", "templates/door"])"));
    EXPECT_EQ(written["components"][0]["partner"], "/Yard");
    EXPECT_EQ(hall.Find("Door")->Require<Marker>().other.Get(), gate.Get<Marker>());
    // Door lists only a Labelled, which brings a Marker with it. The "mark" key fills in that same
    // Marker and does not add a second.
    EXPECT_EQ(hall.Find("Door")->GetAll<Marker>().size(), 1u) << "A required component takes the fields given for it.";
    EXPECT_EQ(At<Probe>("/Yard").target.Get(), hall.Find("Door"));
}

TEST_F(SceneFiles, AnAtIdWaitsForTheSceneThatBringsIt) {
    WriteContent("scenes/First.json",
                 R"({"objects": [{"name": "Seeker", "components": [{"type": "Probe", "target": "@later"}]}]})");
    WriteContent("scenes/Second.json", R"({"objects": [{"name": "Found", "id": "later"}]})");
    auto& scenes = Service<Scenes>();
    ASSERT_TRUE(scenes.Load("First", LoadMode::Additive));
    // An "@" reference to an id that is not loaded is no fault: the load succeeds and the handle
    // stays empty. Loading the second scene fills it in, with First still loaded.
    EXPECT_FALSE(At<Probe>("/Seeker").target);
    ASSERT_TRUE(scenes.Load("Second", LoadMode::Additive));
    EXPECT_EQ(At<Probe>("/Seeker").target.Get(), &ObjectAt("/Found"));
}

// One parameter may set several places: "title" goes to the Marker of Title and to the label of
// the card's own Probe. "closable" sets whether Close is active, and "onClose" fills an event on
// Close. Children given to an instance are put under Body, the slot.
constexpr std::string_view kCard = R"({"name": "Card", "slot": "Body",
    "parameters": {"title": ["Title:Marker.text", "Probe.label"], "closable": "Close:active", "onClose": "Close:Probe.onPlain"},
    "components": [{"type": "Probe", "label": "card", "target": "./Title"}, {"type": "Quiet"}],
    "children": [
        {"name": "Title", "components": [{"type": "Marker", "text": "untitled", "other": "../Close/Deep:Marker"}]},
        {"name": "Close", "components": [{"type": "Probe"}], "children": [{"name": "Deep", "components": [{"type": "Marker"}]}]},
        {"name": "Body"}]})";

TEST_F(SceneFiles, TemplatesTakeParametersComponentsOverridesAndChildren) {
    WriteContent("templates/card.json", kCard);
    // A component entry whose type the template already has changes that component, so count
    // becomes 5 and there is still one Probe. "add" makes a further component and "remove" takes
    // one away. Overrides find their object by name below the root: Deep is a child of Close, yet
    // its bare name is enough.
    LoadScene(R"([{"name": "Finishes", "template": "templates/card", "position": [1, 0, 0],
        "with": {"title": "Finishes", "closable": false, "onClose": {"call": "SetActive", "with": false}},
        "components": [{"type": "Probe", "count": 5}, {"type": "Marker", "add": true, "text": "extra"},
                       {"type": "Quiet", "remove": true}],
        "overrides": {"Title": {"position": [0, 2, 0], "components": [{"type": "Marker", "add": true}]},
                      "Deep": {"name": "Bottom"}},
        "children": [{"name": "Swatch"}]}])");

    SceneObject& card = ObjectAt("/Finishes");
    EXPECT_EQ(card.Position().x, 1);
    EXPECT_EQ(card.GetAll<Probe>().size(), 1u);
    EXPECT_EQ(card.Get<Quiet>(), nullptr);
    const auto& probe = card.Require<Probe>();
    EXPECT_EQ(probe.count, 5);
    // The template's own label is "card"; the "title" parameter replaces it.
    EXPECT_EQ(probe.label, "Finishes");
    EXPECT_EQ(probe.target.Get(), card.Find("Title")) << "References inside the template lead into the instance.";
    EXPECT_EQ(card.Require<Marker>().text, "extra");

    SceneObject& title = *card.Find("Title");
    EXPECT_EQ(title.LocalPosition().y, 2);
    EXPECT_EQ(title.GetAll<Marker>().size(), 2u);
    // Title now has two Markers, its own and the one added by the override. Require gives the
    // template's, which is the one the parameter has set.
    EXPECT_EQ(title.Require<Marker>().text, "Finishes");
    // The template wrote this reference as "../Close/Deep:Marker". It still leads to the right
    // object although the instance renames Deep to Bottom.
    EXPECT_EQ(title.Require<Marker>().other.Get(), card.Find("Close/Bottom")->Get<Marker>());
    EXPECT_NE(card.Find("Body/Swatch"), nullptr) << "Children go into the slot.";
    EXPECT_FALSE(card.Find("Close")->IsActive());

    // The call names no target, so SetActive goes to the card, where "with" was written, and not
    // to Close, whose Probe holds the event. Close is inactive already, and raising its event
    // works all the same.
    card.Find("Close")->Require<Probe>().onPlain.Raise();
    EXPECT_FALSE(card.IsActive()) << "References in \"with\" start from the instance.";
}

TEST_F(SceneFiles, ATemplateBuiltOnAnotherKeepsItsParametersAndSlot) {
    WriteContent("templates/card.json", kCard);
    // Declares neither parameters nor a slot; both come from the card below it. The "title" given
    // here is only a default for instances of this template.
    WriteContent("templates/wide.json", R"({"template": "templates/card", "name": "Wide",
        "with": {"title": "wide"}, "overrides": {"Body": {"scale": 2}}})");
    // The first instance has no name and takes "Wide" from the template. Its "Mine" wins over
    // "wide", which the second instance keeps.
    LoadScene(R"([{"template": "templates/wide", "with": {"title": "Mine"}, "children": [{"name": "Inside"}]},
                  {"name": "Other", "template": "templates/wide"}])");
    EXPECT_EQ(ObjectAt("/Wide/Title").Require<Marker>().text, "Mine");
    EXPECT_EQ(ObjectAt("/Other/Title").Require<Marker>().text, "wide");
    EXPECT_EQ(ObjectAt("/Wide/Body").LocalScale().x, 2);
    EXPECT_NE(FindObject("/Wide/Body/Inside"), nullptr);
}

TEST_F(SceneFiles, WhatLeadsOutOfATemplateIsFollowedWhereItsInstanceStands) {
    // No Switch exists inside this template, and loading it is still no fault: "/Switch" and
    // "#switch" are looked up from each instance. "#inner" is the template's own id and leads to
    // the instance itself.
    WriteContent("templates/lamp.json", R"({"name": "Lamp", "id": "inner", "components": [
        {"type": "Probe", "target": "/Switch", "partner": "#switch:Probe", "targets": ["#inner"],
         "onPlain": {"target": "/Switch:Probe", "call": "Add", "with": 1}}]})");
    LoadScene(R"([{"name": "Switch", "id": "switch", "components": [{"type": "Probe"}]},
                  {"template": "templates/lamp"}])");
    auto& inScene = At<Probe>("/Lamp");
    EXPECT_EQ(inScene.target.Get(), &ObjectAt("/Switch"));
    EXPECT_EQ(inScene.partner.Get(), &At<Probe>("/Switch"));
    EXPECT_THAT(inScene.targets, ElementsAre(&inScene.Owner()));

    // The same template once more, now made by code instead of by a scene file. The lamp of the
    // scene has the same inner id, yet each copy's "#inner" leads to itself.
    auto& made = Instantiate(*LoadAsset<Template>("templates/lamp")).Require<Probe>();
    EXPECT_EQ(made.partner.Get(), &At<Probe>("/Switch"));
    EXPECT_THAT(made.targets, ElementsAre(&made.Owner()));
    made.onPlain.Raise();
    // Only the event of the second lamp was raised, so the Switch is counted up once.
    EXPECT_EQ(At<Probe>("/Switch").count, 1);
}

TEST_F(SceneFiles, DesignerEventsPassTheirArgumentOrAFixedOne) {
    WriteContent("data/Visits.json", R"({"type": "Tally", "total": 1})");
    // A call without "with" passes on the event's argument, and one with it passes the fixed
    // value. The second call names no component, and Add is found on the Probe of Counter.
    LoadScene(R"([
        {"name": "Switch", "components": [{"type": "Probe", "onFired": [
            {"target": "/Counter:Probe", "call": "Add"},
            {"target": "/Counter", "call": "Add", "with": 10},
            {"target": "/Counter:Probe", "set": "label", "with": "fired"},
            {"target": "/Counter:Probe", "set": "partner", "with": "/Switch"},
            {"target": "/Lamp", "call": "SetActive", "with": false},
            {"target": "data/Visits", "call": "Add"}],
          "onPlain": {"call": "Fire", "with": 1}}]},
        {"name": "Counter", "components": [{"type": "Probe"}]},
        {"name": "Lamp"}])");
    auto& source = At<Probe>("/Switch");
    EXPECT_EQ(source.onFired.CallCount(), 6u);
    source.Fire(3);
    // Visits starts at 1 and receives the argument 3.
    EXPECT_EQ(LoadAsset<Tally>("data/Visits")->total, 4);
    const auto& counter = At<Probe>("/Counter");
    // The argument 3 and the fixed 10 are both added to 0.
    EXPECT_EQ(counter.count, 13);
    EXPECT_EQ(counter.label, "fired");
    EXPECT_EQ(counter.partner.Get(), &source);
    EXPECT_FALSE(ObjectAt("/Lamp").IsActive());

    int heard = 0;
    const auto listening = source.onFired.Subscribe([&heard](int value) { heard = value; });
    source.onPlain.Raise();
    // onPlain calls Fire with 1 on its own object, which raises onFired again: 13 + 1 + 10 = 24.
    EXPECT_EQ(counter.count, 24);
    EXPECT_EQ(heard, 1);
    source.onFired.ClearListeners();
    EXPECT_EQ(source.onFired.CallCount(), 6u) << "Clearing the listeners of code keeps the designer's calls.";

    DestroyNow(ObjectAt("/Counter"));
    source.Fire(1);
    EXPECT_TRUE(TakeErrors().empty()) << "A call whose target is gone is skipped.";
}

// Puts an empty object inside depth others. For a depth of 1 the text is {"name": "N", "children":
// [{}]}.
std::string DeeplyNested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
    text += "{}";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text;
}

TEST_F(SceneFiles, FaultsNameTheFileAndThePlaceAndLeaveTheLoadedScenesAlone) {
    // The templates are faulty in different ways: loop contains itself, and outer leads through
    // inner to a file that does not exist, so the error has to name the inner file.
    WriteContent("templates/loop.json", R"({"name": "Loop", "children": [{"template": "templates/loop"}]})");
    WriteContent("templates/card.json", kCard);
    WriteContent("templates/outer.json", R"({"name": "Outer", "children": [{"template": "templates/inner"}]})");
    WriteContent("templates/inner.json", R"({"name": "Inner", "children": [{"template": "templates/none"}]})");
    // Each file builds on the next, up to the plain chain40. Nothing loops and no file is missing,
    // so only the limit on depth can stop the load. The error is expected at chain31, the 32nd
    // file counted from chain0.
    for (int i = 0; i < 40; ++i)
        WriteContent(fmt::format("templates/chain{}.json", i),
                     fmt::format(R"({{"template": "templates/chain{}"}})", i + 1));
    WriteContent("templates/chain40.json", "{}");
    LoadScene(R"([{"name": "Keeper", "components": [{"type": "Probe"}]}])");
    Scene& loaded = Service<Scenes>().Active();

    struct Case {
        // The array that becomes "objects" in the scene file, and the pieces of text its error
        // must contain. For text that is cut off or nested too deeply the list is empty, and only
        // the file's name is checked.
        std::string objects;
        std::vector<std::string> mentions;
    };
    // For a misspelt key the error gives both the wrong word and the one probably meant, such as
    // "cont" and "count". In the case with "./Y" the object exists but has no Marker, so the error
    // gives its full path.
    const Case cases[] = {
        {R"([{"name": "X", "components": [{"type": "Prob"}]}])", {"Prob", "objects"}},
        {R"([{"name": "X", "components": [{"type": "Probe", "cont": 1}]}])", {"cont", "count"}},
        {R"([{"nmae": "X"}])", {"nmae", "name"}},
        {R"([{"name": "X", "components": [{"type": "Probe", "target": "./Nowhere"}]}])", {"Nowhere", "target"}},
        {R"([{"name": "X", "components": [{"type": "Marker", "other": "./Y"}], "children": [{"name": "Y"}]}])",
         {"other", "/X/Y"}},
        {R"([{"name": "X", "components": [{"type": "Probe", "onPlain": {"call": "Ad"}}]}])", {"Ad", "onPlain"}},
        {R"([{"name": "X", "components": [{"type": "Probe", "speed": "fast"}]}])", {"speed"}},
        {R"([{"template": "templates/loop"}])", {"templates/loop", "itself"}},
        {R"([{"template": "templates/none"}])", {"templates/none"}},
        {R"([{"template": "templates/outer"}])", {"templates/inner.json: children > [0] > template", "templates/none"}},
        {R"([{"template": "templates/chain0"}])", {"templates/chain31.json", "deep"}},
        {R"([{"template": "templates/card", "with": {"titel": 1}}])", {"titel", "title"}},
        {R"([{"name": "X", "id": "a"}, {"name": "Y", "id": "a"}])", {"\"a\""}},
        {R"([{"name": "X", )", {}},
        {"[" + DeeplyNested(400) + "]", {}},
    };
    for (const Case& each : cases) {
        WriteContent("scenes/Faulty.json", R"({"objects": )" + each.objects + "}");
        EXPECT_FALSE(Service<Scenes>().Load("Faulty")) << each.objects;
        // Taking the errors also empties the log, so each case must bring exactly one of its own.
        const auto errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u) << each.objects;
        EXPECT_THAT(errors[0], HasSubstr("scenes/Faulty.json")) << each.objects;
        for (const std::string& mention : each.mentions) EXPECT_THAT(errors[0], HasSubstr(mention));
        // Compares by address: the scene from before is still the only one loaded, and was not
        // replaced by an equal one.
        EXPECT_THAT(Service<Scenes>().Loaded(), ElementsAre(&loaded));
        EXPECT_TRUE(ObjectAt("/Keeper").Require<Probe>().IsActiveAndEnabled());
    }
    // The journal is not cleared in this test, so it covers all the failed loads. Several of them
    // hold a Probe that would have noted OnAttached.
    EXPECT_THAT(Heard("OnAttached"), ElementsAre("Keeper.OnAttached")) << "Nothing of a faulty file comes to life.";
}

using Instantiation = SceneTest;

TEST_F(Instantiation, CopiesLeadIntoThemselvesEventsIncluded) {
    // "./Child" stays inside the copied tree and must lead to the copy's own child.
    // "/Outside:Probe" leaves the tree and must stay shared with the original.
    LoadScene(R"([
        {"name": "Original", "components": [{"type": "Probe", "target": "./Child", "partner": "/Outside:Probe",
            "onPlain": [{"target": "./Child", "call": "SetActive", "with": false}]}],
         "children": [{"name": "Child"}]},
        {"name": "Outside", "components": [{"type": "Probe"}]}])");
    SceneObject& original = ObjectAt("/Original");
    SceneObject* holder = &SceneObject::Create("Holder");
    // Given a component, Instantiate copies the whole object it sits on and returns the matching
    // component of the copy.
    auto& copy = Instantiate(original.Require<Probe>(), holder);

    EXPECT_EQ(&copy.Owner(), holder->Find("Original"));
    EXPECT_EQ(copy.target.Get(), copy.Owner().Find("Child"));
    EXPECT_EQ(copy.partner.Get(), &At<Probe>("/Outside"));
    copy.onPlain.Raise();
    EXPECT_FALSE(copy.Owner().Find("Child")->IsActive());
    EXPECT_TRUE(original.Find("Child")->IsActive());
}

TEST_F(Instantiation, ATemplateIsCopiedWithoutReadingItAgain) {
    WriteContent("templates/card.json", kCard);
    const Asset<Template> card = LoadAsset<Template>("templates/card");
    // The file is now broken, so any second read of it would fail. Both copies below have to come
    // from the template in memory.
    WriteContent("templates/card.json", "{ not json");
    int prepared = 0;
    for (int i = 0; i < 2; ++i) {
        SceneObject& made = Instantiate(*card, nullptr, [&prepared](SceneObject& object) {
            EXPECT_FALSE(object.Require<Probe>().WasCreated()) << "Set up runs before any callback.";
            ++prepared;
        });
        EXPECT_EQ(made.Require<Probe>().target.Get(), made.Find("Title"));
        EXPECT_TRUE(made.Require<Probe>().IsActiveAndEnabled());
        // Checked after each copy: making live instances leaves the template's own objects
        // dormant.
        EXPECT_TRUE(card->Root().IsDormant());
    }
    EXPECT_EQ(prepared, 2);
    EXPECT_FALSE(card->Root().Require<Probe>().WasCreated()) << "A template never comes to life.";
}

TEST_F(Instantiation, AWrittenObjectReadsBackAsItWas) {
    SceneObject& made = Make(R"({"name": "Shelf", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
        "tag": "Furniture", "id": "shelf", "components": [{"type": "Probe", "count": 4, "target": "./Books",
          "onFired": {"target": "./Books", "call": "SetActive", "with": false}}],
        "children": [{"name": "Books", "active": false, "components": [{"type": "Marker", "text": "atlas", "other": "."}]}]})");
    Json written;
    WriteObject(made, ValueWriter(written));
    // The first object is gone before the text is read, so the references checked below can only
    // lead to the new ones.
    DestroyNow(made);

    SceneObject& again = Make(written.dump());
    Json rewritten;
    WriteObject(again, ValueWriter(rewritten));
    // Equal JSON shows that nothing changes between the two writes, but a reference lost on
    // reading shows best on the objects, so two are followed below.
    EXPECT_EQ(rewritten, written) << FormatJson(written);
    EXPECT_EQ(again.Require<Probe>().target.Get(), again.Find("Books"));
    EXPECT_EQ(again.Find("Books")->Require<Marker>().other.Get(), again.Find("Books")->Get<Marker>());
}

// The fault sits in the last reference, after A and B have been described correctly. Make throws
// instead of logging, no object or component is left in the counts, and not even OnAttached has
// run.
TEST_F(Instantiation, AFaultyDescriptionMakesNothing) {
    const LiveCounts before = runtime->Counts();
    EXPECT_THROW(
        Make(R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "target": "./C"}]}]})"),
        Error);
    EXPECT_EQ(runtime->Counts(), before);
    EXPECT_TRUE(Journal().empty());
}

}  // namespace
}  // namespace Testing
