#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/error.h"
#include "engine/text/strings.h"
#include "engine/text/xml.h"
#include "support/paths.h"

namespace Engine {
namespace {

using testing::HasSubstr;
using testing::Not;

enum class Fixing { Free, Fix };
enum class Wall { None, Transparent, Opaque };

struct Reference {
    static void Describe(TypeBuilder<Reference>& type) { type.Field("id", &Reference::id).Marked("xml", "attribute"); }
    int id = -1;
};

struct Element {
    virtual ~Element() = default;
    static void Describe(TypeBuilder<Element>& type) {
        type.Field("fixing", &Element::fixing)
            .Marked("xml", "attribute")
            .Marked("xmlName", "constraintState")
            .Field("tags", &Element::tags)
            .Marked("xmlItem", "tagItem");
    }
    Fixing fixing = Fixing::Free;
    std::vector<std::string> tags;
};

struct Corner : Element {
    static void Describe(TypeBuilder<Corner>& type) {
        type.Base<Element>()
            .Field("position", &Corner::position)
            .Marked("xmlName", "VerticePosition")
            .Field("edges", &Corner::edges)
            .Marked("xmlName", "Edges")
            .Marked("xmlItem", "edgeRef");
    }
    Vec2 position{};
    std::vector<Reference> edges;
};

struct Side : Element {
    static void Describe(TypeBuilder<Side>& type) {
        type.Base<Element>()
            .Field("start", &Side::start)
            .Field("look", &Side::look)
            .Field("tint", &Side::tint)
            .Field("label", &Side::label)
            .Field("note", &Side::note)
            .Field("scratch", &Side::scratch)
            .Marked("xml", "ignore");
    }
    Reference start;
    Wall look = Wall::None;
    Color tint{0, 0, 0, 0};
    std::string label = "unnamed";
    std::optional<std::string> note;
    int scratch = 0;
};

struct Floor {
    static void Describe(TypeBuilder<Floor>& type) {
        type.TypeMarked("xmlRoot", "Floor")
            .Field("name", &Floor::name)
            .Marked("xml", "attribute")
            .Field("elements", &Floor::elements)
            .Marked("xml", "unwrapped")
            .Marked("xmlName", "sceneElements")
            .Field("angle", &Floor::angle)
            .Field("levels", &Floor::levels)
            .Field("ratio", &Floor::ratio);
    }
    std::string name;
    std::vector<std::shared_ptr<Element>> elements;
    float angle = 0.001f;
    std::vector<int> levels{7};
    double ratio = 0;
};

ENGINE_REGISTER(Corner, Side, Floor);

Floor Sample() {
    Floor floor{.name = "Étage 1 & \"B\"", .angle = 1e-05f, .levels = {}, .ratio = 2.5};
    auto corner = std::make_shared<Corner>();
    corner->position = {2, -0.1f};
    corner->edges = {{1}};
    corner->tags = {"north", ""};
    auto side = std::make_shared<Side>();
    side->fixing = Fixing::Fix;
    side->start = {0};
    side->look = Wall::Opaque;
    side->tint = {1, 0.5f, 0.25f, 1};
    side->label = "";
    side->scratch = 9;
    floor.elements = {corner, side};
    return floor;
}

TEST(Xml, WritesAttributesFirstBasesFirstAndKindsByName) {
    const std::string xml = ToXml(Sample());
    EXPECT_EQ(xml, R"(<?xml version="1.0" encoding="utf-8"?>
<Floor xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema" name="Étage 1 &amp; &quot;B&quot;">
  <sceneElements xsi:type="Corner" constraintState="Free">
    <tags>
      <tagItem>north</tagItem>
      <tagItem />
    </tags>
    <VerticePosition>
      <x>2</x>
      <y>-0.1</y>
    </VerticePosition>
    <Edges>
      <edgeRef id="1" />
    </Edges>
  </sceneElements>
  <sceneElements xsi:type="Side" constraintState="Fix">
    <tags />
    <start id="0" />
    <look>Opaque</look>
    <tint>
      <r>1</r>
      <g>0.5</g>
      <b>0.25</b>
      <a>1</a>
    </tint>
    <label />
  </sceneElements>
  <angle>1E-05</angle>
  <levels />
  <ratio>2.5</ratio>
</Floor>
)");
    EXPECT_THAT(ToXml(Sample(), XmlDeclaration::Utf16), HasSubstr(R"(encoding="utf-16")"));
}

TEST(Xml, ReadsBackWhatItWroteAndTellsMissingFromEmpty) {
    const std::string first = ToXml(Sample());
    const Floor read = FromXml<Floor>(first, "floor.xml");
    EXPECT_EQ(ToXml(read), first);
    ASSERT_EQ(read.elements.size(), 2u);
    const auto* side = dynamic_cast<const Side*>(read.elements[1].get());
    ASSERT_TRUE(side);
    EXPECT_EQ(side->label, "") << "an empty element is an empty text";
    EXPECT_EQ(side->scratch, 0) << "ignored fields are not read";
    EXPECT_EQ(read.angle, 1e-05f);
    EXPECT_TRUE(read.levels.empty());

    const Floor sparse = FromXml<Floor>(
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<Floor "
        "xmlns:p=\"http://www.w3.org/2001/XMLSchema-instance\"><sceneElements p:type=\"Side\" />"
        "<unknown>skipped</unknown><sceneElements p:type=\"Corner\" /></Floor>",
        "sparse.xml");
    EXPECT_TRUE(sparse.name.empty());
    EXPECT_EQ(sparse.angle, 0.001f) << "a missing element keeps the default";
    EXPECT_EQ(sparse.levels, std::vector<int>{7});
    const auto* bare = dynamic_cast<const Side*>(sparse.elements.at(0).get());
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->label, "unnamed");
    EXPECT_FALSE(bare->note);
    EXPECT_TRUE(dynamic_cast<const Corner*>(sparse.elements.at(1).get()));
}

TEST(Xml, FilesAreReplacedWholeAndNameThemselvesInErrors) {
    const Testing::TempFolder folder;
    const auto file = folder.Write("plans/floor.xml", std::string(10'000, 'x'));
    Floor floor = Sample();
    WriteXmlFile(file, {&TypeOf<Floor>(), &floor});
    EXPECT_EQ(folder.Read("plans/floor.xml"), ToXml(floor)) << "nothing of the longer file is left";
    Floor read;
    ReadXmlFile(file, {&TypeOf<Floor>(), &read});
    EXPECT_EQ(read.name, floor.name);
    EXPECT_THAT([&] { ReadXmlFile(folder / "plans/missing.xml", {&TypeOf<Floor>(), &read}); },
                testing::ThrowsMessage<Error>(HasSubstr("missing.xml")));
}

TEST(Xml, DamagedDocumentsGiveErrorsThatNameTheSourceAndLine) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"not xml at all", "this is not XML"},
        {"<Floor><angle>1.5", "line 1"},
        {"<Plan />", "holds a Plan where a Floor was expected"},
        {"<Floor>\n<angle>wide</angle></Floor>", "line 2: Floor > angle: \"wide\" is not a number"},
        {"<Floor><levels><int>1.5</int></levels></Floor>", "not a whole number"},
        {"<Floor><levels><int>99999999999</int></levels></Floor>", "Floor > levels > int: 99999999999 is out of range"},
        {"<Floor><sceneElements xsi:type=\"Floor\" /></Floor>", "\"Floor\" is no kind of Element"},
        {"<Floor><sceneElements xsi:type=\"Missing\" /></Floor>", "\"Missing\" is no kind of Element"},
        {"<Floor><sceneElements xsi:type=\"Side\"><look>Glass</look></sceneElements></Floor>", "\"Glass\""},
        {"<Floor><sceneElements "
         "xsi:type=\"Corner\"><VerticePosition><x>a</x></VerticePosition></sceneElements></Floor>",
         "\"a\" is not a number"},
    };
    for (const auto& [text, message] : cases) {
        try {
            FromXml<Floor>(text, "plans/damaged.xml");
            ADD_FAILURE() << "no error for " << text;
        } catch (const Error& error) {
            EXPECT_THAT(error.what(), HasSubstr("plans/damaged.xml")) << text;
            EXPECT_THAT(error.what(), HasSubstr(message)) << text;
        }
    }
}

struct Stamp {
    static void Describe(TypeBuilder<Stamp>& type) {
        type.Field("by", &Stamp::by)
            .Marked("xml", "attribute")
            .Field("count", &Stamp::count)
            .Marked("xml", "attribute");
    }
    std::optional<std::string> by;
    std::optional<int> count;
};

TEST(Xml, OptionalAttributesAreLeftOutWhenMissingAndKeptWhenEmpty) {
    EXPECT_THAT(ToXml(Stamp{}), HasSubstr("<Stamp xmlns:xsi"));
    EXPECT_THAT(ToXml(Stamp{}), Not(HasSubstr("by=")));
    const std::string written = ToXml(Stamp{.by = "", .count = 3});
    EXPECT_THAT(written, HasSubstr(R"(by="" count="3")"));
    const Stamp read = FromXml<Stamp>(written, "stamp.xml");
    EXPECT_EQ(read.by, std::optional<std::string>(""));
    EXPECT_EQ(read.count, 3);
    EXPECT_FALSE(FromXml<Stamp>(ToXml(Stamp{}), "stamp.xml").by.has_value());
}

}  // namespace
}  // namespace Engine
