#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/assets/packaged_data_map.h"
#include "engine/author/author.h"
#include "support/engine_test.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// The index as the build makes it, from a folder of the test's own.
class PackagedDataMapTest : public Testing::EngineTest {
protected:
    PackagedDataMapTest() {
        folder.Write("packaged/root.txt", "");
        folder.Write("packaged/Images/a.json", "");
        folder.Write("packaged/Images/Gallery/b.png", "");
        folder.Write("packaged/Images/Gallery/a.jpg", "");
        folder.Write("packaged/Images/Gallery/c.JPG", "");
        const std::string tree = Engine::Author::FolderIndex(folder / "packaged");
        WriteContent("PackagedDataMapData.json",
                     Engine::Json{{"type", "MorvanePackagedDataMap"}, {"jsonFolder", tree}}.dump());
    }
};

TEST_F(PackagedDataMapTest, FindsFilesAndFoldersWithEitherSlashAndCaseSensitiveNames) {
    EXPECT_THAT(MorvanePackagedDataMap::GetFiles(""), ElementsAre("root.txt"));
    EXPECT_THAT(MorvanePackagedDataMap::GetFiles("/"), ElementsAre("root.txt"));
    // Sorted at indexing, so a view's default variant is the same on every machine.
    EXPECT_THAT(MorvanePackagedDataMap::GetFiles("Images\\Gallery", {".JPG"}), ElementsAre("a.jpg", "c.JPG"));
    EXPECT_THAT(MorvanePackagedDataMap::GetFiles("Images//Gallery/", {}), ElementsAre("a.jpg", "b.png", "c.JPG"));
    EXPECT_THAT(MorvanePackagedDataMap::GetFiles("images"), IsEmpty());
    EXPECT_THAT(MorvanePackagedDataMap::GetFolders("Images"), ElementsAre("Gallery"));
    EXPECT_THAT(MorvanePackagedDataMap::GetFolders("Images/Gallery"), IsEmpty());
    EXPECT_TRUE(MorvanePackagedDataMap::FolderExits(""));
    EXPECT_FALSE(MorvanePackagedDataMap::FolderExits("Videos"));

    const std::vector<std::pair<std::string, bool>> files{
        {"Images/a.json", true},    {"Images/A.json", false},   {"Images/Gallery/../a.json", true},
        {"/Images/./a.json", true}, {"../Images/a.json", true}, {"Images/missing.json", false},
        {"Images", false},
    };
    for (const auto& [path, exists] : files) EXPECT_EQ(MorvanePackagedDataMap::FileExits(path), exists) << path;
}

TEST(PackagedDataMapNone, WithoutAnIndexEveryLookupIsEmpty) {
    Engine::Runtime runtime;
    EXPECT_THAT(MorvanePackagedDataMap::GetFiles(""), IsEmpty());
    EXPECT_FALSE(MorvanePackagedDataMap::FileExits("a.txt"));
}

}  // namespace
