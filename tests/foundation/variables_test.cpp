/*
 * Variable assets are written, reset, copied, converted to and from text, and read through
 * references, with a counter on each asset's change event showing which of these raise it. Set
 * compares first and stays silent on an equal value, while SetValue and ResetDefault raise
 * regardless. Text conversion follows the current culture, so tests that compare or parse numbers
 * as text fix one with an override. Refused input must leave both the value and the event count as
 * they were.
 */
#include <nlohmann/json.hpp>

#include "engine/text/culture.h"
#include "foundation/data/references.h"
#include "support/allocations/allocation_counting.h"
#include "support/engine_test.h"

namespace Morvane::DataType {
namespace {

using Engine::Json;
using testing::ElementsAre;

class Variables : public Testing::EngineTest {
protected:
    template <class V>
    Engine::Asset<V> Make(std::string name, typename V::ValueType defaultValue = ZeroOf<typename V::ValueType>()) {
        // The default has to be set inside this callback: enabling the asset copies the default
        // into the value, and a default set later would miss that.
        return Engine::MakeAsset<V>(std::move(name), [&](V& variable) { variable.defaultValue = defaultValue; });
    }

    /// Counts the change events of an asset from now on.
    int& Count(AMorvaneData& data) {
        // The count lives on the heap with shared ownership, so the returned reference stays valid
        // when the vectors grow, and the listener keeps its own share.
        auto counter = std::make_shared<int>(0);
        subscriptions.push_back(data.onChanged.Subscribe([counter] { ++*counter; }));
        counters.push_back(counter);
        return *counter;
    }

    std::vector<Engine::Subscription> subscriptions;
    std::vector<std::shared_ptr<int>> counters;
};

TEST_F(Variables, WriteThroughTheGateOrAlwaysRaise) {
    const auto price = Make<FloatVariable>("Price", 2);
    EXPECT_EQ(price->Value(), 2) << "Enabling the asset reset it to its default.";
    int& changes = Count(*price);

    price->Set(2);
    EXPECT_EQ(changes, 0);
    price->SetValue(2);
    EXPECT_EQ(changes, 1);
    price->Set(3);
    // Add brings 3 to 3.5 and raises, Floor brings it back to 3 and raises, and Ceil leaves 3
    // alone and stays silent. With the two events before them that makes 4.
    price->Add(0.5f);
    EXPECT_EQ(price->Value(), 3.5f);
    price->Floor();
    price->Ceil();
    EXPECT_EQ(changes, 4);
    price->ResetDefault();
    price->ResetDefault();
    EXPECT_EQ(changes, 6) << "A reset raises even when the value is the default already.";

    // NaN never compares equal to itself, so a gate built on a plain comparison would raise at
    // each such write.
    const auto nan = Make<FloatVariable>("Nan", std::nanf(""));
    int& nanChanges = Count(*nan);
    nan->Set(std::nanf(""));
    EXPECT_EQ(nanChanges, 0) << "Two NaN values count as equal.";
}

TEST_F(Variables, CopyOnlyFromTheSameValueTypeAndSilently) {
    const auto price = Make<FloatVariable>("Price", 1);
    const auto other = Make<FloatVariable>("Other", 9);
    const auto count = Make<IntVariable>("Count", 5);
    int& changes = Count(*price);
    // A source of another value type is ignored without an error or an event.
    price->CopyValue(*count);
    EXPECT_EQ(price->Value(), 1);
    price->CopyValue(*other);
    EXPECT_EQ(price->Value(), 9);
    EXPECT_EQ(changes, 0);
    // The value is 9 already, yet this overload raises, where CopyValue changed it in silence.
    price->SetValue(*other);
    EXPECT_EQ(changes, 1);
}

TEST_F(Variables, LoadFromContentAndStartFromTheirDefaultAtEveryLoad) {
    WriteContent("data/Floor.json", R"({"type": "IntVariable", "defaultValue": 3})");
    WriteContent("data/Open.json", R"({"type": "BooleanVariable", "defaultValue": true})");
    WriteContent("data/Accent.json", R"({"type": "ColorVariable", "defaultValue": "#FF8000"})");
    const auto floor = Engine::LoadAsset<IntVariable>("data/Floor");
    EXPECT_EQ(floor->Value(), 3);
    EXPECT_TRUE(floor->IsKeptLoaded());
    // The write changes the loaded asset and not its file, so the next load answers 3 + 4 = 7
    // instead of a fresh 3.
    floor->Add(4);
    EXPECT_EQ(Engine::LoadAsset<IntVariable>("data/Floor")->Value(), 7) << "One asset for the whole run.";
    EXPECT_TRUE(Engine::LoadAsset<BooleanVariable>("data/Open")->Value());
    // A colour given without alpha is opaque, and its text spells the alpha out.
    EXPECT_EQ(Engine::LoadAsset<ColorVariable>("data/Accent")->ConvertToString(), "#FF8000FF");
}

TEST_F(Variables, WriteTheirValueAsTextInTheCurrentCulture) {
    const auto price = Make<FloatVariable>("Price");
    const auto count = Make<IntVariable>("Count");
    const auto color = Make<ColorVariable>("Color");
    {
        const Engine::CultureOverride english("en-US");
        struct Case {
            float value;
            const char* text;
        };
        // Seven significant digits are kept, so 12345678 is rounded to 1.234568E+07. Very large
        // and very small values switch to exponent form.
        for (const auto [value, text] : {Case{0.1f, "0.1"}, Case{12.5f, "12.5"}, Case{-3, "-3"},
                                         Case{12345678, "1.234568E+07"}, Case{0.00001f, "1E-05"}}) {
            price->Set(value);
            EXPECT_EQ(price->ConvertToString(), text);
        }
        count->Set(-42);
        EXPECT_EQ(count->ConvertToString(), "-42");
        // Half of 255 is 127.5, which rounds to 128 and is written as 80.
        color->Set({1, 0.5f, 0, 1});
        EXPECT_EQ(color->ConvertToString(), "#FF8000FF");
        // Channels are clamped before they are written: 2 becomes FF and -1 becomes 00. 0.1 gives
        // 25.5, rounded to 26, which is 1A.
        color->Set({2, -1, 0.1f, 0.5f});
        EXPECT_EQ(color->ConvertToString(), "#FF001A80");
    }
    const Engine::CultureOverride french("fr-FR");
    price->Set(0.1f);
    EXPECT_EQ(price->ConvertToString(), "0,1");
    // French text may carry a group separator and uses a decimal comma, so this reads as 1234.5.
    EXPECT_TRUE(price->ConvertFromString("1 234,5"));
    EXPECT_EQ(price->Value(), 1234.5f);
    EXPECT_FALSE(price->ConvertFromString("0.1")) << "A text of another culture is not taken for this one's.";
}

TEST_F(Variables, ReadTextOnlyWhenItIsOfTheirKind) {
    const Engine::CultureOverride english("en-US");
    const auto flag = Make<BooleanVariable>("Flag");
    const auto count = Make<IntVariable>("Count", 5);
    const auto color = Make<ColorVariable>("Color");
    int& changes = Count(*count);

    // Letter case and surrounding spaces do not matter.
    EXPECT_TRUE(flag->ConvertFromString(" TRUE "));
    EXPECT_TRUE(flag->Value());
    EXPECT_FALSE(flag->ConvertFromString("yes"));
    EXPECT_TRUE(count->ConvertFromString(" -12 "));
    // The first text is one more than the largest 32-bit integer; the others are a fraction, a
    // trailing letter and an empty text. None of them may alter the -12 or raise an event.
    for (const char* refused : {"2147483648", "1.5", "12a", ""}) EXPECT_FALSE(count->ConvertFromString(refused));
    EXPECT_EQ(count->Value(), -12);
    EXPECT_EQ(changes, 1);
    // In the short form each digit is doubled, so 0F08 stands for 00 FF 00 88 and the alpha is
    // 0x88 of 255.
    EXPECT_TRUE(color->ConvertFromString("#0F08"));
    EXPECT_EQ(color->Value(), (Engine::Color{0, 1, 0, 0x88 / 255.0f}));
    EXPECT_TRUE(color->ConvertFromString("teal"));
    EXPECT_FALSE(color->ConvertFromString("#12345"));
}

TEST_F(Variables, MakeSnapshotObjectsAndTakeOnlyTheirOwn) {
    const auto title = Make<StringVariable>("Title");
    title->Set("Hello");
    EXPECT_EQ(title->Serialize().dump(), R"({"name":"Title","type":"StringVariable","value":"Hello"})");

    // Snapshot values are text, so reading "2.5" depends on the culture.
    const Engine::CultureOverride english("en-US");
    const auto price = Make<FloatVariable>("Price", 1);
    int& changes = Count(*price);
    // In turn: another name, another type, no type, no name, a null value, and a text that is no
    // number. Name and type must both be present and match before the value is taken.
    for (const char* refused :
         {R"({"name": "Other", "type": "FloatVariable", "value": "2"})",
          R"({"name": "Price", "type": "IntVariable", "value": "2"})", R"({"name": "Price", "value": "2"})",
          R"({"type": "FloatVariable", "value": "2"})", R"({"name": "Price", "type": "FloatVariable", "value": null})",
          R"({"name": "Price", "type": "FloatVariable", "value": "two"})"}) {
        EXPECT_FALSE(price->Deserialize(Json::parse(refused))) << refused;
    }
    EXPECT_EQ(price->Value(), 1);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(price->Deserialize(Json::parse(R"({"name": "Price", "type": "FloatVariable", "value": "2.5"})")));
    EXPECT_EQ(price->Value(), 2.5f);
}

TEST_F(Variables, GradientsRoundTripAndShareTheirDefault) {
    auto red = std::make_shared<ColorGradient>();
    red->colorKeys = {{{1, 0, 0, 1}, 0}, {{1, 0, 0, 1}, 1}};
    red->alphaKeys = {{1, 0}, {0, 1}};
    const auto gradient = Make<GradientVariable>("Fade", red);
    // This compares pointers: value and default are one shared object, not two equal ones.
    EXPECT_EQ(gradient->Value(), red) << "After a reset the value is the default itself.";
    EXPECT_EQ(
        gradient->ConvertToString(),
        R"({"colorKeys":[{"color":{"r":1,"g":0,"b":0,"a":1},"time":0},{"color":{"r":1,"g":0,"b":0,"a":1},"time":1}],)"
        R"("alphaKeys":[{"alpha":1,"time":0},{"alpha":0,"time":1}]})");
    // Alpha falls from 1 to 0 over the gradient, so a quarter of the way along it is 0.75.
    EXPECT_EQ(gradient->Value()->Evaluate(0.25f), (Engine::Color{1, 0, 0, 0.75f}));

    const auto copy = Make<GradientVariable>("Copy");
    int& changes = Count(*copy);
    ASSERT_TRUE(copy->ConvertFromString(gradient->ConvertToString()));
    // The text produced a separate gradient, so IsEqual has to compare the keys and not the
    // pointers.
    EXPECT_TRUE(copy->IsEqual(copy->Value(), red));
    // A colour of three numbers gets an alpha of 1, and an empty key list is accepted as long as
    // the list is there.
    EXPECT_TRUE(copy->ConvertFromString(R"({"colorKeys": [{"color": [0, 0, 1], "time": 0.5}], "alphaKeys": []})"));
    EXPECT_EQ(copy->Value()->colorKeys[0].color, (Engine::Color{0, 0, 1, 1}));
    EXPECT_EQ(changes, 2);
    for (const char* refused : {"", "[]", R"({"colorKeys": []})", R"({"colorKeys": {}, "alphaKeys": []})"}) {
        EXPECT_FALSE(copy->ConvertFromString(refused)) << refused;
    }
    EXPECT_EQ(changes, 2);
}

TEST_F(Variables, WritingOneWithTenListenersAllocatesNothing) {
    if (!Testing::CanCountAllocations()) GTEST_SKIP() << "allocations cannot be counted under the thread sanitizer";
    const auto price = Make<FloatVariable>("Price");
    int heard = 0;
    for (int i = 0; i < 10; ++i) subscriptions.push_back(price->onChanged.Subscribe([&heard] { ++heard; }));
    price->Set(1);  // The first raise may set up what later ones reuse.

    // Each write has a new value, so none is stopped by the equality check. These 98 writes and
    // the one before them reach ten listeners, which makes 990 calls.
    EXPECT_EQ(Testing::AllocationsDuring([&] {
                  for (int i = 2; i < 100; ++i) price->Set(static_cast<float>(i));
              }),
              0);
    EXPECT_EQ(heard, 990);
}

TEST_F(Variables, ReferencesHoldAConstantOrShareAVariable) {
    const auto shared = Make<FloatVariable>("Shared", 4);
    int& changes = Count(*shared);

    FloatReference constant(2);
    EXPECT_TRUE(constant.IsValid());
    EXPECT_FALSE(constant.HasValidVariable());
    constant.Variable = shared;
    EXPECT_EQ(constant.Value(), 2) << "Constant mode ignores an assigned variable.";
    // The write goes to the constant, so the assigned variable raises nothing.
    constant.SetValue(5);
    EXPECT_EQ(changes, 0);

    FloatReference first;
    first.UseConstant = false;
    EXPECT_FALSE(first.IsValid());
    first.SetValue(9);
    EXPECT_EQ(first.Value(), 0) << "Without a variable, a write in variable mode does nothing.";
    first.Variable = shared;
    // Copying a reference shares its variable, so a write through one is seen through the other.
    // The repeated 6 is equal and raises no second event.
    FloatReference second = first;
    first.SetValue(6);
    first.SetValue(6);
    EXPECT_EQ(second.Value(), 6);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(second.HasValidVariable());
}

TEST_F(Variables, ReferencesReadFromJsonInFullOrInShort) {
    WriteContent("data/Price.json", R"({"type": "FloatVariable", "defaultValue": 7})");
    WriteContent("data/Accent.json", R"({"type": "ColorVariable", "defaultValue": "#00FF00"})");
    // The reference passed in decides by its type how the JSON is read, and the filled copy is
    // returned.
    const auto read = [](std::string_view json, auto reference) {
        Engine::ValueReader::Parse(json, "a test").Into(reference);
        return reference;
    };
    EXPECT_EQ(ColorReference().Value(), Engine::Colors::Clear) << "A new reference holds the zero of its type.";
    EXPECT_EQ(read("3", FloatReference()).Value(), 3);
    EXPECT_EQ(read(R"("data/Price")", FloatReference()).Value(), 7);
    EXPECT_TRUE(read(R"("data/Price")", FloatReference()).HasValidVariable());
    EXPECT_EQ(read(R"({"UseConstant": false, "Variable": "data/Price"})", FloatReference()).Value(), 7);
    // The same text names an asset for a number reference but is the constant itself for a string
    // reference.
    EXPECT_EQ(read(R"("data/Price")", StringReference()).Value(), "data/Price");
    // A text that is a colour becomes the constant, and a path loads the variable.
    EXPECT_EQ(read(R"("#FF0000")", ColorReference()).Value(), Engine::Colors::Red);
    EXPECT_EQ(read(R"("data/Accent")", ColorReference()).Value(), Engine::Colors::Green);
}

TEST_F(Variables, StatusReferencesReadTheSwitchThroughItsInversion) {
    BooleanStatusReference status;
    EXPECT_TRUE(status.Status());
    status.SetInverted(true);
    EXPECT_FALSE(status.Status());
    // While inverted, setting the status to true stores false in the switch, so that reading it
    // back through the inversion gives true.
    status.SetStatus(true);
    EXPECT_FALSE(status.RawStatus());
    EXPECT_TRUE(status);
}

}  // namespace
}  // namespace Morvane::DataType
