/*
 * Tests a line-based reader that turns indented scene text into a tree of nodes, the writer that
 * turns the tree back into text, and the buffers used for loading files. Indentation alone decides
 * which node is the parent, and document headers supply the ids for the nodes after them. The
 * reader is reached through static calls, while writing goes through one shared instance that also
 * keeps its last output. Files are read into a buffer owned by the calling thread, which limits
 * how large a file may be.
 */
#include <gmock/gmock.h>

#include <thread>

#include "engine/core/log.h"
#include "foundation/scene_text/scene_text.h"
#include "support/paths.h"

namespace EngineYAML {
namespace {

using testing::ElementsAre;
using Node = YAML::Node;

std::vector<std::string> Names(const std::vector<std::unique_ptr<Node>>& nodes) {
    std::vector<std::string> names;
    for (const auto& node : nodes) names.push_back(node->Name);
    return names;
}

// The text is irregular on purpose: Obj has no colon, one header ends in a carriage return, and
// the quoted value follows its colon without a blank.
constexpr std::string_view kScene =
    "--- !u!1 &100\n"
    "Obj\n"
    "  m_Name: A\n"
    "  m_Tag: R&D\n"
    "    deep: 1\n"
    "  back: 2\n"
    "--- !u!4 &200\r\n"
    "Transform:\n"
    "  m_Name:\n"
    "  m_Text:'quoted'\n";

TEST(SceneText, ReadsDocumentsIntoATree) {
    const auto root = YAML::LoadFromString(kScene);
    // Headers become nodes of their own, next to the object they introduce, because both start at
    // column zero.
    EXPECT_THAT(Names(root->Children), ElementsAre("--- !u!1 &100", "Obj", "--- !u!4 &200", "Transform"));

    const Node& obj = *root->Children[1];
    // The ids come from the header above: the number after the second exclamation mark is the
    // class, the one after the ampersand the file id.
    EXPECT_EQ(obj.ClassId, "1");
    EXPECT_EQ(obj.RootFileID, "100");
    EXPECT_FALSE(obj.Value);
    // The line "back" returns to the indentation of m_Tag and is therefore its sibling, not a
    // child.
    EXPECT_THAT(Names(obj.Children), ElementsAre("m_Name", "m_Tag", "back"));

    // A value with an ampersand is an ordinary line: it neither starts a document nor changes the ids.
    const Node& tag = *obj.Children[1];
    // An unquoted value keeps the blank after its colon; a quoted one loses its quotes.
    EXPECT_EQ(tag.Value, " R&D");
    EXPECT_EQ(tag.RootFileID, "100");
    EXPECT_EQ(tag.ClassId, "");
    EXPECT_THAT(Names(tag.Children), ElementsAre("deep"));
    EXPECT_EQ(obj.Children[2]->RootFileID, "100");

    const Node& transform = *root->Children[3];
    EXPECT_EQ(transform.ClassId, "4");
    EXPECT_EQ(transform.RootFileID, "200");
    EXPECT_EQ(transform.Children[1]->Value, "quoted");

    const auto& named = root->AttributeForGenerateCode();
    // Two lines are called m_Name, but the one under Transform has no text after its colon and is
    // left out.
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0]->Value, " A");
    // The name is trimmed before the search, and this form returns one node. The form below
    // collects matches from the whole tree.
    EXPECT_EQ(root->Find(" m_Text "), transform.Children[1].get());
    std::vector<Node*> all;
    root->Find("m_Name", all);
    EXPECT_EQ(all.size(), 2u);
}

TEST(SceneText, ClimbsToTheNearestLessIndentedLine) {
    const auto root = YAML::LoadFromString("a\n  b\n    c\n  d\ne\n");
    const Node& a = *root->Children[0];
    EXPECT_THAT(Names(root->Children), ElementsAre("a", "e"));
    // From c to d the reader has to climb past b, as both b and d are indented by two.
    EXPECT_THAT(Names(a.Children), ElementsAre("b", "d"));
    EXPECT_THAT(Names(a.Children[0]->Children), ElementsAre("c"));
}

TEST(SceneText, JoinsQuotedTextsOverLines) {
    Engine::Log::Capture log(Engine::Log::Capture::Printing::Stops);
    const auto root = YAML::LoadFromString("one:'\nfirst'\ntwo:'\nsecond\nthird'\nshort:''\nafter: x\n");
    EXPECT_THAT(Names(root->Children), ElementsAre("one", "two", "short", "after"));
    // A quoted text that spans lines keeps its opening quote and its line breaks but loses the
    // closing quote.
    EXPECT_EQ(root->Children[0]->Value, "'\nfirst");
    EXPECT_EQ(root->Children[1]->Value, "'\nsecond\nthird");
    EXPECT_EQ(root->Children[2]->Value, "");
    EXPECT_THAT(log.Take(Engine::Log::Level::Error),
                ElementsAre("YAML val.Length <= 2short line = 5 content=short:''"));
}

TEST(SceneText, WritesTheTreeBack) {
    const auto root = YAML::LoadFromString("a: 1\n  b\n    c: x\n");
    YAML& yaml = YAML::Instance();
    // Despite its name, this call goes from tree to text.
    EXPECT_EQ(yaml.Deserialize(root.get()), "a: 1\n  b\n    c: x\n");
    EXPECT_EQ(yaml.outPut, "a: 1\n  b\n    c: x\n");

    Engine::Log::Capture log(Engine::Log::Capture::Printing::Stops);
    EXPECT_EQ(yaml.Deserialize(nullptr), "");
    EXPECT_TRUE(log.Contains("No Data"));
}

TEST(SceneText, ReadsFlowMappings) {
    const auto members = YAML::DeserializeValue("{x: 1, y: 2}");
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members.at("x").Value, " 1");
    // Members are split at the comma without trimming, so the second key starts with a blank.
    EXPECT_EQ(members.at(" y").Value, " 2");
    EXPECT_TRUE(YAML::DeserializeValue("plain").empty());
    // A member without a colon and a repeated key are both errors, whereas text without braces, as
    // above, just gives no members.
    EXPECT_THROW(YAML::DeserializeValue("{x: 1, y}"), std::invalid_argument);
    EXPECT_THROW(YAML::DeserializeValue("{x: 1,x: 2}"), std::invalid_argument);
    EXPECT_EQ(YAML::GeneralString(3, "ab"), "ababab");
}

TEST(SceneText, LoadsAndWritesFiles) {
    const Testing::TempFolder folder;
    EXPECT_EQ(YAML::Load(folder / "missing.txt"), nullptr);
    // An empty file gives null, the same answer as a missing one.
    EXPECT_EQ(YAML::Load(folder.Write("empty.txt", "")), nullptr);

    const auto file = folder / "scene.txt";
    YAML::Instance().Write(file, "long content: 1\nmore\n");
    // The second text is shorter, so leftovers of the first would show if writing did not truncate
    // the file.
    YAML::Instance().Write(file, "k: v\n");
    EXPECT_EQ(folder.Read("scene.txt"), "k: v\n");
    EXPECT_EQ(YAML::Load(file)->Children[0]->Value, " v");

    // A second, shorter file read into the same buffer sees only its own bytes.
    EXPECT_THAT(Names(YAML::Load(folder.Write("short.txt", "z"))->Children), ElementsAre("z"));
    // One byte more than the buffer holds is refused with an exception instead of being cut off.
    EXPECT_THROW(YAML::Load(folder.Write("huge.txt", std::string(ThreadBuffer::kSize + 1, 'a'))),
                 std::invalid_argument);
}

TEST(ThreadBuffer, GivesEachThreadItsOwnBufferAndReusesFreedOnes) {
    const ThreadBuffer::Data mine = ThreadBuffer::GetBuffer();
    EXPECT_EQ(ThreadBuffer::GetBuffer(), mine);
    ThreadBuffer::Data theirs;
    // The join comes first, so that theirs is set before it is compared.
    std::thread([&] { theirs = ThreadBuffer::GetBuffer(); }).join();
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(mine->size(), ThreadBuffer::kSize);

    ThreadBuffer::ClearAllBuffer();
    const ThreadBuffer::Data reused = ThreadBuffer::AllocBuffer();
    // Clearing returns both buffers for reuse and fixes no order between them, so either one is
    // accepted.
    EXPECT_TRUE(reused == mine || reused == theirs);
    ThreadBuffer::FreeBuffer(reused);
    ThreadBuffer::FreeBuffer(nullptr);
    ThreadBuffer::DestroyAllBuffer();
    // After all buffers are destroyed, the next request still supplies one.
    EXPECT_NE(ThreadBuffer::GetBuffer(), nullptr);
    EXPECT_EQ(YAMLClassIDReference::GetClassIDReference("1"), "SceneObject");
    EXPECT_EQ(YAMLClassIDReference::GetClassIDReference("999"), "None");
}

}  // namespace
}  // namespace EngineYAML
