// The street's props: traffic and its wheels, clocks, the equalizer, spiral particles, sound triggers and the
// behaviours that move or attach objects.

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "engine/animation/particles.h"
#include "engine/core/maths/rotation.h"
#include "engine/core/runtime.h"
#include "engine/media/audio_mixer.h"
#include "engine/media/audio_source.h"
#include "engine/ui/label.h"
#include "scene/props/clocks.h"
#include "scene/props/equalizer.h"
#include "scene/props/particle_shapes.h"
#include "scene/props/sound_triggers.h"
#include "scene/props/traffic.h"
#include "scene/props/transform_behaviours.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

// Compares the components one by one, so a failure names the axis that is off. The default
// tolerance of a millimetre absorbs float rounding; tests pass a tighter or looser one where the
// value calls for it.
void ExpectNear(Vec3 actual, Vec3 expected, float within = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, within);
    EXPECT_NEAR(actual.y, expected.y, within);
    EXPECT_NEAR(actual.z, expected.z, within);
}

/// The same turn, whichever of the two quaternions stands for it.
void ExpectSameTurn(Quat actual, Quat expected) {
    // A quaternion and its negative describe one rotation, so their dot product may be 1 or -1 and
    // the sign is dropped. For unit quaternions the dot is the cosine of half the angle between
    // the turns, so a tolerance of 1e-4 accepts a difference of about 1.6 degrees.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1, 1e-4f);
}

// Environment variables belong to the whole process, not to one fixture. Setting the driver here
// for each test also undoes the "disk" driver that the sound-thread test leaves behind.
class Props : public EngineTest {
protected:
    // Without a device the mixer works one frame's time at a time; the sound-thread test chooses one.
    Props() { setenv("SDL_AUDIODRIVER", "none", 1); }
};

// GetCount adds up the weights and does not count the entries: three entries weighing 1, 0 and 3
// give 4. An index is therefore a draw from 0 to 3, not a position in the list.
TEST_F(Props, WeightedListsChooseByWeightAndFallBackToTheFirst) {
    Objects models;
    models.objList.resize(3);
    models.objList[0].weight = 1;
    models.objList[1].weight = 0;
    models.objList[2].weight = 3;
    EXPECT_EQ(models.GetCount(), 4);
    // Walking the weights, index 0 uses up the 1 of the first entry, and 1, 2 and 3 fall in the 3
    // of the last. The middle entry has weight 0 and no index reaches it. 4 is one past the total
    // and -1 is below it, so both get the first entry.
    const struct {
        int index;
        int entry;
    } cases[] = {{0, 0}, {1, 2}, {2, 2}, {3, 2}, {4, 0}, {-1, 0}};
    for (const auto& c : cases) EXPECT_EQ(models.GetData(c.index), &models.objList[c.entry]) << c.index;
    EXPECT_THAT(log.Take(Log::Level::Info), testing::Contains("[ObjectData - GetData] Return default value :: index = 4"));

    // The fallback to the first entry needs an entry to exist, so callers must expect null from an
    // empty list.
    Morvane::Colors none;
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(none.GetData(0), nullptr) << "an empty list has no entry to give";
}

TEST_F(Props, TheKalmanGainStartsNearOneAndSettles) {
    KalmanFilter filter;
    // The gain falls roughly as one over the number of updates, like a running average: about 1,
    // 1/2, 1/3, 1/4.
    const float first[] = {0.990f, 0.498f, 0.332f, 0.249f};
    for (float gain : first) {
        filter.update(1);
        EXPECT_NEAR(filter.K, gain, 0.001f);
    }
    // Six more updates make ten, where the gain is about 1/10. After a thousand it would be 0.001
    // if it went on that way, but it levels off near 0.01, so the filter keeps following new
    // input.
    for (int i = 4; i < 10; ++i) filter.update(1);
    EXPECT_NEAR(filter.K, 0.100f, 0.001f);
    for (int i = 10; i < 1000; ++i) filter.update(1);
    EXPECT_NEAR(filter.K, 0.01f, 0.003f);
    filter.Reset();
    EXPECT_EQ(filter.X, 0);
    // From X = 0 the first update moves the estimate by the gain times the distance: 0.990 of the
    // way to 2, which is 1.98.
    EXPECT_NEAR(filter.update(2), 2 * 0.990f, 0.002f) << "after a reset it follows at once again";

    KalmanFilterVector3 vector;
    ExpectNear(vector.update({1, 2, 3}), Vec3(1, 2, 3) * vector.K);
}

// The tests call Lane before Spawner, because the spawner's JSON names the lane template that Lane
// writes. Each car then hangs at Street/Lane_n/Mover/Car/Body, which is the path the tests look
// up.
class Traffic : public Props {
protected:
    Traffic() {
        // A lane of 10 m driven in `seconds`, and a car whose paint takes the drawn colour.
        WriteContent("materials/Paint.json", R"({"type": "Material", "name": "CAR_Peinture", "shader": "Standard"})");
        WriteContent("materials/Glass.json", R"({"type": "Material", "shader": "Standard"})");
        // The body carries both materials, one with CAR_Peinture in its name and one without a
        // name, so a test can tell which of the two the painting touches.
        WriteContent("templates/car.json", R"({"name": "Car", "children": [
            {"name": "Body", "components": [{"type": "MeshFilter", "mesh": "shapes/Cube"},
                {"type": "MeshRenderer", "materials": ["materials/Paint", "materials/Glass"]}]}]})");
    }

    // The clip moves the child "Mover" along x from 0 to 10 and leaves the y and z curves empty,
    // so the position in metres shows how far the clip has played. With 10 seconds the car does
    // one metre a second. The doubled braces are fmt's way of writing a single one.
    void Lane(double seconds) {
        WriteContent("anims/lane/Take 001.json", fmt::format(R"({{"type": "AnimationClip", "name": "Take 001",
            "tracks": [{{"path": "Mover", "property": "position", "curves": [[[0, 0], [{}, 10]], [], []]}}]}})",
                                                             seconds));
        WriteContent("templates/lane.json", R"({"name": "Lane", "components": [
            {"type": "ClipPlayer", "clips": ["anims/lane/Take 001"]}], "children": [{"name": "Mover"}]})");
    }

    // The extra fields are pasted in straight after the models object, so a non-empty string must
    // begin with a comma. The returned reference belongs to the scene and is good while /Street
    // exists.
    AnimatedItemSpawner& Spawner(std::string_view fields) {
        Make(fmt::format(R"({{"name": "Street", "components": [{{"type": "AnimatedItemSpawner", "curves": ["templates/lane"],
            "models": {{"objList": [{{"obj": "templates/car"}}]}}{}}}]}})",
                         fields));
        return At<AnimatedItemSpawner>("/Street");
    }
};

TEST_F(Traffic, CarsStartAlongTheirLanesThenComeOneAnInterval) {
    Lane(10);
    // Equal ends of the spawn range take the chance out of the interval, so the counts below can
    // be exact.
    AnimatedItemSpawner& spawner = Spawner(R"(, "numberOfModelsAtStart": 5, "spawnTime": [2, 2])");
    ASSERT_EQ(spawner.Owner().ChildCount(), 5);
    EXPECT_EQ(spawner.modelCreatedCount, 5);
    for (int i = 0; i < 5; ++i) {
        SceneObject& lane = spawner.Owner().Child(i);
        EXPECT_EQ(lane.Name(), fmt::format("Lane_{}", i + 1));
        const float along = lane.Child(0).LocalPosition().x;
        EXPECT_GE(along, 0);
        EXPECT_LT(along, 10);
        EXPECT_EQ(lane.Child(0).Child(0).Name(), "Car") << "the car rides on the lane's first child";
    }
    // Just over one interval brings the sixth car, and the countdown starts again from the full
    // two seconds.
    RunFor(2.01);
    EXPECT_EQ(spawner.modelCreatedCount, 6);
    EXPECT_NEAR(spawner.timeBeforeNextModel, 2, 1e-6);
    EXPECT_NEAR(ObjectAt("/Street/Lane_6/Mover").LocalPosition().x, 0, 0.05f) << "a new car starts at the beginning";

    // The clock now stands at about 12.1 seconds. Cars came at 2, 4, 6, 8, 10 and 12, six on top
    // of the first five, which makes 11. Lane_6 started at 2 and needs 10 seconds, so it ended at
    // 12 and must have been removed.
    RunFor(10.1);
    EXPECT_EQ(spawner.modelCreatedCount, 11);
    for (SceneObject* lane : spawner.Owner().Children()) {
        EXPECT_NE(lane->Name(), "Lane_6") << "a car that has played its lane out is gone";
    }
    // Five seconds would have brought at least two more cars had the countdown gone on.
    spawner.Owner().SetActive(false);
    RunFor(5);
    EXPECT_EQ(spawner.modelCreatedCount, 11) << "a disabled spawner spawns nothing";
}

// Cars built from one template share their material assets, so writing a colour into the asset
// would repaint every car. The test reads the renderer's own materials and then loads the asset
// again to see that it has stayed without the property.
TEST_F(Traffic, PaintGoesOnCopiesOfTheNamedMaterials) {
    Lane(10);
    AnimatedItemSpawner& spawner = Spawner(R"(, "randomTexture": true, "isHdPipelineP": true,
        "colors": {"colorList": [{"color": "#3366CC"}]})");
    // The argument is the share of the lane already driven, so 0.5 on a 10 m lane puts the car at
    // 5 m. It is named Lane_1 because this spawner made no cars at the start.
    SceneObject* lane = spawner.CreateNewItem(0.5f);
    ASSERT_NE(lane, nullptr);
    auto* renderer = FindObject("/Street/Lane_1/Mover/Car/Body")->Get<MeshRenderer>();
    const auto materials = renderer->Materials();
    ASSERT_EQ(materials.size(), 2u);
    const Color paint = *ParseHtmlColor("#3366CC");
    EXPECT_EQ(materials[0]->GetColor("Color_CF7B3627"), paint);
    EXPECT_EQ(materials[0]->GetColor("Color_F141EB95"), (Color{1 - paint.r, 1 - paint.g, 1 - paint.b, 0}));
    EXPECT_FALSE(materials[1]->HasProperty("Color_CF7B3627")) << "only the materials whose name says paint";
    EXPECT_FALSE(LoadAsset<Material>("materials/Paint")->HasProperty("Color_CF7B3627")) << "the shared one is left";
    EXPECT_NEAR(lane->Child(0).LocalPosition().x, 5, 0.01f) << "half way along its lane";
}

TEST_F(Traffic, WithoutLanesOrModelsNothingIsSpawned) {
    Lane(10);
    // Two cars are asked for at the start, so the missing models are reported while the object is
    // being made, without a frame being run.
    Make(R"({"name": "Empty", "components": [{"type": "AnimatedItemSpawner", "curves": ["templates/lane"],
        "numberOfModelsAtStart": 2}]})");
    EXPECT_EQ(ObjectAt("/Empty").ChildCount(), 0);
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("no models to spawn")));

    AnimatedItemSpawner& spawner = Spawner(R"(, "randomTexture": true)");
    EXPECT_NE(spawner.CreateNewItem(0), nullptr) << "without textures only the painting is skipped";
}

TEST_F(Traffic, TenThousandCarsLeaveMemoryFlat) {
    // A lane of 0.05 seconds is over well within the 0.2 seconds that each batch runs, so every
    // batch has to clear itself away before the next one.
    Lane(0.05);
    // An interval of 1000 seconds keeps timed spawning out of a test that runs about two seconds
    // of game time. The final count is then exactly the cars asked for: 100 + 10 * 1000 = 10100.
    AnimatedItemSpawner& spawner = Spawner(R"(, "randomTexture": true, "isHdPipelineP": true, "spawnTime": [1000, 1000],
        "colors": {"colorList": [{"color": "#3366CC", "weight": 2}, {"color": "#EEEEEE"}]})");
    const auto drive = [&](int cars) {
        for (int i = 0; i < cars; ++i) spawner.CreateNewItem(0);
        RunFor(0.2);
        EXPECT_EQ(spawner.Owner().ChildCount(), 0);
    };
    // A first batch runs before the counts are taken, so that whatever is loaded once on first use
    // is part of the baseline. After that, 10000 more cars must leave the counts exactly equal.
    drive(100);
    const LiveCounts before = runtime->Counts();
    for (int round = 0; round < 10; ++round) drive(1000);
    EXPECT_EQ(runtime->Counts(), before);
    EXPECT_EQ(spawner.modelCreatedCount, 10100);
}

class Wheels : public Props {
protected:
    // fmt writes a bool as true or false, which is also how JSON spells it. The wheel's centre is
    // 0.25 above the car's origin, and that matches a wheel 0.5 m across.
    WheelAnimation& Car(bool steer) {
        Make(fmt::format(R"({{"name": "Car", "children": [{{"name": "Wheel", "position": [0.8, 0.25, 1.2],
            "components": [{{"type": "WheelAnimation", "doWheelAngle": {}}}]}}]}})",
                         steer));
        return At<WheelAnimation>("/Car/Wheel");
    }
};

TEST_F(Wheels, AWheelTurnsOnceACircumferenceForwardsAndBack) {
    WheelAnimation& wheel = Car(false);
    SceneObject& car = ObjectAt("/Car");
    const float speed = Pi / 2;  // Metres a second: 0.5 m across, one turn a second.
    // The car is moved by hand before each frame, and the wheel has to work out its speed from
    // that movement. The small 1e-9 keeps rounding in the summed time from adding one frame too
    // many.
    const auto drive = [&](float direction, double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrameSeconds) {
            car.SetPosition(car.Position() + Vec3(0, 0, direction * speed * static_cast<float>(kFrameSeconds)));
            RunFrames();
        }
    };
    drive(1, 0.25);
    drive(1, 0.25);
    // The first frames smooth the speed in; by half a second it is nearly all there.
    EXPECT_NEAR(wheel.currentWheelRotation, 180, 1);
    ExpectSameTurn(wheel.Owner().LocalRotation(), AngleAxis(wheel.currentWheelRotation, {1, 0, 0}));
    // One more second is 360 degrees on top of 180, yet the reading is 180 again, so the angle is
    // kept within one turn and does not grow with the distance.
    drive(1, 1);
    EXPECT_NEAR(wheel.currentWheelRotation, 180, 1) << "a whole turn more";
    drive(-1, 0.5);
    EXPECT_NEAR(wheel.currentWheelRotation, 0, 2) << "reversing turns it back";
}

TEST_F(Wheels, APausedFrameChangesNothing) {
    WheelAnimation& wheel = Car(true);
    SceneObject& car = ObjectAt("/Car");
    for (int i = 0; i < 20; ++i) {
        car.SetPosition(car.Position() + Vec3(0, 0, 0.1f));
        car.SetEuler({0, static_cast<float>(i), 0});
        RunFrames();
    }
    const float spin = wheel.currentWheelRotation, steer = wheel.currentWheelAngle;
    EXPECT_LT(steer, 0) << "a turn to the left steers the wheel, with the sign as written";
    // With a time scale of 0 a frame lasts no time, so a speed worked out as distance over time
    // would divide by zero. The car is moved during the pause on purpose, to give that division
    // something to divide.
    Time::SetScale(0);
    car.SetPosition(car.Position() + Vec3(0, 0, 0.1f));
    RunFrames(3);
    // These are exact comparisons: the three paused frames must leave both angles untouched, not
    // just close.
    EXPECT_EQ(wheel.currentWheelRotation, spin);
    EXPECT_EQ(wheel.currentWheelAngle, steer);
    Time::SetScale(1);
    for (int i = 0; i < 4; ++i) {
        car.SetPosition(car.Position() + Vec3(0, 0, 0.1f));
        RunFrames();
    }
    // Smoothing carries the last value into the next, so one infinite or undefined speed from the
    // pause would stay in every later frame. Checking a few frames after resuming finds such a
    // value.
    EXPECT_TRUE(std::isfinite(wheel.currentWheelAngle));
    EXPECT_TRUE(std::isfinite(wheel.previousSpeed.z));
    EXPECT_NE(wheel.currentWheelRotation, spin);
}

TEST_F(Props, ClockHandsFollowTheTimeOfDay) {
    // The hour hand does 30 degrees an hour and moves on with the minutes: 15.5 * 30 = 465. The
    // angle counts on past twelve hours and is negative for clockwise. The minute hand does 6
    // degrees a minute: 30 * 6 = 180.
    const ClockHandAngles at = ClockHandAngles::At(15, 30, 0);
    EXPECT_FLOAT_EQ(at.hour, -465);
    EXPECT_FLOAT_EQ(at.minute, -180);
    EXPECT_FLOAT_EQ(at.second, 0);

    // The test clock starts at 10:00:00 UTC.
    setenv("TZ", "UTC0", 1);
    // The C library takes up a changed TZ through tzset. Without it the expected hour would depend
    // on the time zone of the machine.
    tzset();
    Make(R"({"name": "Clock", "components": [{"type": "AnalogClock", "hourHand": "./Hour", "minuteHand": "./Minute",
        "secondHand": "./Second", "offset": [0, 0, 0]}],
        "children": [{"name": "Hour"}, {"name": "Minute"}, {"name": "Second"}]})");
    ExpectSameTurn(ObjectAt("/Clock/Hour").LocalRotation(), AngleAxis(-300, {0, 0, 1}));
    ExpectSameTurn(ObjectAt("/Clock/Minute").LocalRotation(), AngleAxis(0, {0, 0, 1}));
    // Fifteen seconds at 6 degrees each turn the second hand by 90. They are also a quarter of a
    // minute, so the minute hand has crept a quarter of its 6 degrees, which is 1.5.
    RunFor(15.01);
    ExpectSameTurn(ObjectAt("/Clock/Second").LocalRotation(), AngleAxis(-90, {0, 0, 1}));
    ExpectSameTurn(ObjectAt("/Clock/Minute").LocalRotation(), AngleAxis(-1.5f, {0, 0, 1}));
}

TEST_F(Props, ATextClockWritesTheTimeOnceASecond) {
    setenv("TZ", "UTC0", 1);
    tzset();
    Make(R"({"name": "Sign", "components": [{"type": "Label"}, {"type": "TextClock", "textClockItems": [
        {"textFormat": "HH:mm:ss", "onChange": [{"target": ".:Label", "set": "text"}]}]}]})");
    // The first text is there as soon as the object is made, without waiting for a second to pass.
    EXPECT_EQ(At<Label>("/Sign").Text(), "10:00:00");
    RunFor(0.9);
    EXPECT_EQ(At<Label>("/Sign").Text(), "10:00:00");
    // The two runs add up to 1.1 seconds, so the change falls between them and neither check sits
    // on the edge of a second.
    RunFor(0.2);
    EXPECT_EQ(At<Label>("/Sign").Text(), "10:00:01");
}

class Equalizer : public Props {
protected:
    /// Interleaved stereo of a sine, one second at the mixer's rate.
    static std::vector<float> Tone(double frequency, int frames = 48000) {
        // Both channels get the same value, so the vector holds two samples for each frame: 96000
        // for the default second.
        std::vector<float> samples;
        for (int i = 0; i < frames; ++i) {
            const auto value = static_cast<float>(0.25 * std::sin(2 * 3.14159265358979 * frequency * i / 48000));
            samples.push_back(value);
            samples.push_back(value);
        }
        return samples;
    }

    // The comparison is strict, so on a tie the lower band wins, and silence gives band 0.
    static int Loudest(const EqualizerBands& bands) {
        int best = 0;
        for (int k = 1; k < bands.Count(); ++k) {
            if (bands.Level(k) > bands.Level(best)) best = k;
        }
        return best;
    }
};

TEST_F(Equalizer, BandsSpreadFromLowToHigh) {
    const EqualizerBands bands(8, 0.003f);
    // Both cuts fit the cube of (k + 1) / 8 plus the second constructor argument: 1/8 cubed is
    // 1/512 for the first band, and 8/8 cubed is 1 for the last. The low bands therefore lie much
    // closer together than the high ones.
    EXPECT_FLOAT_EQ(bands.Band(0).cut, 1.0f / 512 + 0.003f);
    EXPECT_FLOAT_EQ(bands.Band(7).cut, 1.003f);
    EXPECT_NEAR(bands.Band(7).gain, -0.128f, 1e-5f);
    EXPECT_FLOAT_EQ(bands.Band(3).bw, 0.125f);

    const struct {
        double frequency;
        int band;
    } tones[] = {{60, 0}, {100, 1}, {400, 2}, {1000, 3}, {2000, 4}, {3000, 5}, {5000, 6}};
    for (const auto& tone : tones) {
        // Each tone gets new bands, since levels left from the tone before could win the
        // comparison.
        EqualizerBands fresh(8, 0.003f);
        std::vector<float> samples = Tone(tone.frequency);
        fresh.Process(samples, 2);
        EXPECT_EQ(Loudest(fresh), tone.band) << tone.frequency << " Hz";
    }
}

TEST_F(Equalizer, MonitoringPlaysOneBandAndANameOfNoBandLeavesTheSound) {
    const std::vector<float> tone = Tone(1000, 4800);
    // Monitor 0 means no monitoring, although there is a band 0. 8 is one past the last band, and
    // 100 and -3 are far outside. For all four the samples must come back exactly as they went in.
    for (int monitor : {0, 8, 100, -3}) {
        EqualizerBands bands(8, 0.003f);
        bands.SetMonitor(monitor);
        std::vector<float> samples = tone;
        bands.Process(samples, 2);
        EXPECT_EQ(samples, tone) << monitor;
    }
    EqualizerBands bands(8, 0.003f);
    bands.SetMonitor(3);
    std::vector<float> samples = tone;
    bands.Process(samples, 2);
    EXPECT_NE(samples, tone);
    // Process rewrites the buffer in place. Samples 200 and 201 are the left and right of frame
    // 100.
    EXPECT_EQ(samples[200], samples[201]) << "every channel hears the band";
}

TEST_F(Equalizer, WrongColumnsLeaveItStill) {
    Make(R"({"name": "Bars", "components": [{"type": "EqualizerAnimator",
        "topEqualizerColumns": ["./A", "./B", "./C", "./D"], "bottomEqualizerColumns": ["./A", "./B", "./C"]}],
        "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D"}]})");
    // Three frames run but exactly one error is expected, so the mismatch of four columns against
    // three is reported once and not on every frame.
    RunFrames(3);
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("Top and Bottom equalizers are not equal!")));
    EXPECT_FALSE(At<EqualizerAnimator>("/Bars").IsInitialized());
    ExpectNear(ObjectAt("/Bars/A").LocalScale(), Vec3(1));

    Make(R"({"name": "None", "components": [{"type": "EqualizerAnimator"}]})");
    RunFrames();
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("No equalizer columns assigned")));
}

TEST_F(Equalizer, AToneOnTheSoundThreadLiftsItsBar) {
    // The disk driver plays on a sound thread of its own, as a device would.
    const std::string written = (folder / "device.raw").string();
    // This replaces the "none" set by the fixture and has to happen before the mixer opens its
    // device. The delay is the driver's wait between writes in milliseconds, so the sound runs
    // through faster than it would be heard.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", written.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    // Writing a file first makes sure the sounds folder exists, because ffmpeg does not create the
    // folder it writes into. The test needs ffmpeg on the path and stops here if the command
    // fails.
    WriteContent("sounds/readme.txt", "");
    ASSERT_EQ(std::system(fmt::format("ffmpeg -v error -y -f lavfi -i sine=frequency=1000:duration=2 {}",
                                      (folder / "content" / "sounds" / "khz.wav").string())
                              .c_str()),
              0);
    // Eight top and eight bottom columns match the bands one to one, and 1000 Hz belongs to band 3
    // in the table of tones above, so T3 and B3 are the bars to watch.
    std::string columns, top, bottom;
    for (int k = 0; k < 8; ++k) {
        columns += fmt::format(R"({}{{"name": "T{}"}}, {{"name": "B{}"}})", k ? ", " : "", k, k);
        top += fmt::format(R"({}"./T{}")", k ? ", " : "", k);
        bottom += fmt::format(R"({}"./B{}")", k ? ", " : "", k);
    }
    Make(fmt::format(R"({{"name": "Bars", "components": [
        {{"type": "AudioSource", "clip": "sounds/khz.wav", "loop": true}},
        {{"type": "EqualizerAnimator", "topEqualizerColumns": [{}], "bottomEqualizerColumns": [{}]}}],
        "children": [{}]}})",
                     top, bottom, columns));
    RunFrames();
    const EqualizerAnimator& equalizer = At<EqualizerAnimator>("/Bars");
    ASSERT_TRUE(equalizer.IsInitialized());
    ASSERT_TRUE(Service<AudioMixer>().HasDevice());
    // The sound thread runs on real time while frames run when the test asks for them, so the wait
    // uses a real clock. After 30 seconds it gives up, and a silent thread shows as a failed check
    // instead of a hang.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // No frames run in this loop, so the level rises by the sound thread's work alone. It is read
    // here while that thread is writing it, and the bands have to allow for that.
    while (equalizer.Bands()->Level(3) < 0.5f && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(Loudest(*equalizer.Bands()), 3);
    // The bars move during frames, so the animator needs some of them to carry the levels over
    // into the scales.
    RunFor(1);
    const float lifted = ObjectAt("/Bars/T3").LocalScale().y;
    EXPECT_GT(lifted, ObjectAt("/Bars/T0").LocalScale().y);
    EXPECT_GT(lifted, ObjectAt("/Bars/T7").LocalScale().y);
    EXPECT_EQ(ObjectAt("/Bars/B3").LocalScale(), ObjectAt("/Bars/T3").LocalScale()) << "the mirror follows";
    EXPECT_GE(ObjectAt("/Bars/T7").LocalScale().y, 0.2f);
    EXPECT_LE(lifted, 1);
    // Removes the source and the equalizer while the mixer and its device are still up, so they
    // have to let go of the sound thread here.
    DestroyNow(ObjectAt("/Bars"));
}

TEST_F(Props, ASpiralGivesParticlesACircularVelocity) {
    SpiralParticleShapeModule spiral;
    spiral.startRadius = spiral.endRadius = 1;
    spiral.height = 0;
    spiral.loopCount = 2;
    for (float t : {0.0f, 0.3f, 0.75f, 1.0f}) {
        // Two loops at radius 1 in one unit of time cover 2 * 2 Pi = 4 Pi, and with no height and
        // an even radius the speed is the same at every point.
        EXPECT_NEAR(Length(spiral.GetVelocity(t)), 4 * Pi, 1e-4f);
        EXPECT_NEAR(Length(spiral.GetPoint(t)), 1, 1e-5f);
    }
    spiral.endRadius = 3;
    spiral.height = 2;
    // Half way through two loops is one full turn, back on the x axis, with the radius half way
    // from 1 to 3 and half the height of 2 along z. A quarter of the way is half a turn, at radius
    // 1.5 on the other side.
    ExpectNear(spiral.GetPoint(0.5f), {2, 0, 1}, 1e-4f);
    ExpectNear(spiral.GetPoint(0.25f), {-1.5f, 0, 0.5f}, 1e-4f);

    Make(R"({"name": "Fountain", "components": [{"type": "ParticleSystem"}, {"type": "ParticleShape",
        "spiralModule": {"startRadius": 1, "endRadius": 1, "height": 0, "loopCount": 2}}]})");
    const VelocityOverLifetime& velocity = At<ParticleSystem>("/Fountain").velocityOverLifetime;
    EXPECT_TRUE(velocity.enabled);
    EXPECT_EQ(velocity.space, ParticleSpace::Local);
    // The spiral is handed to the particle system as sampled curves: 101 keys cover 0 to 1 in
    // steps of 0.01.
    ASSERT_EQ(velocity.x.keys.size(), 101u);
    EXPECT_NEAR(velocity.y.Evaluate(0), 4 * Pi, 1e-4f);
    // At 0.125 of two loops the angle is a quarter turn, so a particle that set off along y now
    // moves along -x. The time lies between two keys, hence the wider tolerance.
    EXPECT_NEAR(velocity.x.Evaluate(0.125f), -4 * Pi, 0.01f);
}

TEST_F(Props, UxHandlesRaiseTheirEventsInOrderOnChange) {
    std::vector<std::string> heard;
    UXHandle handle(UIManager::InstructionUI::TapToPlace, UIManager::InstructionGoals::PlacedAnObject);
    // The subscriptions are declared after the list and the handle and so are destroyed before
    // them, which matters because the callbacks hold a reference to the list.
    const Subscription listening[] = {
        handle.onEventChange.Subscribe([&](bool s) { heard.push_back(fmt::format("change {}", s)); }),
        handle.onEventChangeInverted.Subscribe([&](bool s) { heard.push_back(fmt::format("inverted {}", s)); }),
        handle.onEventChangeTrue.Subscribe([&] { heard.push_back("true"); }),
        handle.onEventChangeFalse.Subscribe([&] { heard.push_back("false"); })};
    // A new handle is already false, so setting false again is no change and raises nothing.
    handle.SetState(false);
    EXPECT_TRUE(heard.empty());
    handle.SetState(true);
    EXPECT_THAT(heard, testing::ElementsAre("change true", "inverted false", "true"));
}

TEST_F(Props, SnapshotsFollowTheirConditions) {
    WriteContent("audio/Quiet.json", R"({"type": "MixerSnapshot", "groups": {"Street": 0.2}})");
    WriteContent("audio/Loud.json", R"({"type": "MixerSnapshot", "groups": {"Street": 1}})");
    Make(R"({"name": "Enter", "components": [{"type": "SnapshotActivator", "snapshot": "audio/Quiet",
        "transitionTime": 0, "condition": "OnEnable"}]})");
    // A transition time of 0 takes effect at once, so the volume can be read without running a
    // frame.
    EXPECT_FLOAT_EQ(Service<AudioMixer>().GroupVolume("Street"), 0.2f);
    // Moving to another snapshot first makes a wrong reaction visible: if disabling applied the
    // snapshot again, the volume would drop from 1 back to 0.2.
    LoadAsset<MixerSnapshot>("audio/Loud")->TransitionTo(0);
    ObjectAt("/Enter").SetActive(false);
    EXPECT_FLOAT_EQ(Service<AudioMixer>().GroupVolume("Street"), 1) << "condition 1 does nothing when disabled";
}

TEST_F(Props, TriggersPlayAndMixOnTheirConditions) {
    WriteContent("sounds/readme.txt", "");
    ASSERT_EQ(std::system(fmt::format("ffmpeg -v error -y -f lavfi -i sine=frequency=880:duration=0.5 {}",
                                      (folder / "content" / "sounds" / "chime.wav").string())
                              .c_str()),
              0);
    WriteContent("audio/Inside.json", R"({"type": "MixerSnapshot", "groups": {"Street": 0.3}})");
    // The source does not play by itself, so the trigger is what can start it. The sound waits for
    // the visitor to leave and the snapshot for it to enter, which lets one walk through the door
    // test both conditions apart.
    LoadScene(R"([
        {"name": "Door", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 4, 2]},
            {"type": "AudioSource", "clip": "sounds/chime.wav", "playOnAwake": false},
            {"type": "AudioSoundPlayTrigger", "source": ".", "condition": "OnExit"},
            {"type": "SnapshotTrigger", "snapshot": "audio/Inside", "transitionTime": 0, "condition": "OnEnter"}]},
        {"name": "Visitor", "position": [-10, 0, 0], "components": [
            {"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider", "size": 0.5}]}])");
    const auto& chime = At<AudioSource>("/Door");
    // The visitor jumps straight to the new place, and the frames afterwards let the physics
    // notice the overlap or its end. Three frames are also short enough for the half-second chime
    // to be still playing at the last check.
    const auto walkTo = [&](float x) {
        ObjectAt("/Visitor").SetPosition({x, 0, 0});
        RunFrames(3);
    };
    walkTo(0);
    EXPECT_FALSE(chime.IsPlaying()) << "it chimes on the way out only";
    EXPECT_FLOAT_EQ(Service<AudioMixer>().GroupVolume("Street"), 0.3f);
    walkTo(10);
    EXPECT_TRUE(chime.IsPlaying());
}

TEST_F(Props, FloatingStaysInItsBoxAndComesBack) {
    Make(R"({"name": "Balloon", "position": [2, 3, 4], "components": [{"type": "FloatingTransform",
        "extendSize": [1, 0, 0], "lerpTime": 0.5}]})");
    const auto& floating = At<FloatingTransform>("/Balloon");
    Vec3 target = floating.targetPosition;
    // The count starts at 1 for the target chosen when the object was made. Six half seconds fit
    // into three seconds, and the range of 5 to 7 leaves room for a change on either edge.
    int targets = 1;
    for (int i = 0; i < 192; ++i) {
        RunFrames();
        const Vec3 at = ObjectAt("/Balloon").Position();
        EXPECT_LE(std::abs(at.x - 2), 1.01f);
        if (floating.targetPosition != target) {
            target = floating.targetPosition;
            ++targets;
        }
        EXPECT_NEAR(target.y, 3, 1e-5f);
        EXPECT_NEAR(target.z, 4, 1e-5f);
    }
    EXPECT_GE(targets, 5);
    EXPECT_LE(targets, 7) << "one target each half second over three seconds";
    ObjectAt("/Balloon").SetActive(false);
    EXPECT_EQ(ObjectAt("/Balloon").Position(), Vec3(2, 3, 4));
}

TEST_F(Props, NoiseShakesWithinItsAmplitude) {
    Make(R"({"name": "Leaf", "position": [1, 1, 1], "components": [{"type": "TransformNoise", "restoreOnDisable": true,
        "positionX": {"amplitude": 2, "frequency": 3}, "rotationZ": {"amplitude": 10, "frequency": 1}}]})");
    float widest = 0;
    for (int i = 0; i < 200; ++i) {
        RunFrames();
        const Vec3 at = ObjectAt("/Leaf").LocalPosition();
        EXPECT_LE(std::abs(at.x - 1), 2.0001f);
        EXPECT_EQ(at.y, 1) << "a channel of amplitude 0 stays";
        widest = std::max(widest, std::abs(at.x - 1));
    }
    // The bounds above would also hold for a leaf that never moved, so this asks for some real
    // movement.
    EXPECT_GT(widest, 0.2f);
    ObjectAt("/Leaf").SetActive(false);
    EXPECT_EQ(ObjectAt("/Leaf").LocalPosition(), Vec3(1, 1, 1));
    // Quat takes w first, so this is no rotation, which is how the leaf began.
    ExpectSameTurn(ObjectAt("/Leaf").LocalRotation(), Quat(1, 0, 0, 0));
}

TEST_F(Props, ClampingPutsTheObjectBackInItsBox) {
    Make(R"({"name": "Puck", "position": [0, 0, 0], "components": [{"type": "ClampTransformPosition", "space": "worldSpace",
        "boxSize": {"center": [0, 0, 0], "extents": [2, 1, 2]}}]})");
    ObjectAt("/Puck").SetPosition({7, 0.5f, 1});
    RunFrames();
    EXPECT_EQ(ObjectAt("/Puck").Position(), Vec3(2, 0.5f, 1)) << "on the face, in the same frame";

    // In local space under a moved and turned parent, the box stays where it was written, about the object.
    Make(R"({"name": "Table", "position": [10, 0, 5], "rotation": [0, 90, 0], "children": [
        {"name": "Cup", "position": [1, 0, 0], "rotation": [0, 90, 0], "components": [{"type": "ClampTransformPosition",
         "space": "localSpace", "boxSize": {"center": [0, 0, 0], "extents": [1, 0.5, 3]}}]}]})");
    SceneObject& cup = ObjectAt("/Table/Cup");
    const Vec3 start = cup.Position();
    RunFrames(2);
    // The cup starts inside its box, so clamping must not shift it, even though parent and cup are
    // both turned.
    ExpectNear(cup.Position(), start);
    cup.SetLocalPosition({1, 0, 2});
    RunFrames();
    ExpectNear(cup.LocalPosition(), {1, 0, 1});  // The box's x and z swap in the parent's space.
    // The cup's quarter turn lays the box's z extent of 3 along the parent's x. Around the
    // starting x of 1 this allows up to 4, so 9 is cut to 4.
    cup.SetLocalPosition({9, 0, 0});
    RunFrames();
    ExpectNear(cup.LocalPosition(), {4, 0, 0});
    // This goes to the centre as written in the parent's space, (0, 0, 0), and not to the cup's
    // starting place at x = 1.
    At<ClampTransformPosition>("/Table/Cup").ResetToBoxCenter();
    ExpectNear(cup.LocalPosition(), {0, 0, 0});
}

TEST_F(Props, CopyingEndsAtTheReferencedPose) {
    Make(R"({"name": "Marker", "position": [1, 2, 3], "rotation": [0, 90, 0]})");
    Make(R"({"name": "Far", "id": "far-marker", "position": [-5, 0, 0]})");
    Make(R"({"name": "Follower", "components": [{"type": "CopyTransformFull", "target": "/Marker",
        "crossSceneReference": "far-marker", "offsetPosition": [0, 0, 1]}]})");
    RunFrames();
    // While a cross-scene reference is set it wins over the target: the result is the far marker's
    // -5 plus the offset, not the place of /Marker. Clearing it makes the target count again.
    ExpectNear(ObjectAt("/Follower").Position(), {-5, 0, 1});
    At<CopyTransformFull>("/Follower").crossSceneReference.clear();
    RunFrames();
    ExpectNear(ObjectAt("/Follower").Position(), {2, 2, 3});  // The offset turned with the marker.
    ExpectSameTurn(ObjectAt("/Follower").Rotation(), FromEuler({0, 90, 0}));

    // Now the marker is moved to the follower. The follower still has the 90 degree turn it copied
    // before, so the offset along z becomes one along x, and the marker lands at (1, 0, 0).
    At<CopyTransformFull>("/Follower").invertCopy = true;
    ObjectAt("/Follower").SetPosition({0, 0, 0});
    RunFrames();
    ExpectNear(ObjectAt("/Marker").Position(), {1, 0, 0});
}

TEST_F(Props, AttachingGivesTheTargetBackAsItWas) {
    Make(R"({"name": "Shelf", "children": [{"name": "Vase", "position": [1, 2, 3], "rotation": [0, 30, 0]}]})");
    Make(R"({"name": "Hand", "position": [5, 0, 0], "components": [{"type": "SetParentBehaviour",
        "target": "/Shelf/Vase", "localPosition": [0, 1, 0]}]})");
    // Finding the vase under /Hand already shows that it was moved there. The same object is only
    // given a new parent, so this reference stays good when it goes back to the shelf.
    SceneObject& vase = ObjectAt("/Hand/Vase");
    ExpectNear(vase.Position(), {5, 1, 0});
    ObjectAt("/Hand").SetActive(false);
    EXPECT_EQ(vase.Parent(), &ObjectAt("/Shelf"));
    // The old local position and rotation must come back along with the parent, since attaching
    // had replaced the position with (0, 1, 0).
    ExpectNear(vase.LocalPosition(), {1, 2, 3});
    ExpectSameTurn(vase.LocalRotation(), FromEuler({0, 30, 0}));
}

}  // namespace
}  // namespace Testing
