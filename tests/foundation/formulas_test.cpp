/*
 * Runs Lua formulas as components: they read variables by name, evaluate a script and write the
 * single result into the output variables. Creating the object already evaluates the formula, and
 * a change to an input evaluates it again, so tests set a variable and read another straight away.
 * The same evaluation is pushed through faulty, endless and self-feeding scripts, where outputs
 * must keep their values and one error must be logged. The JSON variant takes its inputs from
 * texts, shows its figure later in a label and adds it to a cost.
 */
#include <nlohmann/json.hpp>

#include "engine/text/strings.h"
#include "engine/ui/label.h"
#include "foundation/formulas/lua_functions.h"
#include "support/engine_test.h"

namespace Morvane::Lua {
namespace {

using DataType::BooleanVariable;
using DataType::FloatVariable;
using DataType::StringVariable;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

class Formulas : public Testing::EngineTest {
protected:
    // The inputs 2 and 3 give results that are easy to trace. The outputs start at -1 and
    // "before", values the scripts do not produce, so an output that was left alone can be told
    // from one written with 0 or an empty text.
    Formulas() {
        WriteContent("data/Width.json", R"({"type": "FloatVariable", "defaultValue": 2})");
        WriteContent("data/Height.json", R"({"type": "FloatVariable", "defaultValue": 3})");
        WriteContent("data/Area.json", R"({"type": "FloatVariable", "defaultValue": -1})");
        WriteContent("data/Large.json", R"({"type": "BooleanVariable"})");
        WriteContent("data/Label.json", R"({"type": "StringVariable", "defaultValue": "before"})");
    }

    MorvaneLuaFunction& Formula(std::string_view script, std::string_view inputs = R"(["data/Width", "data/Height"])",
                                std::string_view outputs = R"(["data/Area", "data/Large", "data/Label"])") {
        // The JSON library turns a braced list of name-value pairs into an object, so the extra
        // braces around the component are what make "components" an array with one entry.
        const Engine::Json object = {{"name", "Formula"},
                                     {"components",
                                      {{{"type", "MorvaneLuaFunction"},
                                        {"script", script},
                                        {"variables", Engine::Json::parse(inputs)},
                                        {"outputs", Engine::Json::parse(outputs)}}}}};
        return Make(object.dump()).Require<MorvaneLuaFunction>();
    }

    template <class V>
    auto Value(std::string_view path) {
        // Loads by path again and gets the asset the formula writes to, so no handle has to be
        // kept.
        return Engine::LoadAsset<V>(path)->Value();
    }
};

TEST_F(Formulas, ComputeTheirOutputsFromTheirInputs) {
    Formula("return Width * Height");
    EXPECT_EQ(Value<FloatVariable>("data/Area"), 6);
    // One result is converted for each output: 6 is true as a flag, and as a text it is no text at
    // all, which reads as "".
    EXPECT_TRUE(Value<BooleanVariable>("data/Large"));
    EXPECT_EQ(Value<StringVariable>("data/Label"), "");

    Engine::LoadAsset<FloatVariable>("data/Width")->Set(5);
    EXPECT_EQ(Value<FloatVariable>("data/Area"), 15);
}

TEST_F(Formulas, GiveTextsAndOtherResultsTheirPlainMeaning) {
    struct Case {
        const char* script;
        float number;
        bool flag;
        const char* text;
    };
    // A number or a flag fills both the number and the flag, and a text fills just the text. Two
    // results, a table or no return give 0, false and "". Every case writes all three outputs, so
    // nothing is left over from the one before.
    for (const auto& [script, number, flag, text] : {
             Case{"return 'tall'", 0, false, "tall"},
             Case{"return true", 1, true, ""},
             Case{"return 1, 2", 0, false, ""},
             Case{"return {}", 0, false, ""},
             Case{"local x = Width", 0, false, ""},
             Case{"return string.format('%d m2', Width * Height)", 0, false, "6 m2"},
             Case{"return math.max(Width, Height) + #table.concat({'a', 'b'})", 5, true, ""},
         }) {
        Formula(script);
        EXPECT_EQ(Value<FloatVariable>("data/Area"), number) << script;
        EXPECT_EQ(Value<BooleanVariable>("data/Large"), flag) << script;
        EXPECT_EQ(Value<StringVariable>("data/Label"), text) << script;
        // Removes the object before the next round, which makes another one under the same name.
        Engine::DestroyNow(ObjectAt("Formula"));
    }
}

TEST_F(Formulas, AResultThatIsNoTextLeavesTheTextAbsentAndAFormulaReadsItAsNil) {
    auto label = Engine::LoadAsset<StringVariable>("data/Label");
    Formula("return 6");
    EXPECT_FALSE(label->HasText());
    int changes = 0;
    const Engine::Subscription heard = label->onChanged.Subscribe([&] { ++changes; });
    label->Set("");
    // An empty text and no text both read as "", so HasText is what tells them apart.
    EXPECT_TRUE(label->HasText());
    EXPECT_EQ(changes, 1) << "an empty text is a change from none";

    WriteContent("data/Said.json", R"({"type": "StringVariable"})");
    Formula("if Label == nil then return 'none' end return 'some'", R"(["data/Label"])", R"(["data/Said"])");
    EXPECT_EQ(Value<StringVariable>("data/Said"), "some");
    // Going from an empty text to none is a change as well and evaluates the second formula again.
    // In Lua the absent text is nil, so the other branch runs.
    label->SetAbsent();
    EXPECT_EQ(Value<StringVariable>("data/Said"), "none");
}

TEST_F(Formulas, ThatFailOrReachOutLogAnErrorAndKeepTheirOutputs) {
    // The first script does not compile, the second adds to nil, and the others call functions
    // that formulas are not given. All end the same way: one error that names the object and the
    // script line, and an output still at -1.
    for (const char* script : {"return Width *", "return Missing + 1", "os.execute('touch /tmp/x') return 1",
                               "return io.open('/etc/passwd')", "return load('return 1')()",
                               "return dofile('/etc/passwd')", "return require('os')"}) {
        Formula(script, R"(["data/Width"])");
        EXPECT_EQ(Value<FloatVariable>("data/Area"), -1) << script;
        const auto errors = TakeErrors();
        // Stops here if the count is wrong, because the next check indexes the list.
        ASSERT_EQ(errors.size(), 1u) << script;
        EXPECT_THAT(errors[0], HasSubstr("[MorvaneLuaFunction] /Formula:1:")) << script;
        Engine::DestroyNow(ObjectAt("Formula"));
    }
}

TEST_F(Formulas, ThatFeedThemselvesEndWithOneError) {
    WriteContent("data/N.json", R"({"type": "FloatVariable"})");
    Formula("return N + 1", R"(["data/N"])", R"(["data/N"])");
    // Each evaluation writes N + 1, which changes its own input and starts the next one inside it.
    // Counting from 0, the 256 allowed evaluations leave N at 256; values written before the cut
    // are kept.
    EXPECT_EQ(Value<FloatVariable>("data/N"), 256);
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("did not settle after 256 evaluations")));

    Engine::LoadAsset<FloatVariable>("data/N")->Set(1000);
    // The count starts afresh with an outside change: 1000 + 256.
    EXPECT_EQ(Value<FloatVariable>("data/N"), 1256) << "The next change starts a new chain.";
    EXPECT_EQ(TakeErrors().size(), 1u);

    WriteContent("data/M.json", R"({"type": "FloatVariable"})");
    Formula("return math.min(M + 1, 10)", R"(["data/M"])", R"(["data/M"])");
    // Once M is 10 the next result is 10 again. Setting an equal value raises nothing, so the
    // chain ends by itself well below the limit.
    EXPECT_EQ(Value<FloatVariable>("data/M"), 10) << "A chain that settles runs as written.";
}

TEST_F(Formulas, ThatLoopOrGrowWithoutEndAreStoppedWithAnError) {
    const std::pair<const char*, const char*> cases[] = {
        {"while true do end", "ran more than 10000000 instructions"},
        {"local t = {} for i = 1, 1e9 do t[i] = i end return #t", "needs more than 32 MB of memory"},
        {"return #string.rep('x', 1e9)", "needs more than 32 MB of memory"},
        {"local function f() return f() + 1 end return f()", "needs more than 32 MB of memory"},
        {"return string.find(string.rep('a', 5000), ('a-'):rep(10) .. 'b')", "could run without end"},
        {"return (string.rep('ab', 3000)):gsub('(.-)(.-)b', '%2')", "could run without end"},
    };
    for (const auto& [script, problem] : cases) {
        Formula(script, R"(["data/Width"])");
        EXPECT_EQ(Value<FloatVariable>("data/Area"), -1) << script;
        EXPECT_THAT(TakeErrors(), ElementsAre(AllOf(HasSubstr("[MorvaneLuaFunction]"), HasSubstr(problem)))) << script;
        Engine::DestroyNow(ObjectAt("Formula"));
    }
    Formula("return Width * Height");
    EXPECT_EQ(Value<FloatVariable>("data/Area"), 6) << "the next formula runs as ever";
    Engine::DestroyNow(ObjectAt("Formula"));
    // The match yields 12 and 5, so the first part is 12 + 0.5. Doubling three letters gives
    // length 6. The last argument of find turns patterns off, so the dot is found at 2, where a
    // pattern would match at 1. Together that is 20.5.
    Formula(
        "local w, d = string.match('12.5 m', '(%d+)%.(%d+)') return w + d / 10 + #string.rep('x', 3):gsub('x', "
        "'yy') + (string.find('a.b', '.', 1, true))");
    EXPECT_EQ(Value<FloatVariable>("data/Area"), 12.5f + 6 + 2) << "patterns as formulas use them still match";
}

TEST_F(Formulas, EachCountsItsOwnNesting) {
    // Two formulas that feed each other: each counts its own evaluations towards the limit.
    WriteContent("data/P.json", R"({"type": "FloatVariable"})");
    WriteContent("data/Q.json", R"({"type": "FloatVariable"})");
    const Engine::Json pair = {{"name", "Pair"},
                               {"components",
                                {{{"type", "MorvaneLuaFunction"},
                                  {"script", "return P + 1"},
                                  {"variables", {"data/P"}},
                                  {"outputs", {"data/Q"}}},
                                 {{"type", "MorvaneLuaFunction"},
                                  {"script", "return Q + 1"},
                                  {"variables", {"data/Q"}},
                                  {"outputs", {"data/P"}}}}}};
    Make(pair.dump());
    EXPECT_EQ(TakeErrors().size(), 1u) << "one chain, cut once";
    // Every evaluation adds 1 to the figure passed round, so two separate counts of 256 carry it
    // to about 512. A count shared by both formulas would stop it near 256.
    EXPECT_GE(Value<FloatVariable>("data/Q"), 2 * 256 - 2);
}

TEST_F(Formulas, SkipInputsAndOutputsOfOtherKindsWithAnError) {
    WriteContent("data/Count.json", R"({"type": "IntVariable"})");
    Formula("return 4", R"(["data/Count"])", R"(["data/Count", "data/Area"])");
    // The unsupported variable is skipped on both sides with one error each, input first, and the
    // remaining output is still written.
    EXPECT_EQ(Value<FloatVariable>("data/Area"), 4);
    EXPECT_THAT(TakeErrors(), ElementsAre("[MorvaneLuaFunction] variable format not supported Count",
                                          "[MorvaneLuaFunction] outputs format not supported Count"));
}

TEST_F(Formulas, FromJsonShowTheirFigureInFrenchAndAddItToACost) {
    WriteContent("data/Stats.json", R"({"type": "StringVariable",
        "defaultValue": "{\"plan\": {\"area\": 1234.5, \"rooms\": {\"3\": 2}}, \".odd\": 7}"})");
    WriteContent("data/Cost.json", R"({"type": "FloatVariable", "defaultValue": 100})");
    // The script adds up to the area alone: 1234.5 + 2 * 0 + 0 + 7 - 7. A path that leads nowhere
    // gives 0, "3" is a member name and not an index, and ".odd" is a name that itself begins with
    // a dot.
    const std::string object =
        R"({"name": "Estimate", "children": [{"name": "Label", "components": [{"type": "Label"}]}],
        "components": [{"type": "MorvaneLuaJsonFunction", "script": "return area + rooms * 0 + missing + odd - 7",
          "format": "F2", "suffix": " €", "labels": ["./Label"], "renovationCostVariable": "data/Cost",
          "jsonFiles": [{"source": "data/Stats", "jsonBindingKeys": [
            {"luaKey": "area", "jsonKey": "plan.area"}, {"luaKey": "rooms", "jsonKey": "plan.rooms.3"},
            {"luaKey": "missing", "jsonKey": "plan.none.x"}, {"luaKey": "odd", "jsonKey": ".odd"}]}]}]})";
    Make(object);
    RunFor(0.05);
    // The figure appears after a short delay: not yet at 0.05 seconds, but by 0.15.
    EXPECT_EQ(At<Engine::Label>("Estimate/Label").Text(), "");
    RunFor(0.1);
    EXPECT_EQ(At<Engine::Label>("Estimate/Label").Text(), "1234,50 €");
    // 100 + 1234.5. The amounts in this test are multiples of one half, which a float holds
    // exactly, so they can be compared without a tolerance.
    EXPECT_EQ(Value<FloatVariable>("data/Cost"), 1334.5f);

    ObjectAt("Estimate").SetActive(false);
    ObjectAt("Estimate").SetActive(true);
    RunFor(0.5);
    EXPECT_EQ(Value<FloatVariable>("data/Cost"), 1334.5f) << "Enabling it again adds nothing.";
    Make(object);
    RunFor(0.5);
    EXPECT_EQ(Value<FloatVariable>("data/Cost"), 2569) << "A second instance adds again.";

    Make(Engine::ReplaceAll(object, R"("F2")", R"("Q")"));
    RunFor(0.5);
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr(R"("Q" is no number format)")));
    // The unknown format affects the shown text and logs an error, but the figure is still added:
    // 2569 + 1234.5.
    EXPECT_EQ(Value<FloatVariable>("data/Cost"), 3803.5f);
}

TEST(FormulaJson, ReadsDottedPathsByTheirOwnRules) {
    const auto json = Engine::Json::parse(R"({"a": {"b": {"c": 2.5}, "list": [10, 20]}, ".x": 3, "t": "4"})");
    EXPECT_EQ(MorvaneLuaJsonFunction::GetJsonValue(json, "a.b.c"), 2.5f);
    EXPECT_EQ(MorvaneLuaJsonFunction::GetJsonValue(json, ".x"), 3);
    EXPECT_EQ(MorvaneLuaJsonFunction::GetJsonValue(json, "t"), 0) << "A text is no number.";
    EXPECT_EQ(MorvaneLuaJsonFunction::GetJsonValue(json, "a.none.c"), 0);
    EXPECT_EQ(MorvaneLuaJsonFunction::GetJsonValue(Engine::Json(), "a"), 0);
    EXPECT_EQ(MorvaneLuaJsonFunction::Left("a.b", "."), "a");
    // Without a separator Left gives nothing and Right the whole text, so the two differ on a
    // single name.
    EXPECT_EQ(MorvaneLuaJsonFunction::Left("ab", "."), "");
    EXPECT_EQ(MorvaneLuaJsonFunction::Right("ab", "."), "ab");

    // Path answers a miss with a null pointer, where GetJsonValue gives 0. A number picks an array
    // element only on the way, as in rows/1/v, and an index past the end is a miss too.
    EXPECT_EQ(MorvaneJson::Path(json, "a.list.1"), nullptr) << "The last step is a member name.";
    EXPECT_EQ(MorvaneJson::Path(json, "a.b.c")->get<double>(), 2.5);
    const auto nested = Engine::Json::parse(R"({"rows": [{"v": 1}, {"v": 2}]})");
    EXPECT_EQ(MorvaneJson::Path(nested, "rows/1/v", "/")->get<int>(), 2);
    EXPECT_EQ(MorvaneJson::Path(nested, "rows.5.v"), nullptr);
    EXPECT_EQ(MorvaneJson::Path(Engine::Json(), "a"), nullptr);
}

}  // namespace
}  // namespace Morvane::Lua
