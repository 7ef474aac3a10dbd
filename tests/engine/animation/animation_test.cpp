// Clips, animators, timelines and particles, wired from JSON and run by the frame.

#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/animation/particles.h"
#include "engine/animation/timeline.h"
#include "engine/platform/window.h"
#include "engine/render/components/node_animation.h"
#include "engine/render/components/render_system.h"
#include "engine/render/components/renderers.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using testing::ElementsAre;
using testing::FloatNear;

/// Records the calls of the animator to a state's scripts.
class RecordingScript : public StateScript {
public:
    // Describes the label as a field, so that the JSON of a controller can tell one script from
    // another.
    static void Describe(TypeBuilder<RecordingScript>& type) {
        type.Base<StateScript>().Field("label", &RecordingScript::label);
    }
    // Shared by all the scripts, because the tests never hold the instances made for the states.
    // It also keeps the order of calls across states, and has to be emptied for each test.
    static inline std::vector<std::string> calls;

    std::string label;

    void OnStateEnter(Animator&, int) override { calls.push_back("enter " + label); }
    void OnStateExit(Animator&, int) override { calls.push_back("exit " + label); }
};

/// Reads the animator of its object as it is disabled, as a component that saves the state does.
class DisableWitness : public Behaviour {
public:
    // The value -1 is one that the animator is never given here, so it shows that OnDisable has
    // not run yet.
    float seen = -1;
    std::string state;

private:
    // Copies what the animator holds at this very moment; a reset made before this callback would
    // show up as the default values.
    void OnDisable() override {
        auto& animator = Require<Animator>();
        seen = animator.GetFloat("Blend");
        state = animator.CurrentState(0).name;
    }
};

// Scene and controller JSON name these types as strings, which works once they are registered.
ENGINE_REGISTER(RecordingScript, DisableWitness);

// Writes the clips and the controller that the tests below share before each test body starts.
class Animation : public EngineTest {
protected:
    Animation() {
        // Slides x from 0 to 2 over 2 s; the door of the states below.
        WriteContent("anims/Slide.json", R"({"type": "AnimationClip", "tracks": [
            {"property": "position", "curves": [[[0, 0], [2, 2]]]}]})");
        // The first curve is left empty: the clip has nothing to say about x and drives y alone,
        // from 0 to 4 in 1 s.
        WriteContent("anims/Lift.json", R"({"type": "AnimationClip", "tracks": [
            {"property": "position", "curves": [[], [[0, 0], [1, 4]]]}]})");
        // Holds x at 0 in a loop, so that the state Idle can last any length of time.
        WriteContent("anims/Idle.json", R"({"type": "AnimationClip", "loop": true, "tracks": [
            {"property": "position", "curves": [[[0, 0], [1, 0]]]}]})");
        // Idle leaves for Sliding on the trigger Open, or for Counted once Count exceeds 2.
        // Sliding runs at the speed held in Blend and goes back to Idle at normalised time 1.5.
        // Counted has no clip and no way out. The second layer lays the lift over all this with a
        // quarter of the weight.
        WriteContent("anims/Door.json", R"({"type": "AnimatorController",
            "parameters": [{"name": "Open", "kind": "Trigger"}, {"name": "Blend", "kind": "Float", "defaultValue": 0.5},
                           {"name": "Count", "kind": "Int"}, {"name": "Fast", "kind": "Bool"}],
            "layers": [
              {"states": [
                {"name": "Idle", "clip": "anims/Idle", "scripts": [{"type": "RecordingScript", "label": "idle"}],
                 "transitions": [{"to": "Sliding", "conditions": [{"parameter": "Open"}]},
                                 {"to": "Counted", "conditions": [{"parameter": "Count", "mode": "Greater", "threshold": 2}]}]},
                {"name": "Sliding", "clip": "anims/Slide", "speedParameter": "Blend",
                 "scripts": [{"type": "RecordingScript", "label": "sliding"}],
                 "transitions": [{"to": "Idle", "exitTime": 1.5}]},
                {"name": "Counted"}]},
              {"name": "Upper", "weight": 0.25, "states": [{"name": "Lifting", "clip": "anims/Lift"}]}]})");
        // The list is static and outlives a test, so calls recorded by an earlier one are dropped
        // here.
        RecordingScript::calls.clear();
    }

    SceneObject& Door() {
        return Make(R"({"name": "Door", "components": [{"type": "Animator", "controller": "anims/Door"},
                                                         {"type": "DisableWitness"}]})");
    }
};

TEST_F(Animation, ClipsAnimatePosesAndDescribedFieldsAndWrapWhenTheyLoop) {
    // Three tracks drive a component field, a rotation and the active flag. The fourth names a
    // child that does not exist, and the last a property that clips do not know.
    WriteContent("anims/Glow.json", R"({"type": "AnimationClip", "loop": true, "tracks": [
        {"path": "Bulb", "property": "Light.intensity", "curves": [[[0, 0], [2, 4]]]},
        {"path": "Bulb", "property": "euler", "curves": [[], [[0, 0], [2, 90]]]},
        {"path": "Bulb", "property": "active", "curves": [[[0, 1], [1.5, 1], [1.6, 0], [2, 0]]]},
        {"path": "Missing", "property": "position", "curves": [[[0, 0], [2, 9]]]},
        {"path": "Bulb", "property": "localPosition", "curves": [[[0, 0], [2, 9]]]}]})");
    SceneObject& lamp = Make(R"({"name": "Lamp", "children": [{"name": "Bulb", "components": [{"type": "Light"}]}]})");
    const auto clip = LoadAsset<AnimationClip>("anims/Glow");
    EXPECT_FLOAT_EQ(clip->Length(), 2);
    const std::vector<std::string> warnings = TakeWarnings();
    // The track of the absent child is not among the warnings: a clip that has just loaded has no
    // object to look for the path in.
    ASSERT_EQ(warnings.size(), 1U) << "a property that no clip can drive is said once, when the clip loads";
    EXPECT_THAT(warnings[0], testing::HasSubstr("\"localPosition\""));

    struct Case {
        double time;
        float intensity;
        float yaw;
        bool active;
    };
    // At 0.5 s a quarter of the loop is over: 4 * 0.25 = 1 and 90 * 0.25 = 22.5. At 1.9 s the
    // active curve has dropped to 0. 2.5 s wraps to 0.5 s, so the first values return and the bulb
    // is switched on again.
    for (const Case& c : {Case{0.5, 1, 22.5f, true}, Case{1.9, 3.8f, 85.5f, false}, Case{2.5, 1, 22.5f, true}}) {
        // Sample takes a time within the clip, and LocalTime does the wrapping.
        clip->Sample(lamp, clip->LocalTime(c.time));
        SceneObject& bulb = *lamp.Find("Bulb");
        EXPECT_THAT(bulb.Require<Light>().intensity, FloatNear(c.intensity, 1e-4f)) << c.time;
        EXPECT_THAT(bulb.LocalEuler().y, FloatNear(c.yaw, 1e-3f)) << c.time;
        EXPECT_EQ(bulb.IsActive(), c.active) << c.time;
    }
}

TEST_F(Animation, TheNodeAnimationsOfAModelPlayAsClipsOfTheirNames) {
    // A leaf that slides 3 m along the file's z in 1 s: -z in the left-handed world.
    WriteContent("models/door.gltf", R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "Frame", "children": [1]}, {"name": "Leaf"}],
        "buffers": [{"byteLength": 32, "uri": "data:application/octet-stream;base64,AAAAAAAAgD8AAAAAAAAAAAAAAAAAAAAAAAAAAAAAQEA="}],
        "bufferViews": [{"buffer": 0, "byteLength": 8}, {"buffer": 0, "byteOffset": 8, "byteLength": 24}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [1]},
                      {"bufferView": 1, "componentType": 5126, "count": 2, "type": "VEC3"}],
        "animations": [{"name": "Take 001", "samplers": [{"input": 0, "output": 1}],
                        "channels": [{"sampler": 0, "target": {"node": 1, "path": "translation"}}]}]})");
    // The object is not made from the model. Its children carry the names of the model's nodes,
    // and the clip finds them by the path Frame/Leaf.
    SceneObject& door = Make(R"({"name": "Door", "children": [{"name": "Frame", "children": [{"name": "Leaf"}]}],
        "components": [{"type": "ClipPlayer", "playAutomatically": false, "modelClips": ["models/door.gltf#Take 001"]}]})");
    auto& player = door.Require<ClipPlayer>();
    // The clip goes by the part of its reference after the hash sign. It has to be started here
    // because automatic playing is off.
    ASSERT_TRUE(player.Play("Take 001"));
    ClipPlayer::State& state = *player.FindState("Take 001");
    EXPECT_FLOAT_EQ(state.Length(), 1);
    state.time = state.Length() * 0.5;
    RunFrames();
    // The time set was 0.5 s, or 1.5 m, and the frame run since then adds its own length at 3 m a
    // second.
    EXPECT_NEAR(door.Find("Frame/Leaf")->LocalPosition().z, -(1.5f + 3 * kFrameSeconds), 1e-4f);
}

TEST_F(Animation, AClipPlayerRunsItsClipWithASettableTime) {
    // The player starts the clip by itself, which slides x by 1 m a second: 0.5 s gives 0.5.
    SceneObject& car = Make(R"({"name": "Car", "components": [{"type": "ClipPlayer", "clips": ["anims/Slide"]}]})");
    auto& player = car.Require<ClipPlayer>();
    RunFor(0.5);
    EXPECT_NEAR(car.LocalPosition().x, 0.5f, 0.02f);
    ClipPlayer::State* state = player.FindState("Slide");
    ASSERT_NE(state, nullptr);
    // Three quarters of 2 s is 1.5 s; the next frame goes on from there.
    state->time = state->Length() * 0.75;
    RunFrames();
    EXPECT_NEAR(car.LocalPosition().x, 1.5f, 0.02f);
    // Passes the end of the clip at 2 s. It does not loop, so the player stops and the object
    // keeps the last pose.
    RunFor(1);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FLOAT_EQ(car.LocalPosition().x, 2);
}

TEST_F(Animation, ParametersAreReachedByNameAndByHash) {
    auto& animator = Door().Require<Animator>();
    EXPECT_FLOAT_EQ(animator.GetFloat("Blend"), 0.5f);
    // Mixes the two ways in on purpose: what is written by hash is read back by name or by hash,
    // and the other way round for Count.
    animator.SetFloat(Animator::Hash("Blend"), 2);
    animator.SetInteger("Count", 1);
    animator.SetBool(Animator::Hash("Fast"), true);
    EXPECT_FLOAT_EQ(animator.GetFloat(Animator::Hash("Blend")), 2);
    EXPECT_EQ(animator.GetInteger(Animator::Hash("Count")), 1);
    EXPECT_TRUE(animator.GetBool("Fast"));

    std::vector<std::string> names;
    for (const auto& parameter : animator.Parameters()) {
        EXPECT_EQ(parameter.hash, Animator::Hash(parameter.name));
        names.push_back(parameter.name);
    }
    // Parameters are listed in the order in which the controller declares them.
    EXPECT_THAT(names, ElementsAre("Open", "Blend", "Count", "Fast"));

    // Writing a parameter that the controller does not have is reported by one warning and
    // otherwise passed over.
    animator.SetBool("Missing", true);
    EXPECT_EQ(TakeWarnings().size(), 1u);
}

TEST_F(Animation, TriggersAndConditionsTakeTransitionsAndRunTheStateScripts) {
    SceneObject& door = Door();
    auto& animator = door.Require<Animator>();
    RunFrames();
    EXPECT_EQ(animator.CurrentState(0).name, "Idle");
    // The first layer of the controller has no name, so its states answer to the full name under
    // "Base Layer".
    EXPECT_TRUE(animator.CurrentState(0).IsName("Base Layer.Idle"));

    animator.SetTrigger("Open");
    RunFrames();
    EXPECT_EQ(animator.CurrentState(0).name, "Sliding");
    EXPECT_FALSE(animator.GetBool("Open")) << "The transition takes the trigger.";
    // The state being left is told before the state being entered, and the starting state has its
    // enter call too.
    EXPECT_THAT(RecordingScript::calls, ElementsAre("enter idle", "exit idle", "enter sliding"));

    // The state runs at half speed through its speed parameter, and leaves at normalised time 1.5: 6 s.
    RunFor(3);
    // 3 s at half speed are 1.5 s of a clip of 2 s, hence 0.75.
    const AnimatorStateInfo info = animator.CurrentState(0);
    EXPECT_NEAR(info.normalizedTime, 0.75f, 0.02f);
    EXPECT_FLOAT_EQ(info.speedMultiplier, 0.5f);
    // 5.5 s in all make 2.75 s of the clip, or 1.375, still short of the exit time.
    RunFor(2.5);
    EXPECT_GT(animator.CurrentState(0).normalizedTime, 1.3f) << "Normalised time grows past 1.";
    // 6.1 s in all give 1.525, just past the 1.5 at which the state leaves.
    RunFor(0.6);
    EXPECT_EQ(animator.CurrentState(0).name, "Idle");

    // The condition is strictly greater than 2: a count of 2 stays in Idle and 3 leaves it.
    animator.SetInteger("Count", 2);
    RunFrames();
    EXPECT_EQ(animator.CurrentState(0).name, "Idle");
    animator.SetInteger("Count", 3);
    RunFrames();
    EXPECT_EQ(animator.CurrentState(0).name, "Counted");
}

TEST_F(Animation, PlayingFromATimePosesAtOnceEvenAtSpeedZero) {
    SceneObject& door = Door();
    auto& animator = door.Require<Animator>();
    animator.SetSpeed(0);
    // Takes the upper layer out, so that the base layer alone poses the door.
    animator.SetLayerWeight(1, 0);
    // Sliding takes its speed from Blend; 1 makes it run at its natural rate once the animator
    // moves again.
    animator.SetFloat("Blend", 1);
    // Normalised time 0.25 of a clip of 2 s is 0.5 s, where x is 0.5. The pose must be there with
    // no frame run.
    animator.Play("Sliding", 0, 0.25f);
    EXPECT_FLOAT_EQ(door.LocalPosition().x, 0.5f);
    RunFrames(10);
    EXPECT_FLOAT_EQ(door.LocalPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(animator.CurrentState(0).normalizedTime, 0.25f);

    // As a designer's event sets it: the states stay where they are.
    CallByName(animator, "speed", ValueReader::Parse("1", "a test"));
    EXPECT_EQ(animator.CurrentState(0).name, "Sliding");
    RunFor(0.5);
    // Another half second at full speed takes x from 0.5 to 1.
    EXPECT_NEAR(door.LocalPosition().x, 1, 0.02f);
}

TEST_F(Animation, LayersBlendOverTheOnesBeforeByTheirWeight) {
    SceneObject& door = Door();
    auto& animator = door.Require<Animator>();
    // Arguments are the state, the layer and the normalised time. The lift ends at y = 4, and the
    // layer's weight of 0.25 over the base at 0 leaves 1.
    animator.Play("Lifting", 1, 1);
    EXPECT_FLOAT_EQ(door.LocalPosition().y, 1) << "A quarter of the way to 4.";
    animator.SetLayerWeight(1, 1);
    // No frame runs in this test, so the state is played again to get a pose with the new weight.
    animator.Play("Lifting", 1, 1);
    EXPECT_FLOAT_EQ(door.LocalPosition().y, 4);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 1);
    EXPECT_EQ(animator.LayerCount(), 2);
}

TEST_F(Animation, DeactivationResetsTheAnimatorAfterTheDisableCallbacks) {
    SceneObject& door = Door();
    auto& animator = door.Require<Animator>();
    // A value other than the default and a state other than the first, so that a reset can be told
    // from no change.
    animator.SetFloat("Blend", 3);
    animator.SetTrigger("Open");
    RunFrames();
    ASSERT_EQ(animator.CurrentState(0).name, "Sliding");

    door.SetActive(false);
    // The witness still saw 3 and Sliding, which places the reset after the callbacks. A component
    // that saves the animator's state when disabled depends on this order.
    EXPECT_FLOAT_EQ(door.Require<DisableWitness>().seen, 3);
    EXPECT_EQ(door.Require<DisableWitness>().state, "Sliding");
    door.SetActive(true);
    EXPECT_FLOAT_EQ(animator.GetFloat("Blend"), 0.5f);
    EXPECT_EQ(animator.CurrentState(0).name, "Idle");
    // No frame has run since the object came back, so the state is at its very beginning.
    EXPECT_FLOAT_EQ(animator.CurrentState(0).normalizedTime, 0);
}

TEST_F(Animation, ATimelineDrivesActivationAndAnimationTracks) {
    // Title is on from 1 s to 3 s. The second track names no kind and plays a clip; it gives no
    // duration, so the 2 s of the slide count and the whole lasts 2 + 2 = 4 s.
    LoadScene(R"([{"name": "Show", "components": [{"type": "TimelinePlayer", "playOnAwake": false, "tracks": [
                     {"kind": "Activation", "target": "/Title", "clips": [{"start": 1, "duration": 2}]},
                     {"target": "/Camera", "clips": [{"start": 2, "clip": "anims/Slide"}]}]}]},
                  {"name": "Title"}, {"name": "Camera"}])");
    auto& timeline = At<TimelinePlayer>("/Show");
    SceneObject& title = ObjectAt("/Title");
    SceneObject& camera = ObjectAt("/Camera");
    EXPECT_DOUBLE_EQ(timeline.Duration(), 4);

    // Playing applies time 0 at once, and Title is switched off because its clip has not begun.
    timeline.Play();
    EXPECT_FALSE(title.IsActive());
    RunFor(1.5);
    EXPECT_TRUE(title.IsActive());
    // One second at double speed goes from 1.5 s to 3.5 s. Title's clip ended at 3 s, and the
    // camera is 1.5 s into its slide.
    timeline.SetSpeed(2);
    RunFor(1);
    EXPECT_FALSE(title.IsActive());
    EXPECT_NEAR(camera.LocalPosition().x, 1.5f, 0.05f);

    timeline.Pause();
    // 1.25 s lies within Title's clip, so a timeline that applied the new time by itself would
    // switch Title on.
    timeline.SetTime(1.25);
    RunFrames(3);
    EXPECT_FALSE(title.IsActive()) << "A paused timeline shows a new time only when evaluated.";
    // Applies the time that was set without starting to play.
    timeline.Evaluate();
    EXPECT_TRUE(title.IsActive());
    EXPECT_EQ(timeline.State(), TimelineState::Paused);

    int stops = 0;
    const Subscription stopped = timeline.onStopped.Subscribe([&] { ++stops; });
    // The speed is still 2, so half a second from 3.5 s would go beyond the end. The time is held
    // at 4, the camera keeps its last pose and the stop is told once.
    timeline.SetTime(3.5);
    timeline.Play();
    RunFor(0.5);
    EXPECT_EQ(stops, 1);
    EXPECT_DOUBLE_EQ(timeline.Time(), 4);
    EXPECT_FLOAT_EQ(camera.LocalPosition().x, 2);
}

TEST_F(Animation, ParticleSystemsPlayStopAndClearWithTheirChildren) {
    // Neither system starts by itself, so the inner one can play only if the outer passes the call
    // on. The seeds make the runs repeatable.
    SceneObject& fountain = Make(R"({"name": "Fountain", "components": [
        {"type": "ParticleSystem", "playOnAwake": false, "emissionRate": 64, "seed": 7}],
        "children": [{"name": "Spray", "components": [
            {"type": "ParticleSystem", "playOnAwake": false, "emissionRate": 64, "seed": 8}]}]})");
    auto& outer = fountain.Require<ParticleSystem>();
    auto& inner = fountain.Find("Spray")->Require<ParticleSystem>();
    outer.Play();
    EXPECT_TRUE(inner.IsPlaying());
    RunFor(0.5);
    // 64 a second for half a second is 32; the tolerance of one allows for where the frames fall.
    EXPECT_NEAR(outer.ParticleCount(), 32, 1);
    EXPECT_NEAR(inner.ParticleCount(), 32, 1);
    // The particles are drawn as quads, with four vertices for each one alive.
    EXPECT_EQ(fountain.Require<MeshFilter>().mesh->Data().VertexCount(), outer.ParticleCount() * 4);

    // Stopping the outer system also ends the emission of the inner one, but takes away no
    // particle.
    outer.Stop();
    const int left = inner.ParticleCount();
    RunFrames();
    EXPECT_FALSE(inner.IsPlaying());
    EXPECT_LE(inner.ParticleCount(), left) << "Stopped systems emit no more; living particles finish.";
    EXPECT_GT(inner.ParticleCount(), 0);
    // Long enough for the last particle emitted to live out its life.
    RunFor(2.1);
    EXPECT_EQ(inner.ParticleCount(), 0);

    outer.Play();
    RunFor(0.5);
    // With false the call stays with this system; without an argument it goes on to the children.
    outer.Clear(false);
    EXPECT_EQ(outer.ParticleCount(), 0);
    EXPECT_GT(inner.ParticleCount(), 0);
    outer.Clear();
    EXPECT_EQ(inner.ParticleCount(), 0);
}

TEST_F(Animation, VelocityOverLifetimeMovesParticlesAlongItsCurves) {
    // A circle of radius 1 travelled twice over the particle's life of 1 s: the speed is 4π throughout.
    std::string x = "[", y = "[";
    // The velocity is the derivative of (cos wt, sin wt), that is (-w sin wt, w cos wt) with w =
    // 4π. Each pass adds a key of time and value to both lists, and the closing brackets are
    // supplied by the format string below.
    for (int i = 0; i <= 100; ++i) {
        const float t = i / 100.0f;
        const float w = 4 * glm::pi<float>();
        x += fmt::format("{}[{}, {}]", i ? "," : "", t, -w * std::sin(w * t));
        y += fmt::format("{}[{}, {}]", i ? "," : "", t, w * std::cos(w * t));
    }
    // A point shape and a start speed of 0 leave the curves as the sole cause of movement.
    SceneObject& swirl = Make(fmt::format(R"({{"name": "Swirl", "components": [{{"type": "ParticleSystem",
        "playOnAwake": false, "startSpeed": 0, "startLifetime": 1, "shape": "Point", "seed": 3,
        "velocityOverLifetime": {{"enabled": true, "x": {}], "y": {}]}}}}]}})",
                                          x, y));
    auto& system = swirl.Require<ParticleSystem>();
    // 1000 a second over a step of 0.001 s makes exactly one particle. Stopping right after that
    // step keeps it the only one.
    system.emissionRate = 1000;
    system.Play();
    system.Simulate(0.001f);
    system.Stop();
    ASSERT_EQ(system.ParticleCount(), 1);
    for (int i = 0; i < 125; ++i) system.Simulate(0.001f);
    const ParticleSystem::Particle& particle = system.Particles()[0];
    // 125 steps are 0.125 s, and 4π * 0.125 is π/2. The particle starts at the origin and not on
    // the circle, so it shows the way from (1, 0) to (0, 1), which is (-1, 1).
    EXPECT_NEAR(particle.position.x, -1, 0.05f) << "A quarter of a turn: at the top of the circle.";
    EXPECT_NEAR(particle.position.y, 1, 0.05f);
}

TEST_F(Animation, ParticlesAreDrawnByTheRendererFacingTheCamera) {
    // Static, so that the window given to the render system is not destroyed when the test
    // returns.
    static const auto window = OpenWindow({.title = "tests", .size = {64, 64}, .headless = true});
    RenderSystem& system = RenderSystem::Start(*window);
    // Without the sky and the tone mapping the colours of the materials reach the picture
    // unchanged, and the pixels can be compared exactly.
    system.environment.sky.enabled = false;
    system.environment.toneMapping = false;
    WriteContent("materials/Spark.json",
                 R"({"type": "Material", "shader": "Unlit", "properties": {"_Color": "#FF0000"}})");
    // The camera stands 4 m in front of the particles, which stay at the origin because they have
    // no speed. Blue behind an unlit red leaves no doubt about what covers a pixel.
    LoadScene(R"([
        {"name": "Camera", "position": [0, 0, -4], "components": [
            {"type": "Camera", "clear": "SolidColor", "background": [0, 0, 1, 1]}]},
        {"name": "Sparks", "components": [
            {"type": "ParticleSystem", "shape": "Point", "startSpeed": 0, "startSize": 3, "emissionRate": 64,
             "seed": 5},
            {"type": "MeshRenderer", "materials": ["materials/Spark"]}]}])");
    // Gives an emission of 64 a second time to bring out the first particles.
    RunFrames(4);
    const Picture drawn = system.CaptureNow();
    EXPECT_EQ(drawn.At(32, 32), (Pixel{255, 0, 0, 255})) << "Quads three metres across cover the middle.";
    EXPECT_EQ(drawn.At(1, 1), (Pixel{0, 0, 255, 255}));

    // Stopped before it is cleared, or the next frame could emit new particles.
    At<ParticleSystem>("/Sparks").Stop();
    At<ParticleSystem>("/Sparks").Clear();
    // The cleared particles vanish from the picture with the next frame drawn.
    RunFrames();
    EXPECT_EQ(system.CaptureNow().At(32, 32), (Pixel{0, 0, 255, 255})) << "Nothing is left to draw.";
}

}  // namespace
}  // namespace Testing
