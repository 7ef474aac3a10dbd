/*
 * A small plan with rooms and an entrance is written to XML as text, file and stream, and read
 * back. The types describe their own layout, and the reference to the entrance travels as an id
 * without its object. Content that cannot be parsed gives an empty result and log entries, whereas
 * a file that cannot be opened or written throws.
 */
#include <sstream>

#include "foundation/xml/xml_tools.h"
#include "support/engine_test.h"

namespace VornTools {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

struct Room {
    static void Describe(Engine::TypeBuilder<Room>& type) {
        // Marked applies to the field named just before it, so id becomes an attribute while name
        // and area become elements.
        type.Field("id", &Room::id).Marked("xml", "attribute").Field("name", &Room::name).Field("area", &Room::area);
    }
    int id = 0;
    std::string name;
    float area = 0;
};

struct Plan {
    static void Describe(Engine::TypeBuilder<Plan>& type) {
        type.TypeMarked("xmlRoot", "SpacePlan")
            .Field("version", &Plan::version)
            .Marked("xml", "attribute")
            .Field("rooms", &Plan::rooms)
            .Field("entrance", &Plan::entrance);
    }
    std::string version = "1";
    std::vector<Room> rooms;
    XmlTools::SRef<Room> entrance;
};

class XmlFiles : public Testing::EngineTest {
protected:
    static Plan Sample() {
        Plan plan;
        // The second room carries an accent, an ampersand and a tiny number, to exercise encoding,
        // escaping and exponent form.
        plan.rooms = {{1, "Hall", 12.5f}, {2, "Réunion & café", 0.00001f}};
        plan.entrance = XmlTools::SRef<Room>(&plan.rooms[0]);
        plan.entrance.id = 1;
        return plan;
    }
};

TEST_F(XmlFiles, RoundTripThroughTextWithReferencesReducedToIds) {
    const std::string text = XmlTools::Serialize(Sample());
    // Text in memory declares UTF-16, while a file declares UTF-8.
    EXPECT_THAT(text, HasSubstr(R"(encoding="utf-16")"));
    EXPECT_THAT(text, HasSubstr(R"(<entrance id="1")"));
    EXPECT_THAT(text, HasSubstr("<area>1E-05</area>"));

    const auto read = XmlTools::DeserializeString<Plan>(text);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->rooms.size(), 2u);
    EXPECT_EQ(read->rooms[1].name, "Réunion & café");
    EXPECT_EQ(read->rooms[1].area, 0.00001f);
    EXPECT_EQ(read->entrance.id, 1);
    EXPECT_EQ(read->entrance.objectRef, nullptr) << "The owner finds the object again from the id.";
    // An entrance that was never set is written with the id -1.
    EXPECT_THAT(XmlTools::Serialize(Plan()), HasSubstr(R"(<entrance id="-1")"));
}

TEST_F(XmlFiles, AreWrittenWholeOrNotAtAll) {
    const auto file = folder / "plans" / "plan.xml";
    Plan longer = Sample();
    // The longer plan goes first, so that writing the shorter one over it would show any tail left
    // behind.
    for (int i = 0; i < 50; ++i) longer.rooms.push_back({100 + i, "Bureau", 9});
    XmlTools::Serialize(longer, file);
    XmlTools::Serialize(Sample(), file);
    EXPECT_EQ(folder.Read("plans/plan.xml"), Engine::ToXml(Sample())) << "Only the new document is left.";
    EXPECT_THAT(folder.Read("plans/plan.xml"), HasSubstr(R"(encoding="utf-8")"));

    // This needs xmllint on the machine; a status of 0 means it found the file well formed.
    const Testing::CommandResult lint = Testing::RunCommand("xmllint --noout " + file.string());
    EXPECT_EQ(lint.status, 0) << lint.output;

    // A directory already holds the target's name, so the write cannot succeed and must throw.
    std::filesystem::create_directories(folder / "blocked.xml");
    EXPECT_THROW(XmlTools::Serialize(Sample(), folder / "blocked.xml"), Engine::Error);
    EXPECT_EQ(XmlTools::DeserializeFile<Plan>(file)->rooms.size(), 2u);
    EXPECT_THROW(XmlTools::DeserializeFile<Plan>(folder / "missing.xml"), Engine::Error);
}

TEST_F(XmlFiles, ThatCannotBeReadGiveNoneAndLogWhy) {
    EXPECT_FALSE(XmlTools::DeserializeString<Plan>("not XML at all"));
    // This is well-formed XML, refused because its root is Other and not SpacePlan.
    EXPECT_FALSE(XmlTools::DeserializeString<Plan>(Engine::ToXml(Room{}, Engine::XmlDeclaration::Utf8, "Other")));
    // Each failed text logs two errors, the fixed line and then the reason. The stream variant
    // below logs the fixed line as Info and a single error.
    EXPECT_THAT(TakeErrors(), ElementsAre("Error can't deserialized object of type Plan", testing::_,
                                          "Error can't deserialized object of type Plan", testing::_));

    std::istringstream damaged("<SpacePlan><rooms>");
    EXPECT_FALSE(XmlTools::Deserialize<Plan>(damaged));
    EXPECT_THAT(log.Take(Engine::Log::Level::Info), testing::Contains("Error can't deserialized object of type Plan"));
    EXPECT_EQ(TakeErrors().size(), 1u);

    std::stringstream stream;
    DataContractTools::Serialize(Sample(), stream);
    EXPECT_EQ(DataContractTools::Deserialize<Plan>(stream)->rooms[0].name, "Hall");
}

}  // namespace
}  // namespace VornTools
