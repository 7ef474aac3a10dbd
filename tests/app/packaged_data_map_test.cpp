/*
 * Checks lookups in an index of packaged files, and the component that spawns templates listed in
 * a catalogue among such files. The first fixture writes a small tree, has the authoring code
 * index it and stores the index as content for the lookups to read. The second points the packaged
 * folder at its own directory; its helper builds a host, waits for the loads to end and returns
 * the names of the host's children. Taking the logged errors also empties them, so each check
 * covers just the spawns since the last one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/assets/packaged_data_map.h"
#include "engine/author/author.h"
#include "engine/core/loop/workers.h"
#include "engine/io/folders.h"
#include "support/engine_test.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

/// The index as the build makes it, from a folder of the test's own.
class PackagedDataMapTest : public Testing::EngineTest {
protected:
    PackagedDataMapTest() {
        folder.Write("packaged/root.txt", "");
        folder.Write("packaged/Images/a.json", "");
        // b.png is written before a.jpg, so the sorted order expected below cannot come from the
        // order of writing.
        folder.Write("packaged/Images/Gallery/b.png", "");
        folder.Write("packaged/Images/Gallery/a.jpg", "");
        folder.Write("packaged/Images/Gallery/c.JPG", "");
        // The index is made after all the writes, as a file added later would not be in it. It is
        // a string, so it goes into the outer JSON as a string value and not as a nested object.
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
    // Doubled and trailing slashes do not matter, and an empty extension list filters nothing, so
    // b.png joins the two files found above.
    EXPECT_THAT(MorvanePackagedDataMap::GetFiles("Images//Gallery/", {}), ElementsAre("a.jpg", "b.png", "c.JPG"));
    // Folder names must match in case, although the .JPG filter above also accepted a.jpg. An
    // unknown folder gives an empty list.
    EXPECT_THAT(MorvanePackagedDataMap::GetFiles("images"), IsEmpty());
    EXPECT_THAT(MorvanePackagedDataMap::GetFolders("Images"), ElementsAre("Gallery"));
    EXPECT_THAT(MorvanePackagedDataMap::GetFolders("Images/Gallery"), IsEmpty());
    EXPECT_TRUE(MorvanePackagedDataMap::FolderExits(""));
    EXPECT_FALSE(MorvanePackagedDataMap::FolderExits("Videos"));

    // Dot segments are resolved: Images/Gallery/../a.json becomes Images/a.json, and a step above
    // the root is dropped, so ../Images/a.json is found as well. A folder does not count as a
    // file.
    const std::vector<std::pair<std::string, bool>> files{
        {"Images/a.json", true},    {"Images/A.json", false},   {"Images/Gallery/../a.json", true},
        {"/Images/./a.json", true}, {"../Images/a.json", true}, {"Images/missing.json", false},
        {"Images", false},
    };
    for (const auto& [path, exists] : files) EXPECT_EQ(MorvanePackagedDataMap::FileExits(path), exists) << path;
}

// Runs on a bare runtime, without the fixture that writes the index, so even the root has no
// files.
TEST(PackagedDataMapNone, WithoutAnIndexEveryLookupIsEmpty) {
    Engine::Runtime runtime;
    EXPECT_THAT(MorvanePackagedDataMap::GetFiles(""), IsEmpty());
    EXPECT_FALSE(MorvanePackagedDataMap::FileExits("a.txt"));
}

}  // namespace

namespace {

/// A catalogue among the packaged files, whose entries name templates of the content.
class LoadCatalogTest : public Testing::EngineTest {
protected:
    LoadCatalogTest() {
        Engine::Service<Engine::Folders>().packaged = folder / "packaged";
        // A key can be a label or an address. templates/Lost gets no content below, so the label
        // broken picks an entry whose load has to fail.
        folder.Write("packaged/catalog.json", R"({"entries": [
            {"address": "extras/banner", "asset": "templates/Banner", "labels": ["catalogue", "wide"]},
            {"address": "extras/footer", "asset": "templates/Footer", "labels": ["catalogue"]},
            {"address": "extras/lost", "asset": "templates/Lost", "labels": ["broken"]}]})");
        WriteContent("templates/Banner.json", R"({"name": "Banner"})");
        WriteContent("templates/Footer.json", R"({"name": "Footer"})");
    }

    // The keys are a JSON array inserted as it is, while the merge mode is a bare word that the
    // format quotes. Each call makes a new host, so children of earlier calls are not counted.
    std::vector<std::string> Spawned(const std::string& keys, const std::string& merge) {
        Engine::SceneObject& host = Make(fmt::format(
            R"({{"name": "Host", "components": [{{"type": "LoadCatalog", "keysCatalog": {}, "keysMerge": "{}"}}]}})",
            keys, merge));
        // Frames run before the wait so that the component can start its loads; otherwise the wait
        // could find nothing pending and end too early.
        RunFrames(2);
        EXPECT_TRUE(RunUntil([] { return !Engine::PendingWork::Any(); }));
        RunFrames(2);
        std::vector<std::string> names;
        for (const Engine::SceneObject* child : host.Children()) names.push_back(child->Name());
        return names;
    }
};

TEST_F(LoadCatalogTest, MakesTheTemplatesOfItsKeysAsChildrenByMergeMode) {
    // Each template is made when its own load ends, so their order is not fixed.
    EXPECT_THAT(Spawned(R"(["catalogue"])", "Union"), UnorderedElementsAre("Banner", "Footer"));
    // The label wide gives Banner and catalogue gives Banner and Footer, so they share Banner
    // alone.
    EXPECT_THAT(Spawned(R"(["wide", "catalogue"])", "Intersection"), ElementsAre("Banner"));
    // The first key already finds Footer, so the Banner that wide would give is not made.
    EXPECT_THAT(Spawned(R"(["extras/footer", "wide"])", "First"), ElementsAre("Footer"));
    EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(LoadCatalogTest, LogsWhatFailsAndKeepsWhatWasMade) {
    EXPECT_THAT(Spawned(R"(["nothing"])", "Union"), IsEmpty());
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("[ Spawn Failed ] address KEYS results.Count == 0!")));

    // One failed load does not stop the others: Lost is logged and Banner is still made.
    EXPECT_THAT(Spawned(R"(["broken", "wide"])", "Union"), ElementsAre("Banner"));
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("templates/Lost")));

    // The new file's entry has no address, which is logged as an error. Banner and Footer still
    // appear, so the entries read earlier stay in use.
    folder.Write("packaged/catalog.json", R"({"entries": [{"labels": ["catalogue"]}]})");
    // Each template is made when its own load ends, so their order is not fixed.
    EXPECT_THAT(Spawned(R"(["catalogue"])", "Union"), UnorderedElementsAre("Banner", "Footer"));
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("address")));
}

TEST_F(LoadCatalogTest, WithoutACatalogueFileNothingIsMade) {
    // The fixture has already written the catalogue, so it is removed before the first spawn reads
    // it. Two errors follow in order: the file that cannot be read, then the key without results.
    std::filesystem::remove(folder / "packaged/catalog.json");
    EXPECT_THAT(Spawned(R"(["catalogue"])", "Union"), IsEmpty());
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("catalog.json"),
                                          testing::HasSubstr("results.Count == 0")));
}

}  // namespace
