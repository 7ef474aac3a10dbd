// Designer actions on objects, wired from scene JSON.

#include "bindings/actions/object_actions.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane::Bindings;

class Actions : public EngineTest {};

/// Counts what it hears, so that messages by name can be seen.
class Listener : public Behaviour {
public:
    static void Describe(TypeBuilder<Listener>& type) {
        // Both overloads go under one name, so the message's argument decides: none reaches the
        // first, a text the second.
        type.Operation("Ping", Overload<>(&Listener::Ping)).Operation("Ping", Overload<std::string>(&Listener::Ping));
    }
    void Ping() { heard.push_back("(none)"); }
    void Ping(std::string text) { heard.push_back(text); }
    std::vector<std::string> heard;
};
ENGINE_REGISTER(Listener);

TEST_F(Actions, SwitchObjectsChildrenAndSiblingsAndSendMessagesInTheirOrder) {
    Make(
        R"({"name": "Row", "children": [{"name": "A"}, {"name": "B", "active": false}, {"name": "C"}, {"name": "D"}]})");
    Make(R"({"name": "Alone", "active": false, "components": [{"type": "Listener"}]})");
    // The order matters: /Alone is switched on before it is sent its messages, and its listener is
    // disabled after them. EnableObject is left without a target on purpose, to show that the list
    // goes on past it.
    Make(R"({"name": "Run", "components": [{"type": "ActionsBehaviour", "actions": [
        {"actionType": "ToggleChild", "targetTransform": "/Row"},
        {"actionType": "EnableObjectAndDisableSibilings", "targetTransform": "/Alone"},
        {"actionType": "SendMessage", "targetTransform": "/Alone", "functionName": "Ping", "paramString": "x"},
        {"actionType": "SendMessage", "targetTransform": "/Alone", "functionName": "Ping", "paramString": "x",
         "useParamString": true},
        {"actionType": "EnableObject"},
        {"actionType": "DisableComponent", "targetComponent": "/Alone:Listener"}]}]})");

    At<ActionsBehaviour>("/Run").Process();
    auto active = [&](const char* path) { return ObjectAt(path).IsActive(); };
    // ToggleChild turns each child by its own state: A was on and goes off, B was off and comes
    // on.
    EXPECT_FALSE(active("/Row/A"));
    EXPECT_TRUE(active("/Row/B"));
    // Without a parent the siblings are left alone, and the object is switched on all the same.
    EXPECT_TRUE(active("/Alone"));
    // The text counts when useParamString is set. The first message carries "x" as well, but
    // arrives without it.
    EXPECT_THAT(At<Listener>("/Alone").heard, testing::ElementsAre("(none)", "x"));
    EXPECT_FALSE(At<Listener>("/Alone").IsEnabled());
    EXPECT_THAT(TakeWarnings(),
                testing::ElementsAre("Action Object : Alone has no parent", "Action Object target not set"));

    auto& run = At<ActionsBehaviour>("/Run");
    // The same component with a new list, set from code. C comes on while its siblings A, B and D
    // go off; /Alone has no parent, so the second action finds no siblings and leaves one warning.
    run.actions = {
        {.actionType = ActionsObject::ActionObjectType::EnableObjectAndDisableSibilings,
         .targetTransform = &ObjectAt("/Row/C")},
        {.actionType = ActionsObject::ActionObjectType::DisableSibilings, .targetTransform = &ObjectAt("/Alone")}};
    run.Process();
    EXPECT_FALSE(active("/Row/A"));
    EXPECT_FALSE(active("/Row/B"));
    EXPECT_TRUE(active("/Row/C"));
    EXPECT_FALSE(active("/Row/D"));
    EXPECT_EQ(TakeWarnings().size(), 1u);

    // A message that no component of the target takes is reported, and the next action still runs.
    run.actions = {{.actionType = ActionsObject::ActionObjectType::SendMessage, .targetTransform = &ObjectAt("/Alone"),
                    .functionName = "Pong"},
                   {.actionType = ActionsObject::ActionObjectType::DisableObject, .targetTransform = &ObjectAt("/Row/C")}};
    // Empties the list of errors, so that the check below sees those of this run.
    TakeErrors();
    run.Process();
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::AllOf(testing::HasSubstr("/Alone"), testing::HasSubstr("\"Pong\""))));
    EXPECT_FALSE(active("/Row/C"));
}

TEST_F(Actions, AnObjectThatAnotherScenePlacesMayBeAbsentWhereATargetLeftOutIsStillReported) {
    // Nothing here answers to "@panel". A target that is named but absent is passed over in
    // silence, while the second action names none at all and gives the one warning.
    Make(R"({"name": "Run", "components": [{"type": "ActionsBehaviour", "actions": [
        {"actionType": "SendMessage", "targetTransform": "@panel", "functionName": "Ping"},
        {"actionType": "SendMessage", "functionName": "Ping"}]}]})");
    At<ActionsBehaviour>("/Run").Process();
    EXPECT_THAT(TakeWarnings(), testing::ElementsAre("Action Object target not set"));
}

TEST_F(Actions, ATargetThatWentFirstWithItsSceneLeavesNothingToDoAndNothingToReport) {
    // A closing scene takes its objects one by one: the bar's mark goes before the view that clears it on leaving.
    LoadScene(R"([{"name": "Bar", "children": [{"name": "Chosen"}, {"name": "Plain", "components": [{"type": "Listener"}]}]},
        {"name": "View", "components": [{"type": "ActionsBehaviour", "processOnDisable": true, "actions": [
            {"actionType": "DisableObject", "targetTransform": "/Bar/Chosen"},
            {"actionType": "DisableComponent", "targetComponent": "/Bar/Plain:Listener"}]}]}])");
    // Loading an empty scene closes the one above, and processOnDisable makes the view run its
    // actions on the way out.
    LoadScene("[]");
    // Both an object and a component that have gone count as targets that were given, so neither
    // is reported as not set.
    EXPECT_THAT(TakeWarnings(), testing::IsEmpty());
}

TEST_F(Actions, ListsAndTogglesOfObjects) {
    Make(R"({"name": "One"})");
    Make(R"({"name": "Two"})");
    // /Two stands in both lists, so its final state shows which list is applied last.
    Make(R"({"name": "Lists", "components": [{"type": "ActiveSceneObjects", "activeList": ["/One", "/Two"],
        "inactiveList": ["/Two"]}, {"type": "SceneObjectsToggle", "startState": false, "targets": ["/One"]}]})");
    At<ActiveSceneObjects>("/Lists").SetActive();
    EXPECT_TRUE(ObjectAt("/One").IsActive());
    EXPECT_FALSE(ObjectAt("/Two").IsActive()) << "The inactive list comes second.";

    // The start state waits for the first frame.
    auto& toggle = At<SceneObjectsToggle>("/Lists");
    EXPECT_TRUE(ObjectAt("/One").IsActive());
    // The first frame applies startState, which is false, and so switches /One off.
    RunFrames(1);
    EXPECT_FALSE(ObjectAt("/One").IsActive());
    // Switched on without the toggle knowing, so the object and the state that the toggle
    // remembers now disagree.
    ObjectAt("/One").SetActive(true);
    toggle.SetState(false);
    EXPECT_TRUE(ObjectAt("/One").IsActive()) << "The state was false already.";
    // Unlike SetState, this applies the state even when it is the remembered one, and so brings
    // the object back in line.
    toggle.SetOff();
    EXPECT_FALSE(ObjectAt("/One").IsActive());
    // Turns the remembered state from false to true and applies it to the targets.
    toggle.Toggle();
    EXPECT_TRUE(toggle.State());
    EXPECT_TRUE(ObjectAt("/One").IsActive());
}

TEST_F(Actions, PlatformFiltersActWhenEnabledAndFailInARunWithoutGraphics) {
    // Makes the run count as Android, so that the platform alone would satisfy both filters below.
    VornTools::PlatformOverride android(VornTools::RuntimePlatform::Android);
    Make(R"({"name": "Phone"})");
    Make(R"({"name": "Desk"})");
    // The two components have the same filter but judge the run differently. The first applies its
    // lists, while the second fails for want of graphics and makes its filterFail call.
    Make(R"({"name": "Only", "components": [{"type": "PlaformFilterActiveSceneObjects",
        "filter": {"filter": "Only", "platFormList": ["Android"]}, "activeList": ["/Phone"], "inactiveList": ["/Desk"]},
        {"type": "PlaformFilterActions", "filter": {"filter": "Only", "platFormList": ["Android"]},
         "filterFail": {"target": "/Phone", "call": "SetActive", "with": false}}]})");
    // The first filter passed, so its inactive list was applied. /Phone is in its active list, so
    // finding it off below is the work of the second component.
    EXPECT_FALSE(ObjectAt("/Desk").IsActive());
    // These tests have no screen: that is a batch run, whatever the filter says.
    EXPECT_FALSE(ObjectAt("/Phone").IsActive());
}

}  // namespace
}  // namespace Testing
