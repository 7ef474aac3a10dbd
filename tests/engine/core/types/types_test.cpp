/*
 * Exercises type descriptions from end to end: sample types describe their fields, ENGINE_REGISTER
 * makes them known, and the tests look them up, read them from JSON, write them back and copy
 * them. ReadShelf fills a default Shelf from text and WrittenShelf turns one into text again, so
 * many field checks come down to comparing strings. Failures are mostly compared word for word,
 * which ties the tests to the exact messages, with file name and path to the value. The sample
 * defaults matter as much as the fields, because writing leaves out what equals them.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <thread>

#include "engine/core/error.h"
#include "engine/core/types/type_builder.h"
#include "failure.h"

namespace Shop {

using namespace Engine;

enum class Mode { Off, Slow, Fast };
// Starts below zero, so the search for enumerators has to cover negative values and still list
// them in rising order.
enum class Side : std::int8_t { Left = -1, Middle, Right };
// After None each value is a single bit, so values can be combined: Matte and Textured together
// make 5, which is written as a list of two names.
enum class Finish : std::uint8_t { None = 0, Matte = 1, Gloss = 2, Textured = 4 };

struct Style {
    float size = 10;
    Color color = Colors::White;

    // The shorthand lets a bare number stand for a whole Style: 5 gives size 5 and leaves the
    // color at its default, White.
    static void Describe(TypeBuilder<Style>& type) {
        type.Field("size", &Style::size)
            .Field("color", &Style::color)
            .Shorthand([](Style& style, const ValueReader& in) { style.size = in.As<float>(); });
    }
};

// Abstract, so a reader cannot create one: JSON for a Shape has to name a concrete kind in "type".
// The virtual destructor is needed because Shelf owns its outline through a pointer to Shape.
struct Shape {
    virtual ~Shape() = default;
    virtual float Area() const = 0;
    std::string label;

    static void Describe(TypeBuilder<Shape>& type) { type.Field("label", &Shape::label); }
};

struct Circle : Shape {
    float radius = 1;
    float Area() const override { return 3.14159f * radius * radius; }
    // Base<Shape>() declares the kinship by which a Circle is accepted where a Shape is asked for.
    static void Describe(TypeBuilder<Circle>& type) { type.Base<Shape>().Field("radius", &Circle::radius); }
};

struct Square : Shape {
    float side = 1;
    float Area() const override { return side * side; }
    static void Describe(TypeBuilder<Square>& type) { type.Base<Shape>().Field("side", &Square::side); }
};

// Holds one field for each form the reader and writer must handle: enums, a nested record, list,
// optional, map, owned polymorphic object, fixed array, deque, 64-bit number and vector.
struct Shelf {
    std::string name;
    Mode mode = Mode::Slow;
    Finish finish = Finish::Matte;
    // Differs on purpose from Style's own defaults of 10 and White. This shows whether a nested
    // record is compared with the default of its owner or with that of its own type.
    Style title{24, Colors::Black};
    std::vector<Style> labels;
    std::optional<std::string> caption;
    std::map<std::string, int> stock;
    std::unique_ptr<Shape> outline;
    std::array<int, 3> slots{};
    std::deque<bool> lit;
    std::int64_t serial = 0;
    Vec3 position{0};

    static void Describe(TypeBuilder<Shelf>& type) {
        // The order of these calls is the order in which the fields appear in written text, so
        // moving one changes the string expected below.
        type.Field("name", &Shelf::name)
            .Field("mode", &Shelf::mode)
            .Field("finish", &Shelf::finish)
            .Field("title", &Shelf::title)
            .Field("labels", &Shelf::labels)
            .Field("caption", &Shelf::caption)
            .Field("stock", &Shelf::stock)
            .Field("outline", &Shelf::outline)
            .Field("slots", &Shelf::slots)
            .Field("lit", &Shelf::lit)
            .Field("serial", &Shelf::serial)
            .Field("position", &Shelf::position);
    }
};

namespace Floor {
// Shares its short name with Porch::Lamp, which makes "Lamp" alone ambiguous while "Floor.Lamp" is
// not.
struct Lamp {
    float watts = 60;
    static void Describe(TypeBuilder<Lamp>& type) { type.Field("watts", &Lamp::watts); }
};
}  // namespace Floor

namespace Porch {
struct Lamp {
    bool outdoor = true;
    static void Describe(TypeBuilder<Lamp>& type) { type.Field("outdoor", &Lamp::outdoor); }
};
}  // namespace Porch

}  // namespace Shop

namespace Engine {
namespace {

using Testing::FailureOf;

using namespace Shop;

// Shape is not listed, although Circle and Square name it as their base; the tests reach it
// through TypeOf<Shape>().
ENGINE_REGISTER(Style, Circle, Square, Shelf, Floor::Lamp, Porch::Lamp);

// Reading starts from a default Shelf, so a field that the JSON leaves out keeps its default. The
// path given to Parse is not opened here; it is the name that failure messages begin with.
std::unique_ptr<Shelf> ReadShelf(std::string_view json) {
    auto shelf = std::make_unique<Shelf>();
    ReadFields({&TypeOf<Shelf>(), shelf.get()}, ValueReader::Parse(json, "data/Shelf.json"));
    return shelf;
}

std::string WrittenShelf(const Shelf& shelf, Defaults defaults = Defaults::Omit) {
    Json json;
    // The object is passed as its type and a mutable pointer, hence the cast on a shelf that is
    // taken as const.
    WriteFields({&TypeOf<Shelf>(), const_cast<Shelf*>(&shelf)}, ValueWriter(json), defaults);
    std::string text = FormatJson(json);
    // FormatJson ends its text with a newline; dropping it lets the tests compare with plain
    // strings such as "{}".
    text.pop_back();
    return text;
}

TEST(Types, AreFoundByShortFullOrDottedEndNameUnlessTheNameIsShared) {
    EXPECT_EQ(TypeOf<Shelf>().name, "Shelf");
    EXPECT_EQ(TypeOf<Shelf>().fullName, "Shop.Shelf");
    EXPECT_EQ(FindType("Shelf"), &TypeOf<Shelf>());
    EXPECT_EQ(FindType("Shop.Shelf"), &TypeOf<Shelf>());
    EXPECT_EQ(FindType(typeid(Shelf)), &TypeOf<Shelf>());
    // A shared short name finds nothing rather than an arbitrary one of the two lamps.
    EXPECT_EQ(FindType("Lamp"), nullptr);
    EXPECT_EQ(FindType("Floor.Lamp"), &TypeOf<Floor::Lamp>());
    EXPECT_EQ(FindType("Shop.Porch.Lamp"), &TypeOf<Porch::Lamp>());
    // The text is a true ending of "Shop.Shelf", but it starts in the middle of a name; an ending
    // counts from a dot onwards.
    EXPECT_EQ(FindType("hop.Shelf"), nullptr);

    const auto all = AllTypes();
    EXPECT_TRUE(std::ranges::is_sorted(all, {}, &TypeInfo::fullName));
    EXPECT_NE(std::ranges::find(all, &TypeOf<Circle>()), all.end());

    const auto readName = [](std::string_view json, const TypeInfo& base) {
        return FailureOf([&] { ReadTypeName(ValueReader::Parse(json, "data/Shelf.json"), base); });
    };
    // The wanted base does not settle the ambiguity: Floor::Lamp is asked for, and the name is
    // still refused with both candidates listed.
    EXPECT_EQ(readName("\"Lamp\"", TypeOf<Floor::Lamp>()),
              "data/Shelf.json: \"Lamp\" could be any of Shop.Floor.Lamp, Shop.Porch.Lamp: write the full name.");
    EXPECT_EQ(readName("\"Circel\"", TypeOf<Shape>()),
              "data/Shelf.json: there is no type \"Circel\". Did you mean \"Circle\"?");
    EXPECT_EQ(readName("\"Shelf\"", TypeOf<Shape>()), "data/Shelf.json: Shelf is not a kind of Shape.");
    EXPECT_EQ(readName("\"Shape\"", TypeOf<Shape>()),
              "data/Shelf.json: Shape cannot be made by itself: name one of its kinds.");
    // Compares addresses, not contents: a type has one TypeInfo, and identity is how the tests
    // recognise it.
    EXPECT_EQ(&ReadTypeName(ValueReader::Parse("\"Square\"", "x"), TypeOf<Shape>()), &TypeOf<Square>());
}

TEST(Types, NameValueTypesAsTheReferenceShowsThem) {
    EXPECT_EQ(ValueTypeOf<float>().Name(), "float");
    EXPECT_EQ(ValueTypeOf<std::vector<Style>>().Name(), "list of Style");
    EXPECT_EQ(ValueTypeOf<std::optional<std::string>>().Name(), "optional text");
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's own arguments.
    EXPECT_EQ((ValueTypeOf<std::map<std::string, int>>().Name()), "map of int");
    EXPECT_EQ(ValueTypeOf<Mode>().Name(), "Mode");
    // Namespaces are dropped inside template arguments too. Only the start is compared, which
    // leaves the spelling of the closing bracket open.
    EXPECT_TRUE(ShortNameOf(typeid(std::vector<Floor::Lamp>)).starts_with("vector<Lamp, allocator<Lamp>"));
    EXPECT_EQ(FullNameOf(typeid(Floor::Lamp)), "Shop.Floor.Lamp");
}

TEST(Enums, AreFoundByTheCompilerInOrderOfValue) {
    // Copies enumerators into plain pairs, which gtest can compare and print.
    const auto names = [](std::span<const Enumerator> all) {
        std::vector<std::pair<std::string, std::int64_t>> pairs;
        for (const Enumerator& e : all) pairs.emplace_back(e.name, e.value);
        return pairs;
    };
    using Pairs = std::vector<std::pair<std::string, std::int64_t>>;
    EXPECT_EQ(names(EnumeratorsOf<Side>()), (Pairs{{"Left", -1}, {"Middle", 0}, {"Right", 1}}));
    EXPECT_EQ(names(EnumeratorsOf<Finish>()), (Pairs{{"None", 0}, {"Matte", 1}, {"Gloss", 2}, {"Textured", 4}}));
    EXPECT_EQ(EnumName(Mode::Fast), "Fast");
    // A value without an enumerator becomes its number as text, so no value is lost when it is
    // shown.
    EXPECT_EQ(EnumName(static_cast<Mode>(7)), "7");
    EXPECT_EQ(ParseEnum<Mode>("fast"), Mode::Fast);
    EXPECT_EQ(ParseEnum<Mode>("Quick"), std::nullopt);
}

TEST(Enums, AreReadByNameNumberOrListOfFlags) {
    struct Case {
        const char* json;
        Finish read;
        const char* written;
    };
    // Names match in either case but are written as declared. An empty list sets no bits and gives
    // 0, which is None. For 24 the bits are 8 and 16, which no enumerator names, so it stays a
    // number on the way out.
    const Case cases[] = {
        {"\"Gloss\"", Finish::Gloss, "\"Gloss\""},
        {"\"gloss\"", Finish::Gloss, "\"Gloss\""},
        {"4", Finish::Textured, "\"Textured\""},
        {"[\"Matte\", \"Textured\"]", Finish{5}, "[\"Matte\", \"Textured\"]"},
        {"[]", Finish::None, "\"None\""},
        {"24", Finish{24}, "24"},
    };
    for (const Case& c : cases) {
        const auto finish = ValueReader::Parse(c.json, "x").As<Finish>();
        EXPECT_EQ(finish, c.read) << c.json;
        Json json;
        ValueWriter(json).Put(finish);
        EXPECT_EQ(FormatJson(json), std::string(c.written) + "\n") << c.json;
    }
    // "Quick" resembles no enumerator, so the message lists them all; "Fsat" below is close to
    // one, so only that one is suggested.
    EXPECT_EQ(FailureOf([] { ValueReader::Parse(R"({"mode": "Quick"})", "data/Shelf.json")["mode"].As<Mode>(); }),
              "data/Shelf.json: mode: Mode has no value \"Quick\". It is one of: \"Off\", \"Slow\", \"Fast\".");
    EXPECT_EQ(FailureOf([] { ValueReader::Parse("\"Fsat\"", "x").As<Mode>(); }),
              "x: Mode has no value \"Fsat\". Did you mean \"Fast\"?");
}

TEST(Fields, AreWrittenWithoutDefaultsAndReadBackAlike) {
    Shelf shelf;
    EXPECT_EQ(WrittenShelf(shelf), "{}");

    shelf.name = "Window";
    shelf.mode = Mode::Fast;
    shelf.title.size = 10;  // Style's own default, but not the shelf's.
    // Items of a list have no counterpart in a default Shelf and are compared with Style's
    // defaults: the first writes only its size, the second only its color.
    shelf.labels = {{12, Colors::White}, {10, Colors::Red}};
    shelf.caption = "New";
    shelf.stock = {{"pens", 3}};
    auto circle = std::make_unique<Circle>();
    circle->radius = 2;
    shelf.outline = std::move(circle);
    shelf.slots = {1, 0, 3};
    shelf.lit = {true, false};
    shelf.serial = 9007199254740993;  // Beyond what a double holds exactly.
    shelf.position = {1, 2, 3};
    const std::string written = WrittenShelf(shelf);
    // The finish is still Matte and so is missing. The title shows its size of 10 because the
    // shelf's default is 24, but not its color, which is still the shelf's Black.
    EXPECT_EQ(written,
              "{\n"
              "    \"name\": \"Window\",\n"
              "    \"mode\": \"Fast\",\n"
              "    \"title\": { \"size\": 10 },\n"
              "    \"labels\": [{ \"size\": 12 }, { \"color\": \"#FF0000\" }],\n"
              "    \"caption\": \"New\",\n"
              "    \"stock\": { \"pens\": 3 },\n"
              "    \"outline\": { \"type\": \"Circle\", \"radius\": 2 },\n"
              "    \"slots\": [1, 0, 3],\n"
              "    \"lit\": [true, false],\n"
              "    \"serial\": 9007199254740993,\n"
              "    \"position\": [1, 2, 3]\n"
              "}");

    const auto read = ReadShelf(written);
    EXPECT_EQ(WrittenShelf(*read), written);
    EXPECT_EQ(read->title.size, 10);
    // The text gives no color for the title, so this one comes from the default Shelf; starting
    // from a fresh Style would give White.
    EXPECT_EQ(read->title.color, Colors::Black);
    // Passing through a double on the way would give 9007199254740992.
    EXPECT_EQ(read->serial, 9007199254740993);
    ASSERT_NE(dynamic_cast<Circle*>(read->outline.get()), nullptr);
    EXPECT_EQ(static_cast<Circle&>(*read->outline).radius, 2);

    EXPECT_NE(WrittenShelf(Shelf{}, Defaults::Include).find("\"mode\": \"Slow\""), std::string::npos);
}

TEST(Fields, ReadListsWholeMapsIntoWhatIsThereAndRecordsFromShorthand) {
    auto shelf = ReadShelf(R"({"labels": [{"size": 30, "color": "red"}, {"size": 31}], "stock": {"pens": 1}})");
    // Reads a second time into the same shelf. The bare 5 uses Style's shorthand, null clears the
    // optional, and "type" comes after "side" to show that the order of keys does not matter.
    ReadFields({&TypeOf<Shelf>(), shelf.get()},
               ValueReader::Parse(R"({"labels": [5, {"size": 6}], "stock": {"ink": 2}, "caption": null,
                                      "outline": {"side": 2, "type": "Square"}})",
                                  "x"));
    ASSERT_EQ(shelf->labels.size(), 2u);
    EXPECT_EQ(shelf->labels[0].size, 5);
    EXPECT_EQ(shelf->labels[0].color, Colors::White) << "a list is replaced, not merged item by item";
    // Unlike the list, the map is merged: "ink" is added and "pens" from the first reading stays.
    EXPECT_EQ(shelf->stock, (std::map<std::string, int>{{"ink", 2}, {"pens", 1}}));
    EXPECT_EQ(shelf->caption, std::nullopt);
    EXPECT_FLOAT_EQ(shelf->outline->Area(), 4);
}

TEST(Fields, RefuseWhatTheDescriptionDoesNotHave) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each message leads from the file through the fields down to the culprit, as in labels > [0]
    // > szie. The last case fails at the root and so has no path.
    const Case cases[] = {
        {R"({"nmae": "x"})", "data/Shelf.json: nmae: Shelf has no field \"nmae\". Did you mean \"name\"?"},
        {R"({"labels": [{"szie": 1}]})",
         "data/Shelf.json: labels > [0] > szie: Style has no field \"szie\". Did you mean \"size\"?"},
        {R"({"outline": {"radius": 1}})",
         "data/Shelf.json: outline: needs a \"type\": Shape is only the common base of several kinds."},
        {R"({"outline": {"type": "Triangle"}})", "data/Shelf.json: outline > type: there is no type \"Triangle\"."},
        {R"({"slots": [1, 2]})", "data/Shelf.json: slots: expected a list of 3 items, not 2."},
        {R"({"position": "up"})", "data/Shelf.json: position: expected a number, not \"up\"."},
        {R"([1])", "data/Shelf.json: expected an object {...}, not a list."},
    };
    for (const Case& c : cases) EXPECT_EQ(FailureOf([&] { ReadShelf(c.json); }), c.message);
    // A note is for the reader.
    EXPECT_EQ(ReadShelf(R"({"note": "left of the door", "name": "A"})")->name, "A");
}

TEST(Fields, CopiesAreDeep) {
    auto original = ReadShelf(R"({"name": "A", "outline": {"type": "Circle", "radius": 3}, "labels": [1, 2]})");
    Shelf copy;
    CopyFields({&TypeOf<Shelf>(), original.get()}, {&TypeOf<Shelf>(), &copy});
    EXPECT_EQ(WrittenShelf(copy), WrittenShelf(*original));
    ASSERT_NE(copy.outline, nullptr);
    // Equal text alone would also hold if both shelves shared one circle; distinct pointers and
    // the change below rule that out.
    EXPECT_NE(copy.outline.get(), original->outline.get());
    static_cast<Circle&>(*copy.outline).radius = 5;
    EXPECT_EQ(static_cast<Circle&>(*original->outline).radius, 3);

    Style style;
    // Source and target must match in type: a Shelf cannot be copied into a Style.
    EXPECT_THROW(CopyFields({&TypeOf<Style>(), &style}, {&TypeOf<Shelf>(), &copy}), Error);
}

TEST(Fields, AreReadAndWrittenOnSeveralThreadsAtOnce) {
    // Scenes are parsed on workers: the registry and the defaults of each type are shared between them.
    struct Tray {
        std::vector<Style> items;
        // Tray is missing from ENGINE_REGISTER and first used inside the threads, so its lookup by
        // name there also checks that TypeOf made it known.
        static void Describe(TypeBuilder<Tray>& type) { type.Field("items", &Tray::items); }
    };
    const std::string json = R"({"name": "Tray", "outline": {"type": "Square", "side": 3}, "labels": [4, 5]})";
    // Worked out on one thread before the others start, as the yardstick for their results.
    const std::string expected = WrittenShelf(*ReadShelf(json));
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i) {
        // The index is captured by value because the loop goes on changing it. Each thread writes
        // only its own element and the vector keeps its size, so the results need no lock.
        threads.emplace_back([&, i] {
            for (int round = 0; round < 50; ++round) {
                const auto shelf = ReadShelf(json);
                Tray tray;
                ReadFields({&TypeOf<Tray>(), &tray}, ValueReader::Parse(R"({"items": [1]})", "x"));
                // A failed lookup is added to the text, so it shows up in the comparison after the
                // threads have ended.
                results[i] = WrittenShelf(*shelf) + (FindType("Tray") ? "" : " without Tray");
            }
        });
    }
    // Joining comes before the results are read, and a std::thread destroyed while still joinable
    // would end the program.
    for (std::thread& thread : threads) thread.join();
    for (const std::string& result : results) EXPECT_EQ(result, expected);
}

}  // namespace
}  // namespace Engine
