/*
 * Checks how single values look in JSON, from numbers and vectors to rotations, colours, curves
 * and layer masks. Read, Written and ReadFailure carry the tests: text to value, value to text,
 * and text to the message of the refusal. Chaining Written into Read shows that a form loses
 * nothing. Two tests touch state beyond their own variables, the reader for colour assets and the
 * layer names, so they set it up or clear it themselves.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/error.h"
#include "engine/core/runtime.h"
#include "engine/core/scene/layers.h"
#include "engine/core/types/value_types.h"
#include "failure.h"

namespace Engine {
namespace {

template <class V>
V Read(std::string_view json) {
    // The file name serves only as the start of failure messages, so each expected text begins
    // with it.
    return ValueReader::Parse(json, "data/Test.json").As<V>();
}

template <class V>
std::string Written(const V& value) {
    Json json;
    ValueWriter(json).Put(value);
    std::string text = FormatJson(json);
    // Removes the newline that FormatJson puts at the end.
    text.pop_back();
    return text;
}

template <class V>
std::string ReadFailure(std::string_view json) {
    // The value is thrown away; what counts is the message of the error that reading raises.
    return Testing::FailureOf([&] { Read<V>(json); });
}

TEST(PlainValues, ReadTheirFormsAndWriteTheShortest) {
    // One number fills all three components.
    EXPECT_EQ(Read<Vec3>("2"), Vec3(2));
    EXPECT_EQ(Read<Vec3>("[1, 2.5, -3]"), Vec3(1, 2.5f, -3));
    EXPECT_EQ(Written(Vec3(1, 2.5f, -3)), "[1, 2.5, -3]");
    EXPECT_EQ(Read<IVec2>("[3, -4]"), IVec2(3, -4));
    EXPECT_EQ(Read<Rect>("[1, 2, 30, 40]"), (Rect{1, 2, 30, 40}));
    EXPECT_EQ(Written(Rect{1, 2, 30, 40}), "[1, 2, 30, 40]");
    // The JSON gives no center, which therefore stays at 0.
    EXPECT_EQ(Read<Bounds>(R"({"size": [2, 2, 2]})"), (Bounds{Vec3(0), Vec3(2)}));
    EXPECT_EQ(Read<char>("\"x\""), 'x');
    EXPECT_EQ(Written('x'), "\"x\"");
    // A lone 0xE9 byte is not valid UTF-8, so it cannot simply be copied into JSON text; the round
    // trip shows that the character still survives.
    EXPECT_EQ(Read<char>(Written(static_cast<char>(0xE9))), static_cast<char>(0xE9));
    // The largest 64-bit value fits neither a signed integer nor, exactly, a double.
    EXPECT_EQ(Read<std::uint64_t>("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(Read<std::int8_t>("-128"), -128);
    EXPECT_EQ(Read<double>("0.1"), 0.1);
    EXPECT_EQ(Written(0.1), "0.1");
}

TEST(PlainValues, RefuseTheWrongShapeOrRange) {
    EXPECT_EQ(ReadFailure<Vec3>("[1, 2]"), "data/Test.json: expected a list of 3 numbers, not 2.");
    EXPECT_EQ(ReadFailure<std::uint8_t>("300"), "data/Test.json: 300 is out of range: it must be from 0 to 255.");
    EXPECT_EQ(ReadFailure<int>("2.5"), "data/Test.json: expected a whole number, not 2.5.");
    EXPECT_EQ(ReadFailure<bool>("1"), "data/Test.json: expected true or false, not 1.");
    // A double holds 1e39, but float ends near 3.4e38; without a check the value would turn into
    // infinity.
    EXPECT_EQ(ReadFailure<float>("1e39"), "data/Test.json: 1e+39 is too large for this value.");
    EXPECT_EQ(ReadFailure<char>("\"ab\""), "data/Test.json: expected one character, not \"ab\".");
    EXPECT_EQ(ReadFailure<Bounds>(R"({"centre": 1})"),
              "data/Test.json: centre: \"centre\" is not known here. Did you mean \"center\"?");
    EXPECT_EQ(ReadFailure<Rect>("[1, 2, 3]"), "data/Test.json: expected 4 numbers, [x, y, width, height].");
}

TEST(PlainValues, RotationsAreEulerDegreesWhereTheyGiveTheRotationBack) {
    EXPECT_TRUE(NearlyEqual(Read<Quat>("[0, 90, 0]"), FromEuler({0, 90, 0})));
    // JSON has the order x, y, z, w while the constructor takes w first, so both sides are the
    // identity.
    EXPECT_EQ(Read<Quat>("[0, 0, 0, 1]"), Quat(1, 0, 0, 0));
    EXPECT_EQ(Written(FromEuler({0, 90, 0})), "[0, 90, 0]");
    EXPECT_EQ(Written(FromEuler({30, 45, 10})), "[30, 45, 10]");
    EXPECT_EQ(Written(Quat(1, 0, 0, 0)), "[0, 0, 0]");
    // Not a rotation: only the four numbers keep it.
    EXPECT_EQ(Written(Quat(2, 0, 0, 0)), "[0, 0, 0, 2]");
    // Angles near a quarter turn of pitch, at a half turn and beyond may come back as other angles
    // for the same rotation. The test therefore compares rotations, with a small tolerance, and
    // not the text.
    for (const Vec3& degrees : {Vec3(10, 20, 30), Vec3(89.5f, 10, 0), Vec3(0, 180, 0), Vec3(-45, 270, 5)}) {
        const Quat rotation = FromEuler(degrees);
        EXPECT_TRUE(NearlyEqual(Read<Quat>(Written(rotation)), rotation, 1e-4f)) << Written(rotation);
    }
}

// Stands in for the asset system with a single known colour. Any other path throws, which lets the
// test see how the reader passes on such an error.
Color ReadSwatch(std::string_view path) {
    if (path == "theme/colors#Accent") return {0.2f, 0.4f, 0.6f, 1};
    throw Error("There is no colour asset \"{}\".", path);
}

TEST(PlainValues, ColoursAreHexNamesChannelsOrColourAssets) {
    EXPECT_EQ(Read<Color>("\"#FF0000\""), Colors::Red);
    // The last two digits are alpha: 0x80 is 128, hence 128 / 255.
    EXPECT_EQ(Read<Color>("\"#00FF0080\""), Colors::Green.WithAlpha(128 / 255.0f));
    EXPECT_EQ(Read<Color>("[1, 1, 0]"), Colors::Yellow);
    EXPECT_EQ(Read<Color>("[0, 0, 1, 0.5]"), Colors::Blue.WithAlpha(0.5f));
    EXPECT_EQ(Read<Color>("\"#FFFFFF@0.25\""), Colors::White.WithAlpha(0.25f));
    EXPECT_EQ(Read<Color32>("\"#102030\""), (Color32{0x10, 0x20, 0x30, 255}));
    EXPECT_EQ(Written(Color{1, 0, 0, 128 / 255.0f}), "\"#FF000080\"");
    EXPECT_EQ(Written(Color32{0x10, 0x20, 0x30, 255}), "\"#102030\"");
    // Channels that no byte holds exactly, or beyond 0..1, keep their numbers.
    EXPECT_EQ(Written(Color{0.3f, 2, 0, 1}), "[0.3, 2, 0, 1]");

    // Five digits fit neither the form with six nor the one with eight.
    EXPECT_EQ(ReadFailure<Color>("\"#12345\""),
              "data/Test.json: \"#12345\" is no colour: write \"#RRGGBB\", \"#RRGGBBAA\", a colour name or the path "
              "of a colour asset.");
    EXPECT_EQ(ReadFailure<Color>("\"#FFFFFF@half\""),
              "data/Test.json: \"half\" after \"@\" is no alpha: write a number such as \"@0.5\".");

    // This hook outlives the test, so it is set back to null at the end.
    Detail::SetColorSourceReader(&ReadSwatch);
    EXPECT_EQ(Read<Color>("\"theme/colors#Accent\""), (Color{0.2f, 0.4f, 0.6f, 1}));
    // The part after "@" replaces the alpha of the asset, here 1, with 0.4; the "#" before it
    // remains part of the path.
    EXPECT_EQ(Read<Color>("\"theme/colors#Accent@0.4\""), (Color{0.2f, 0.4f, 0.6f, 0.4f}));
    EXPECT_EQ(ReadFailure<Color>("\"theme/colors#Acent\""),
              "data/Test.json: There is no colour asset \"theme/colors#Acent\".");
    Detail::SetColorSourceReader(nullptr);
}

TEST(PlainValues, CurvesJoinStraightWithoutSlopesAndKeepTheirSlopes) {
    const Curve straight = Read<Curve>("[[0, 0], [1, 2], [3, 2]]");
    // Halfway between the values 0 and 2 lies 1, and the second stretch is flat at 2: keys without
    // slopes are joined by straight lines.
    EXPECT_FLOAT_EQ(straight.Evaluate(0.5f), 1);
    EXPECT_FLOAT_EQ(straight.Evaluate(2), 2);
    EXPECT_EQ(Written(straight), "[[0, 0], [1, 2], [3, 2]]");

    // JSON has no number for infinity, so infinite slopes are written as strings.
    const Curve mixed = Read<Curve>(R"([[0, 0, 0, 0], [1, 1], [2, 0, "-Infinity", "Infinity"]])");
    EXPECT_EQ(mixed.keys[0].outSlope, 0);
    // The middle key gives no slopes and takes that of the line from (0, 0) to (1, 1), which is 1.
    EXPECT_EQ(mixed.keys[1].inSlope, 1);
    EXPECT_EQ(mixed.keys[2].outSlope, std::numeric_limits<float>::infinity());
    EXPECT_EQ(Read<Curve>(Written(mixed)), mixed);
    // The first key keeps its zeros because the straight line would leave it with slope 1; the
    // middle key matches its lines and stays short.
    EXPECT_EQ(Written(mixed), "[[0, 0, 0, 0], [1, 1], [2, 0, \"-Infinity\", \"Infinity\"]]");

    EXPECT_EQ(ReadFailure<Curve>("[[0, 0], [0, 1]]"),
              "data/Test.json: [1]: the key at 0 must come after the one at 0: keys rise in time.");
    EXPECT_EQ(ReadFailure<Curve>("[[0, 0, 1]]"), "data/Test.json: [0]: expected both slopes, or neither.");

    // Two stops may share a position, here 0.5, whereas curve keys may not share a time. Going
    // backwards is refused for both.
    const Gradient gradient = Read<Gradient>(R"([[0, "#000000"], [0.5, "white"], [0.5, [1, 0, 0]]])");
    ASSERT_EQ(gradient.stops.size(), 3u);
    EXPECT_EQ(gradient.stops[1].color, Colors::White);
    EXPECT_EQ(Read<Gradient>(Written(gradient)), gradient);
    EXPECT_THROW(Read<Gradient>("[[0.5, \"red\"], [0.2, \"red\"]]"), Error);
}

TEST(Layers, AreNamedOrNumberedAndMasksTakeTheShorterForm) {
    // Names are kept outside the test, so those left by earlier ones must go first.
    ForgetLayerNames();
    NameLayer(8, "Walls");
    // Repeating the same pair is allowed; moving a name to another number or renaming a built-in
    // layer is not.
    NameLayer(8, "Walls");
    EXPECT_THROW(NameLayer(9, "Walls"), Error);
    EXPECT_THROW(NameLayer(kUiLayer, "Interface"), Error);
    EXPECT_THROW(NameLayer(32, "Far"), Error);

    EXPECT_EQ(Read<LayerMask>("\"all\""), LayerMask::All());
    EXPECT_EQ(Read<LayerMask>(R"(["Default", 8, "UI"])"), LayerMask::Of(0) | LayerMask::Of(8) | LayerMask::Of(5));
    EXPECT_EQ(Read<LayerMask>(R"({"except": ["Walls"]})"), ~LayerMask::Of(8));
    // A bare number is the mask itself: 6 is binary 110, layers 1 and 2. Inside a list, as with 8
    // above, a number means a layer.
    EXPECT_EQ(Read<LayerMask>("6"), LayerMask::Of(1) | LayerMask::Of(2));
    EXPECT_EQ(Written(LayerMask::Of(8) | LayerMask::Of(12)), "[\"Walls\", 12]");
    // With a single layer missing, naming the exception is shorter than listing the rest.
    EXPECT_EQ(Written(~LayerMask::Of(kIgnoreRaycastLayer)), "{ \"except\": [\"IgnoreRaycast\"] }");
    EXPECT_EQ(Written(LayerMask::All()), "\"all\"");
    EXPECT_EQ(ReadFailure<LayerMask>("[\"Wals\"]"),
              "data/Test.json: [0]: there is no layer \"Wals\". Did you mean \"Walls\"? A manifest names layers in "
              "\"layers\".");

    {
        // Creating a Runtime is enough to drop "Walls"; the block ends it before the last check.
        const Runtime run;
        EXPECT_EQ(FindLayer("Walls"), std::nullopt) << "each run starts from the layers that need no manifest";
    }
    EXPECT_EQ(FindLayer("UI"), kUiLayer);
}

}  // namespace
}  // namespace Engine
