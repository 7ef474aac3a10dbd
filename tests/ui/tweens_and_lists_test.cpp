// Fades, and lists that fill over frames.

#include "ui/motion/scene_tweens.h"
#include "ui/motion/tween_canvas.h"
#include "ui/motion/tweens.h"
#include "ui/widgets/list_adapter.h"
#include "ui_root_fixture.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

// Covers alpha fades, lists that fill over several frames, and tweens of sound volume and
// materials. A fade or fill is started by a call, then moves on as the test lets time pass, and
// reports its end through a callback. Many checks sit between two time steps to pin down what has
// happened so far, so the durations and the waits have to be changed together. Starting again on
// the same target replaces the running fade or fill along with its completion.
class Fades : public EngineTest {};

TEST_F(Fades, ANewerFadeTakesOverFromThePresentAlphaAndDropsTheOlderCompletion) {
    SceneObject& panel = Make(R"({"name": "Panel", "components": [{"type": "CanvasGroup", "alpha": 0.5}]})");
    auto& group = panel.Require<CanvasGroup>();
    std::vector<std::string> done;
    // From 0.5 to 0 in 0.25 s, the alpha is near 0.25 after 0.125 s. The completion "first" must
    // stay out of the list, since the next fade takes over before this one ends.
    UiAlphaFade::FadeAlpha(panel, 0.5f, 0, 0.25f, [&] { done.push_back("first"); });
    EXPECT_TRUE(done.empty()) << "never inside the call";
    RunFor(0.125);
    const float halfway = group.Alpha();
    EXPECT_NEAR(halfway, 0.25f, 0.05f);

    UiAlphaFade::FadeAlpha(panel, halfway, 1, 0.25f, [&] {
        done.push_back("second");
        // A fade started from inside a completion keeps its own completion.
        UiAlphaFade::FadeAlpha(panel, 1, 1, 0.1f, [&] { done.push_back("held"); });
    });
    RunFrames(1);
    EXPECT_NEAR(group.Alpha(), halfway, 0.02f) << "no jump";
    // The second fade ends 0.25 s after its start, and the fade begun in its completion needs 0.1
    // s more. At a little over 0.3 s "held" is still pending; the next 0.15 s bring it in.
    RunFor(0.3);
    EXPECT_FLOAT_EQ(group.Alpha(), 1);
    EXPECT_EQ(done, (std::vector<std::string>{"second"})) << "a fade to the same alpha lasts its duration";
    RunFor(0.15);
    EXPECT_EQ(done, (std::vector<std::string>{"second", "held"}));
    // Three fades were started on the panel, and they all went through a single component.
    EXPECT_EQ(panel.GetAll<UiAlphaFade>().size(), 1u);
}

TEST_F(Fades, ObjectsWithoutAGroupFadeTheirGraphicOrGetAGroup) {
    SceneObject& image = Make(R"({"name": "Image", "components": [{"type": "Image", "color": "#FF000080"}]})");
    SceneObject& bare = Make(R"({"name": "Bare"})");
    int ended = 0;
    // With a duration of 0 the fade is complete after the next frame. The image has no canvas
    // group, so the alpha of its own colour is changed; the bare object has no graphic either and
    // receives a group.
    UiAlphaFade::FadeAlpha(image, 0.5f, 0, 0, [&] { ++ended; });
    UiAlphaFade::FadeAlpha(bare, 1, 0, 0, [&] { ++ended; });
    RunFrames(1);
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(image.Require<Image>().GetColor(), Color(1, 0, 0, 0)) << "its colour kept, its alpha faded";
    EXPECT_FLOAT_EQ(bare.Require<CanvasGroup>().Alpha(), 0);

    SceneObject& hidden = Make(R"({"name": "Hidden", "active": false, "components": [{"type": "CanvasGroup"}]})");
    // The object starts out inactive. FadeCanvas has to activate it within the call, as an
    // inactive object would not advance the fade.
    UiAlphaFade::FadeCanvas(hidden.Require<CanvasGroup>(), 0, 0.1f);
    EXPECT_TRUE(hidden.IsActive());
    RunFor(0.2);
    EXPECT_TRUE(hidden.IsActive()) << "FadeCanvas never deactivates";
}

/// Counts the calls that the actions of a tween's ends make.
class EndCounter : public Behaviour {
public:
    // Makes Count callable by name, which is how the SendMessage actions in the test below reach
    // it.
    static void Describe(TypeBuilder<EndCounter>& type) { type.Operation("Count", &EndCounter::Count); }
    void Count() { ++count; }
    int count = 0;
};
// Registers the type so that scene JSON can create it under "EndCounter".
ENGINE_REGISTER(EndCounter);

TEST_F(Fades, ALoopRunsTheActionsOfEachEndAndTheCompletionOnce) {
    SceneObject& made = Make(R"({"name": "Pulse", "components": [{"type": "CanvasGroup", "alpha": 0},
        {"type": "UiAlphaFade", "enabled": false, "loop": true, "duration": 0.25, "fromAlpha": 0, "toAlpha": 1,
         "doActionOnForwardFinished": true, "onForwardFinished": "./Forward:ActionsBehaviour",
         "doActionOnReverseFinished": true, "onReverseFinished": "./Reverse:ActionsBehaviour"}],
        "children": [
          {"name": "Forward", "components": [{"type": "EndCounter"}, {"type": "ActionsBehaviour", "actions": [
              {"actionType": "SendMessage", "targetTransform": ".", "functionName": "Count"}]}]},
          {"name": "Reverse", "components": [{"type": "EndCounter"}, {"type": "ActionsBehaviour", "actions": [
              {"actionType": "SendMessage", "targetTransform": ".", "functionName": "Count"}]}]}]})");
    auto& fade = made.Require<UiAlphaFade>();
    int completions = 0;
    // The component starts disabled, and this call sets it going. Each leg takes 0.25 s: forward
    // ends at 0.25 s, reverse at 0.5 s and forward again at 0.75 s. At 0.8 s that makes two
    // forward ends and one reverse end, while the completion has run at the first end alone.
    fade.PlayForward(0.25f, [&] { ++completions; });
    RunFor(0.8);
    EXPECT_EQ(At<EndCounter>("/Pulse/Forward").count, 2);
    EXPECT_EQ(At<EndCounter>("/Pulse/Reverse").count, 1);
    EXPECT_EQ(completions, 1);
}

// Sets up a list whose items are copies of one template, placed under a Content child. The tests
// start fills through Adapter and read the outcome with Names.
class Lists : public UiRootTest {
protected:
    // The template is inactive and stands outside the list, so it is not counted as an item
    // itself.
    Lists() {
        MakeRoot();
        Make(R"({"name": "Item", "active": false})");
        Make(R"({"name": "List", "components": [{"type": "UiListAdapter", "templates": "/Item",
                  "parentLayout": "./Content"}], "children": [{"name": "Content"}]})");
    }
    UiListAdapter& Adapter() { return At<UiListAdapter>("/List"); }
    // Returns names in child order. Children that are still attached but no longer alive are
    // skipped, so items cleared by a new fill do not turn up among the new ones.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (SceneObject* child : ObjectAt("/List/Content").Children()) {
            if (child->IsAlive()) names.push_back(child->Name());
        }
        return names;
    }
};

TEST_F(Lists, FillOneItemAtATimeUnderAProgressNoteThenFinishInOrder) {
    std::vector<std::string> events;
    const Subscription populated = Adapter().onPopulatefinished.Subscribe([&] { events.push_back("populated"); });
    // The call itself puts up the note and adds no item. The first item comes with the next frame,
    // the others within the following 0.25 s.
    Adapter().PopulateItems<std::string>(
        {"a", "b", "c"}, [&](const std::string& item, SceneObject& go) { go.SetName(item); },
        [&] { events.push_back("finished"); });
    ASSERT_EQ(InfoNotifItem::ItemList().size(), 1u);
    InfoNotifItem* note = InfoNotifItem::ItemList().front();
    EXPECT_EQ(note->Text(), "Chargement...");
    EXPECT_TRUE(Names().empty());
    RunFrames(1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a"}));
    RunFor(0.25);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
    // All three items are there and the progress is full, yet neither callback has run: the end is
    // reported a moment later.
    EXPECT_FLOAT_EQ(note->Progress(), 1);
    EXPECT_TRUE(events.empty());
    RunFor(0.2);
    // The completion passed to the call runs before the subscribers of the event, and the note is
    // hidden by then.
    EXPECT_EQ(events, (std::vector<std::string>{"finished", "populated"}));
    EXPECT_FALSE(note->Visible());
}

TEST_F(Lists, ANewFillStopsTheRunningOneAndAnEndedFillTakesItsNoteAway) {
    std::vector<std::string> finished;
    std::vector<std::string> elements{"old1", "old2", "old3", "old4"};
    auto name = [](const std::string& item, SceneObject& go) { go.SetName(item); };
    Adapter().PopulateItems<std::string>(elements, name, [&] { finished.push_back("old"); });
    elements.clear();  // the fill has its own copy
    // Stops the waiting in the middle of the first fill, so that it has items in the list and a
    // note on screen when the next one replaces it.
    RunFor(0.15);
    Adapter().PopulateItems<std::string>({"new1", "new2"}, name, [&] { finished.push_back("new"); });
    // This fill runs beside the one just started. The count of 2 below is made up of these two;
    // the stopped fill no longer counts.
    Adapter().AddItems<std::string>({"more"}, &ObjectAt("/Item"), name);
    EXPECT_EQ(Adapter().RunningFills(), 2) << "AddItems stops nothing";
    RunFor(1);
    // The two fills take turns, which puts "more" between the items of the other fill. None of the
    // old items is left.
    EXPECT_EQ(Names(), (std::vector<std::string>{"new1", "more", "new2"}));
    EXPECT_EQ(finished, (std::vector<std::string>{"new"}));
    EXPECT_TRUE(InfoNotifItem::ItemList().empty()) << "no note left behind by the stopped fill";

    Adapter().PopulateItems<std::string>({"x", "y", "z"}, name);
    RunFor(0.05);
    // At 0.05 s the fill of three is not over. Its note has to go even though the list gets no
    // more time to finish.
    ObjectAt("/List").SetActive(false);
    RunFor(0.5);
    EXPECT_TRUE(InfoNotifItem::ItemList().empty()) << "deactivation ends the fill and its note";
}

TEST_F(Lists, ImmediateFillsCompleteInsideTheCall) {
    // Without the routine everything is done before PopulateItems returns, so no frame is run in
    // this test.
    Adapter().useRoutine = false;
    int finished = 0;
    // An empty list still reports its completion. The empty function in second place must be
    // accepted too, also in the next call, where there are two items to set up.
    Adapter().PopulateItems<int>({}, {}, [&] { ++finished; });
    EXPECT_EQ(finished, 1);
    Adapter().PopulateItems<int>({1, 2}, {}, [&] { ++finished; });
    EXPECT_EQ(Adapter().Items().size(), 2u);
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(InfoNotifItem::ItemList().empty());
}

}  // namespace
// The panel starts inactive with alpha 0, which reads as the off state. State reports the
// requested side at once, while the alpha follows: about 0.5 after 0.25 s and full by 0.55 s.
TEST_F(Fades, ATweenCanvasFadesInAndOutAndATurnBackKeepsItShown) {
    Make(
        R"({"name": "Hud", "components": [{"type": "Canvas"}, {"type": "UiTweenCanvas", "targetCanvas": "./Panel:CanvasGroup"}],
        "children": [{"name": "Panel", "active": false, "rect": {}, "components": [{"type": "CanvasGroup", "alpha": 0}]}]})");
    auto& tween = At<UiTweenCanvas>("/Hud");
    auto& panel = At<CanvasGroup>("/Hud/Panel");
    EXPECT_FALSE(tween.State());
    tween.Toggle();
    EXPECT_TRUE(tween.State());
    RunFor(0.25);
    EXPECT_NEAR(panel.Alpha(), 0.5f, 0.05f);
    RunFor(0.3);
    EXPECT_FLOAT_EQ(panel.Alpha(), 1);

    tween.SetOff();
    // 0.05 s leaves the fade-out unfinished, which the two checks on the alpha confirm before the
    // direction is turned.
    RunFor(0.05);
    EXPECT_GT(panel.Alpha(), 0);
    EXPECT_LT(panel.Alpha(), 1);
    tween.SetOn();  // during the fade-out: back up from where it stands, and never hidden
    RunFor(0.6);
    EXPECT_TRUE(tween.State());
    EXPECT_FLOAT_EQ(panel.Alpha(), 1);

    // Setting the property starts the same fade as SetOff; the alpha is at 0 within 0.2 s.
    tween.SetStateProperty(false);
    RunFor(0.2);
    EXPECT_FALSE(tween.State());
    EXPECT_FLOAT_EQ(panel.Alpha(), 0);
}

// Provides a black wall material shared by several renderers. The class is declared outside the
// unnamed namespace, so its name must not be given to another class in Testing elsewhere in the
// program.
class SceneTweens : public EngineTest {
protected:
    SceneTweens() {
        WriteContent("materials/Wall.json",
                     R"({"type": "Material", "properties": {"_Color": "#000000", "_Glossiness": 0.2}})");
    }
};

TEST_F(SceneTweens, AnAudioTweenFadesTheVolumeFromWhereItStands) {
    auto& speaker = Make(R"({"name": "Speaker", "components": [{"type": "AudioSource", "volume": 0}]})");
    // Creates the tween on the speaker, which has none in its JSON. Half of the run from 0 to 0.8
    // gives a volume of 0.4.
    TweenAudioSource::TweewAudio(speaker, 0, 0.8f, 1);
    RunFor(0.5);
    EXPECT_NEAR(speaker.Require<AudioSource>().volume, 0.4f, 0.03f);
    // A fade out from half-way takes half the time.
    TweenAudioSource::TweewAudio(speaker, 0.8f, 0, 1);
    RunFor(1.1);
    EXPECT_FLOAT_EQ(speaker.Require<AudioSource>().volume, 0);
    EXPECT_FALSE(speaker.Require<TweenAudioSource>().IsEnabled()) << "an idle tween costs nothing";
    // The second call used the tween made by the first instead of adding another.
    EXPECT_EQ(speaker.GetAll<TweenAudioSource>().size(), 1u);

    // This object has a tween but no audio source; the error is logged by the time the first frame
    // has run.
    Make(R"({"name": "Mute", "components": [{"type": "TweenAudioSource"}]})");
    RunFrames(1);
    EXPECT_THAT(TakeErrors(), testing::ElementsAre("Audio not set"));
}

TEST_F(SceneTweens, MaterialTweensDriveOwnCopiesOrTheSharedMaterial) {
    Make(R"({"name": "A", "components": [{"type": "MeshRenderer", "materials": ["materials/Wall"]},
        {"type": "TweenMaterialValue", "propertyName": "_Glossiness", "propertyRange": [0.2, 0.8]}]})");
    Make(R"({"name": "B", "components": [{"type": "MeshRenderer", "materials": ["materials/Wall"]}]})");
    Make(R"({"name": "C", "components": [{"type": "MeshRenderer", "materials": ["materials/Wall"]}]})");
    // B is coloured through a copy of the wall, C through the shared wall itself. Writing to the
    // wrong one would show up in the other renderer or in the asset.
    auto& multi =
        Make(R"({"name": "Tween", "components": [{"type": "TweenMaterialColorMulti", "enabled": false, "targets": [
        {"mRenderer": "/B", "color1": "#000000", "color2": "#FFFFFF"},
        {"mRenderer": "/C", "useSharedMaterial": true, "color1": "#000000", "color2": "#FF0000"}]}]})")
            .Require<TweenMaterialColorMulti>();
    const auto wall = LoadAsset<Material>("materials/Wall");
    auto& b = At<MeshRenderer>("/B");
    // Never set: it starts one whole run before the start, at the first colour.
    EXPECT_FLOAT_EQ(multi.GetValue(), -1);
    // The value travels from -1 to 1 at one unit per second, so the run takes 2 s. Below 0 the
    // first colour holds: at 0.5 s B is still black, at 1.5 s the value is 0.5 and B is grey, at
    // 2.5 s it is white.
    multi.PlayForward(1);
    // The copy has to be in the slot as soon as PlayForward returns, before a frame is run.
    // Otherwise the first write would go to the shared wall.
    ASSERT_NE(b.SharedMaterials()[0].Get(), wall.Get()) << "a copy of its own in the slot";
    EXPECT_EQ(b.SharedMaterials()[0]->Name(), wall->Name() + " (Tween Copy)");
    EXPECT_EQ(At<MeshRenderer>("/C").SharedMaterials()[0].Get(), wall.Get());
    RunFor(0.5);
    EXPECT_LT(multi.GetValue(), 0);
    EXPECT_EQ(b.SharedMaterials()[0]->GetColor("_Color"), Colors::Black);
    RunFor(1);
    EXPECT_NEAR(b.SharedMaterials()[0]->GetColor("_Color").r, 0.5f, 0.05f);
    RunFor(1);
    EXPECT_FLOAT_EQ(b.SharedMaterials()[0]->GetColor("_Color").g, 1);
    EXPECT_FLOAT_EQ(wall->GetColor("_Color").r, 1);
    EXPECT_FLOAT_EQ(wall->GetColor("_Color").g, 0) << "the shared one follows its own colours";

    auto& value = At<TweenMaterialValue>("/A");
    // 0.5 is the middle of the range, 0.2 + 0.5 * 0.6, so position and glossiness coincide here.
    // The run that follows ends at the upper bound of 0.8.
    value.SetValue(0.5f);
    auto& a = At<MeshRenderer>("/A");
    EXPECT_NEAR(a.InstanceMaterial()->GetFloat("_Glossiness"), 0.5f, 1e-5f);
    EXPECT_NEAR(value.GetValue(), 0.5f, 1e-5f);
    value.PlayForward(1);
    RunFor(1.1);
    EXPECT_NEAR(a.InstanceMaterial()->GetFloat("_Glossiness"), 0.8f, 1e-5f);

    // The wall has been red since C's tween, but D starts from its own color1, black, and heads
    // for blue.
    auto& colour = Make(R"({"name": "D", "components": [{"type": "MeshRenderer", "materials": ["materials/Wall"]},
        {"type": "TweenMaterialColor", "color1": "#000000", "color2": "#0000FF"}]})")
                       .Require<TweenMaterialColor>();
    colour.PlayForward(1);
    RunFor(0.5);
    auto& d = At<MeshRenderer>("/D");
    EXPECT_NEAR(d.InstanceMaterial()->GetColor("_Color").b, 0.5f, 0.05f) << "its own copy, half way";
    // Turned back at half way, D returns to black within the second given to it.
    colour.PlayReverse(1);
    RunFor(1.1);
    EXPECT_EQ(d.InstanceMaterial()->GetColor("_Color"), Colors::Black);
    EXPECT_FLOAT_EQ(wall->GetColor("_Color").r, 1) << "the shared material is left alone";

    // Without a renderer the tween has no target: it logs one error and switches itself off by the
    // first frame.
    Make(R"({"name": "E", "components": [{"type": "TweenMaterialColor"}]})");
    RunFrames(1);
    EXPECT_FALSE(At<TweenMaterialColor>("/E").IsEnabled()) << "nothing to colour";
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Target not set"});
}

}  // namespace Testing
