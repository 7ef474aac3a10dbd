/*
 * Checks calls and settings by name: how a name with a typed value or a piece of JSON finds an
 * operation, a field or a property, and how the value is converted on the way. Dial, Knob and
 * Pointer describe their members to the type builder and are registered below; the tests then work
 * through those descriptions. Dial writes down what ran in `calls` and counts change notices in
 * `changes`, which lets a test tell a setter from a plain write.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/error.h"
#include "engine/core/types/type_builder.h"
#include "failure.h"
#include "support/engine_test.h"

namespace Engine {
namespace {

using Testing::FailureOf;

enum class Speed { Stopped, Slow, Fast };

/// A base that stands at an offset within the classes that derive from it.
struct Labelled {
    virtual ~Labelled() = default;
    std::string label = "none";
    static void Describe(TypeBuilder<Labelled>& type) { type.Field("label", &Labelled::label); }
};

class Dial : public Object, public Labelled {
public:
    static void Describe(TypeBuilder<Dial>& type) {
        // Three kinds of member behave differently below: `level` is stored and has a setter,
        // `speed` and `offset` are written in place, and properties are computed and not saved.
        // `doubled` has no setter and can only be read. Overload names the parameter types because
        // &Dial::Put alone would be ambiguous.
        type.Base<Labelled>()
            .Field("level", &Dial::level, &Dial::SetLevel)
            .Field("speed", &Dial::speed)
            .Field("offset", &Dial::offset)
            .Property("doubled", [](Dial& dial) { return dial.level * 2; })
            .Property("percent", &Dial::Percent, &Dial::SetPercent)
            .Operation("Put", Overload<int>(&Dial::Put))
            .Operation("Put", Overload<double>(&Dial::Put))
            .Operation("Put", Overload<const std::string&>(&Dial::Put))
            .Operation("Nudge", Overload<int>(&Dial::Nudge))
            .Operation("Nudge", Overload<>(&Dial::Nudge))
            .Operation("SetSpeed", &Dial::SetSpeed)
            .Operation("Follow", &Dial::Follow)
            .Operation("Reset", [](Dial& dial) { dial.calls.push_back("Reset()"); });
    }

    int level = 0;
    Speed speed = Speed::Stopped;
    float offset = 0;
    std::vector<std::string> calls;
    int changes = 0;
    Handle<Dial> followed;

    // Does not touch `changes`, which is how the tests see that a field with a setter brings no
    // extra notice.
    void SetLevel(int value) {
        level = value;
        calls.push_back(fmt::format("SetLevel({})", value));
    }
    float Percent() const { return static_cast<float>(level); }
    // Goes through SetLevel and drops the fraction, so 40.0 is recorded as SetLevel(40).
    void SetPercent(float value) { SetLevel(static_cast<int>(value)); }
    void Put(int value) { calls.push_back(fmt::format("Put(int {})", value)); }
    void Put(double value) { calls.push_back(fmt::format("Put(double {})", value)); }
    void Put(const std::string& value) { calls.push_back(fmt::format("Put(text {})", value)); }
    void Nudge(int by) { calls.push_back(fmt::format("Nudge({})", by)); }
    void Nudge() { calls.push_back("Nudge()"); }
    void SetSpeed(Speed value) { speed = value; }
    void Follow(Dial* other) { followed = other; }
    void OnFieldsChanged() override { ++changes; }
};

// Has no relation to Dial beyond Object, which makes it the wrong target for Follow and
// CopySettings.
class Knob : public Object {
public:
    static void Describe(TypeBuilder<Knob>& type) { type.Field("turns", &Knob::turns); }
    int turns = 0;
};

/// Points at something in its scene.
class Pointer : public Behaviour {
public:
    static void Describe(TypeBuilder<Pointer>& type) {
        type.Field("target", &Pointer::target)
            .Property("aim", &Pointer::Aim, &Pointer::SetAim)
            .Operation("PointAt", &Pointer::PointAt);
    }

    Handle<SceneObject> target;
    // Described as a property and not as a field, so by name it is set through SetAim.
    Handle<Pointer> aim;

    Handle<Pointer> Aim() const { return aim; }
    void SetAim(Handle<Pointer> value) { aim = value; }
    void PointAt(SceneObject* object) { target = object; }
};

ENGINE_REGISTER(Dial, Knob, Pointer);

class Calls : public Testing::EngineTest {};

template <class A>
bool Call(Object& target, std::string_view name, const A& argument) {
    // The type description tells the callee how to read the untyped pointer, so both must come
    // from the same A.
    return CallByName(target, name, &ValueTypeOf<A>(), &argument);
}

TEST(CallByName, PrefersTheExactOverloadThenAConversionThenNoArgument) {
    Dial dial;
    EXPECT_TRUE(Call(dial, "Put", 3));
    EXPECT_TRUE(Call(dial, "Put", 2.5));
    EXPECT_TRUE(Call(dial, "Put", std::string("x")));
    EXPECT_TRUE(Call(dial, "Put", 2.0f));  // A float goes to the double, though it is whole.
    // Put(int) is chosen over Put(double), since the 64-bit 4 fits an int exactly.
    EXPECT_TRUE(Call(dial, "Put", std::int64_t{4}));
    EXPECT_TRUE(Call(dial, "Nudge", 4.0f));  // A whole float fits an int.
    EXPECT_TRUE(Call(dial, "Nudge", 4.5f));  // No fraction is dropped: the overload without an argument runs.
    // A truth value is not taken as the number 1, so this runs Nudge() as well.
    EXPECT_TRUE(Call(dial, "Nudge", true));
    EXPECT_TRUE(CallByName(dial, "Nudge"));
    EXPECT_TRUE(CallByName(dial, "Reset"));
    EXPECT_EQ(dial.calls,
              (std::vector<std::string>{"Put(int 3)", "Put(double 2.5)", "Put(text x)", "Put(double 2)", "Put(int 4)",
                                        "Nudge(4)", "Nudge()", "Nudge()", "Nudge()", "Reset()"}));

    EXPECT_TRUE(Call(dial, "SetSpeed", std::string("Fast")));
    EXPECT_EQ(dial.speed, Speed::Fast);
    EXPECT_TRUE(Call(dial, "SetSpeed", 1));
    EXPECT_EQ(dial.speed, Speed::Slow);
    // SetSpeed has no overload without an argument to fall back on, so an unknown name and a
    // fraction both fail.
    EXPECT_FALSE(Call(dial, "SetSpeed", std::string("Faster")));
    EXPECT_FALSE(Call(dial, "SetSpeed", 1.5));
    EXPECT_FALSE(Call(dial, "Missing", 1));
    EXPECT_FALSE(CallByName(dial, "Put"));
}

TEST(CallByName, ConvertsReferencesWhoseTargetFits) {
    Dial dial;
    Dial other;
    Knob knob;
    // The handle is typed as Object, so what it points at decides: a Dial fits, a Knob is refused
    // and leaves `followed` as it was, and an empty handle is passed on as null.
    EXPECT_TRUE(Call(dial, "Follow", Handle<Object>(&other)));
    EXPECT_EQ(dial.followed, &other);
    EXPECT_FALSE(Call(dial, "Follow", Handle<Object>(&knob)));
    EXPECT_EQ(dial.followed, &other);
    EXPECT_TRUE(Call(dial, "Follow", Handle<Object>()));
    EXPECT_FALSE(dial.followed);
}

TEST_F(Calls, FollowReferencesFromTheObjectThatHoldsTheComponent) {
    SceneObject& rig = Make(R"({"name": "Rig", "components": [{"type": "Pointer"}],
                                "children": [{"name": "Lens", "components": [{"type": "Pointer"}]}]})");
    auto& pointer = rig.Require<Pointer>();
    SceneObject& lens = *rig.Find("Lens");

    // The path starts at the object that holds the component, here Rig. The same text gives
    // `target` the object Lens and `aim` the Pointer on it.
    ApplyFields(pointer, ValueReader::Parse(R"({"target": "./Lens", "aim": "./Lens"})", "x"));
    EXPECT_EQ(pointer.target, &lens);
    EXPECT_EQ(pointer.aim, lens.Get<Pointer>()) << "a path to an object stands for its first component that fits";

    CallByName(pointer, "PointAt", ValueReader::Parse("\".\"", "x"));
    EXPECT_EQ(pointer.target, &rig);
    EXPECT_TRUE(Call(pointer, "target", Handle<Object>(&lens)));
    EXPECT_EQ(pointer.target, &lens);
    EXPECT_FALSE(Call(pointer, "PointAt", Handle<Object>(lens.Get<Pointer>())));

    // A file cannot give a property a scene object: it would be followed only after the setter ran.
    Pointer dormant;
    // ApplyFields took the same path above for a component on a scene object; ReadFields refuses
    // it.
    EXPECT_EQ(FailureOf([&] { ReadFields(InstanceOf(dormant), ValueReader::Parse(R"({"aim": "./Lens"})", "x")); }),
              "x: aim: \"aim\" of Pointer cannot refer to a scene object from a file.");
}

TEST(CallByName, SetsAFieldWhenNoOperationHasTheName) {
    Dial dial;
    EXPECT_TRUE(Call(dial, "level", 5));
    EXPECT_EQ(dial.calls, std::vector<std::string>{"SetLevel(5)"});
    EXPECT_EQ(dial.changes, 0) << "the setter tells the dial itself";

    // No setter stands in between, so the write itself is followed by a notice; offset and label
    // bring `changes` to 2.
    EXPECT_TRUE(Call(dial, "offset", 2));
    EXPECT_EQ(dial.offset, 2);
    EXPECT_TRUE(Call(dial, "label", std::string("Gain")));
    EXPECT_EQ(dial.label, "Gain");
    EXPECT_EQ(dial.changes, 2);

    EXPECT_TRUE(Call(dial, "percent", 40.0f));
    EXPECT_EQ(dial.level, 40);
    EXPECT_FALSE(Call(dial, "doubled", 3));
    EXPECT_FALSE(Call(dial, "level", std::string("high")));
}

TEST_F(Calls, PicksTheOverloadThatSuitsTheJson) {
    Dial dial;
    const auto call = [&](std::string_view name, std::string_view json) {
        CallByName(dial, name, ValueReader::Parse(json, "scenes/Main.json"));
    };
    call("Put", "3");
    call("Put", "3.5");
    // The quotes decide: "3" is a text although it could be read as a number.
    call("Put", "\"3\"");
    // A text is no int, so the overload without an argument runs.
    call("Nudge", "\"far\"");
    call("speed", "\"Fast\"");
    EXPECT_EQ(dial.calls, (std::vector<std::string>{"Put(int 3)", "Put(double 3.5)", "Put(text 3)", "Nudge()"}));
    EXPECT_EQ(dial.speed, Speed::Fast);

    // Put has no overload without an argument, so a value that suits none of the three is an
    // error, where Nudge would still run.
    EXPECT_EQ(FailureOf([&] { call("Put", "true"); }),
              "scenes/Main.json: Put of Dial takes a value of int, double or text, and this is none of them.");
    EXPECT_EQ(FailureOf([&] { call("SetSpeed", "\"Quick\""); }),
              "scenes/Main.json: Speed has no value \"Quick\". It is one of: \"Stopped\", \"Slow\", \"Fast\".");
    EXPECT_EQ(FailureOf([&] { call("Nudg", "1"); }),
              "scenes/Main.json: Dial has no operation or field \"Nudg\". Did you mean \"Nudge\"?");
}

TEST_F(Calls, SetsARunningObjectThroughItsSetters) {
    Dial dial;
    ApplyFields(dial, ValueReader::Parse(R"({"level": 4, "label": "Treble", "speed": "Slow"})", "x"));
    EXPECT_EQ(dial.calls, std::vector<std::string>{"SetLevel(4)"});
    EXPECT_EQ(dial.label, "Treble") << "a field of a base at an offset";
    EXPECT_EQ(dial.speed, Speed::Slow);
    // One notice each for label and speed; level went through its setter.
    EXPECT_EQ(dial.changes, 2);

    EXPECT_EQ(FailureOf([&] { ApplyFields(dial, ValueReader::Parse(R"({"levle": 1})", "x")); }),
              "x: levle: Dial has no field \"levle\". Did you mean \"level\"?");
    EXPECT_EQ(FailureOf([&] { ApplyFields(dial, ValueReader::Parse(R"({"doubled": 1})", "x")); }),
              "x: doubled: \"doubled\" of Dial can only be read.");
}

TEST(ReadFields, WritesPropertiesThroughTheirSettersAndNeverSavesThem) {
    Dial dial;
    // SetPercent(30) stores into level, which is why level is what gets saved below.
    ReadFields(InstanceOf(dial), ValueReader::Parse(R"({"percent": 30, "label": "Bass"})", "x"));
    EXPECT_EQ(dial.level, 30);
    EXPECT_EQ(dial.label, "Bass");
    EXPECT_EQ(FailureOf([&] { ReadFields(InstanceOf(dial), ValueReader::Parse(R"({"doubled": 1})", "x")); }),
              "x: doubled: \"doubled\" of Dial can only be read.");

    Json json;
    WriteFields(InstanceOf(dial), ValueWriter(json));
    // percent and doubled are properties and are left out. speed and offset are left out too, as
    // they still have their initial values.
    EXPECT_EQ(json, Json::parse(R"({"label": "Bass", "level": 30})"));
}

TEST(CopySettings, CopiesStoredFieldsThroughSettersAndTellsTheTargetOnce) {
    Dial from;
    from.label = "Mid";
    from.level = 7;
    from.offset = 0.5f;
    Dial to;
    // Unlike ApplyFields, which gave one notice for label and another for speed, this gives a
    // single one for label and offset together.
    CopySettings(from, to);
    EXPECT_EQ(to.label, "Mid");
    EXPECT_EQ(to.offset, 0.5f);
    EXPECT_EQ(to.calls, std::vector<std::string>{"SetLevel(7)"});
    EXPECT_EQ(to.changes, 1);

    Knob knob;
    EXPECT_EQ(FailureOf([&] { CopySettings(from, knob); }), "The settings of a Dial cannot be copied to a Knob.");
}

}  // namespace
}  // namespace Engine
