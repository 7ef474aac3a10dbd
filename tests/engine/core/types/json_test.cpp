/*
 * Checks the JSON layer from text to typed values and back: parsing with errors that name the
 * place, a fixed layout, exact numbers and suggestions for misspelled names. Faults are mostly
 * caught as messages through FailureOf and compared as text, so their wording is part of what is
 * tested. The longer layouts and the floats are also read back and must come out the same.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <random>

#include "engine/core/error.h"
#include "engine/core/types/value_types.h"
#include "failure.h"

namespace Engine {
namespace {

std::string ParseFailure(std::string_view text) {
    return Testing::FailureOf([&] { ParseJson(text, "scenes/Main.json"); });
}

TEST(Json, FaultyTextNamesTheSourceAndTheLine) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::string deep = "{\"a\":\n" + std::string(5000, '[') + std::string(5000, ']') + "}";
    // Texts with a NUL are given with their length, 30 and 7, since a string built from the
    // literal alone would stop at the NUL. In the last case three characters come before it, so
    // the NUL is in column 4. A repeated key is valid syntax and is placed by its path instead of
    // by a line.
    const Case cases[] = {
        {"{\"objects\": [\n  {\"name\": \"Hud\",\n", "scenes/Main.json, line 3: this is not valid JSON"},
        {"{\"a\": 1,\n\"b\": 2\n\"c\": 3}", "scenes/Main.json, line 3"},
        {"", "scenes/Main.json, line 1"},
        {deep, "scenes/Main.json, line 2: the JSON is nested more than 256 levels deep"},
        {"{\"a\": 1, \"a\": 2}", "scenes/Main.json: \"a\" is given twice."},
        {"{\"objects\": [{\"name\": \"Hud\", \"position\": 1, \"position\": 2}]}",
         "scenes/Main.json: objects > Hud: \"position\" is given twice."},
        {"{\"size\": [1,\n -1e999]}",
         "scenes/Main.json, line 2: this is not valid JSON: number overflow parsing '-1e999'."},
        {"[1, 2] 3",
         "scenes/Main.json, line 1: this is not valid JSON: unexpected number literal; expected end of input."},
        // The parser alone would end the text at the NUL and call what came before it sound.
        {std::string("{\"objects\": []}\n  \0{\"more\": 1}", 30),
         "scenes/Main.json, line 2, column 3: this is not valid JSON: it holds a NUL byte."},
        {std::string("[\"a\0b\"]", 7), "scenes/Main.json, line 1, column 4"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(ParseFailure(c.text).starts_with(c.expected)) << ParseFailure(c.text);
    }
    // Brackets inside texts do not count as nesting, and a sensible depth is fine.
    const std::string inText = "[\"" + std::string(1000, '[') + "\"]";
    // 1000 brackets would break the limit of 256 if they counted; the 200 real levels below stay
    // under it.
    EXPECT_EQ(ParseJson(inText, "x")[0].get<std::string>().size(), 1000u);
    EXPECT_NO_THROW(ParseJson(std::string(200, '[') + std::string(200, ']'), "x"));
}

TEST(Json, KeepsMemberOrderAndLaysOutWhatFitsOnOneLine) {
    const Json value = ParseJson(R"({"zeta": 1, "alpha": [1, 2, 3], "mid": {"b": true, "a": null}})", "x");
    // Sorted keys would put alpha first; the order of the text is kept, inside nested objects too.
    EXPECT_EQ(FormatJson(value), "{ \"zeta\": 1, \"alpha\": [1, 2, 3], \"mid\": { \"b\": true, \"a\": null } }\n");

    Json wide = Json::object();
    wide["objects"] = Json::array();
    for (int i = 0; i < 3; ++i)
        wide["objects"].push_back({{"name", "Object number " + std::to_string(i)}, {"position", {i, 0, 0}}});
    const std::string laidOut = FormatJson(wide);
    // The whole is too long for one line, so it is broken from the outside in: an object that fits
    // by itself stays on one line.
    EXPECT_EQ(laidOut,
              "{\n"
              "    \"objects\": [\n"
              "        { \"name\": \"Object number 0\", \"position\": [0, 0, 0] },\n"
              "        { \"name\": \"Object number 1\", \"position\": [1, 0, 0] },\n"
              "        { \"name\": \"Object number 2\", \"position\": [2, 0, 0] }\n"
              "    ]\n"
              "}\n");
    EXPECT_EQ(ParseJson(laidOut, "x"), wide);

    // A long list of plain values fills its lines.
    Json numbers = {{"weights", Json::array()}};
    for (int i = 0; i < 40; ++i) numbers["weights"].push_back(i * 100);
    const std::string filled = FormatJson(numbers);
    // The rows hold 17, 15 and 8 numbers. The first two are 97 characters wide, and the next
    // number with its comma would make 103.
    EXPECT_EQ(filled,
              "{\n"
              "    \"weights\": [\n"
              "        0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500, 1600,\n"
              "        1700, 1800, 1900, 2000, 2100, 2200, 2300, 2400, 2500, 2600, 2700, 2800, 2900, 3000, 3100,\n"
              "        3200, 3300, 3400, 3500, 3600, 3700, 3800, 3900\n"
              "    ]\n"
              "}\n");
    EXPECT_EQ(ParseJson(filled, "x"), numbers);
    EXPECT_EQ(FormatJson(Json("text")), "\"text\"\n");
}

TEST(Json, FloatsAreWrittenWithTheFewestDigitsThatReadBackTheSame) {
    const auto written = [](float value) {
        Json json;
        ValueWriter(json).Number(value);
        return FormatJson(json);
    };
    EXPECT_EQ(written(0.1f), "0.1\n");
    EXPECT_EQ(written(3.0f), "3\n");
    EXPECT_EQ(written(-2.5f), "-2.5\n");
    EXPECT_EQ(written(1e-7f), "1e-07\n");
    // JSON has no number for infinity, so it is written as a text.
    EXPECT_EQ(written(std::numeric_limits<float>::infinity()), "\"Infinity\"\n");

    std::mt19937 random(7);
    // Edge values: a zero with a sign, the ends of the range, the smallest subnormal, and
    // 16777217, which a float cannot hold and rounds to 16777216.
    std::vector<float> samples = {-0.0f,
                                  std::numeric_limits<float>::max(),
                                  std::numeric_limits<float>::denorm_min(),
                                  std::numeric_limits<float>::min(),
                                  16777217.0f,
                                  0.3f,
                                  1.0f / 3};
    for (int i = 0; i < 20000; ++i) {
        // Random bit patterns spread the samples over the exponents, where random values from a
        // range would mostly miss the tiny ones. Patterns that mean NaN or infinity are dropped
        // below.
        const std::uint32_t bits = random();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) samples.push_back(value);
    }
    for (const float value : samples) {
        const std::string text = written(value);
        const float back = ValueReader::Parse(text, "x").As<float>();
        // Bytes are compared because == would take -0.0 and 0.0 for the same.
        ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << value << " was written as " << text;
    }
}

TEST(ValueReader, NamesThePlaceOfAFaultAsTheWayThroughTheDocument) {
    const auto scene = ValueReader::Parse(R"({"objects": [
        {"name": "Camera"},
        {"name": "Hud", "components": [{"type": "Label", "text": 12, "size": [1, 2]}]}]})",
                                          "scenes/Main.json");
    // The second object and its first component. In the messages a step shows the "name" or "type"
    // of an element that has one, as in Hud and Label, and the index otherwise, as in [1].
    const ValueReader label = scene["objects"].Items()[1]["components"].Items()[0];
    const auto failure = [](const auto& read) { return Testing::FailureOf(read); };
    EXPECT_EQ(failure([&] { label["text"].Text(); }),
              "scenes/Main.json: objects > Hud > components > Label > text: expected a text in quotes, not 12.");
    EXPECT_EQ(failure([&] { label["size"].Items()[1].Integer(0, 1); }),
              "scenes/Main.json: objects > Hud > components > Label > size > [1]: 2 is out of range: it must be "
              "from 0 to 1.");
    EXPECT_EQ(failure([&] { label["font"]; }),
              "scenes/Main.json: objects > Hud > components > Label: \"font\" is missing.");
    EXPECT_EQ(failure([&] { label.AllowOnly({"type", "txt", "size"}); }),
              "scenes/Main.json: objects > Hud > components > Label > text: \"text\" is not known here. Did you "
              "mean \"txt\"?");
    EXPECT_EQ(failure([&] { scene.Bool(); }), "scenes/Main.json: expected true or false, not an object.");

    // Readers share the document, so one outlives the reader it came from.
    const ValueReader kept = ValueReader::Parse(R"({"a": {"b": [5]}})", "x")["a"]["b"].Items()[0];
    // The readers in between were temporaries and are gone by now, so `kept` must keep the
    // document alive by itself.
    EXPECT_EQ(kept.Integer(), 5);
}

TEST(ValueReader, ReadsWholeNumbersExactlyAndRefusesFractions) {
    const auto number = [](std::string_view text) { return ValueReader::Parse(text, "x"); };
    // INT64_MAX and UINT64_MAX need more digits than a double holds, so a detour through one would
    // change them.
    EXPECT_EQ(number("9223372036854775807").Integer(), INT64_MAX);
    EXPECT_EQ(number("-9223372036854775808").Integer(), INT64_MIN);
    EXPECT_EQ(number("18446744073709551615").Unsigned(), UINT64_MAX);
    EXPECT_EQ(number("4.0").Integer(), 4);
    EXPECT_THROW(number("4.5").Integer(), Error);
    EXPECT_THROW(number("-1").Unsigned(), Error);
    // Beyond what a double holds exactly, in either kind of integer.
    EXPECT_EQ(ValueReader::Of(Json(std::int64_t{9007199254740993}), "x").Unsigned(), 9007199254740993u);
    // This is 2^53 + 1; as a double it would become 9007199254740992.
    EXPECT_EQ(ValueReader::Of(Json(std::uint64_t{9007199254740993}), "x").Integer(), 9007199254740993);
    EXPECT_THROW(number("18446744073709551615").Integer(), Error);
    EXPECT_THROW(number("\"4\"").Integer(), Error);
}

TEST(Suggest, OffersTheNearestCandidateOnlyWhenItIsClose) {
    const std::vector<std::string_view> fields = {"text", "fontSize", "color", "alignment"};
    // The result begins with a space so that it can follow a finished sentence. The pairs cover a
    // missing letter, a difference in case and swapped letters.
    EXPECT_EQ(Suggest("txt", fields), " Did you mean \"text\"?");
    EXPECT_EQ(Suggest("fontsize", fields), " Did you mean \"fontSize\"?");
    EXPECT_EQ(Suggest("colro", fields), " Did you mean \"color\"?");
    EXPECT_EQ(Suggest("alignmnet", fields), " Did you mean \"alignment\"?");
    // Nothing is close enough here, and below there is nothing to choose from: the answer is empty
    // and can be appended all the same.
    EXPECT_EQ(Suggest("position", fields), "");
    EXPECT_EQ(Suggest("x", {}), "");
}

}  // namespace
}  // namespace Engine
