/*
 * Checks how folders and packs are mounted, searched and unmounted as sources of content, and what
 * this does to assets, layers and scenes. The application's own content folder is already mounted
 * when a test begins, so a pack mounted later comes after it. MakePack builds the packs inside the
 * test's temporary folder. A mount that fails must change nothing, which is why the tests look at
 * the sources, layers and scenes again after each failure.
 */
#include "engine/core/assets/catalog.h"
#include "support/engine_test.h"

namespace {

using Engine::Asset;
using Engine::Content;
using Engine::DataAsset;
using Engine::Error;
using Engine::TextAsset;
using testing::ElementsAre;
using testing::HasSubstr;

class ContentTest : public Testing::EngineTest {
protected:
    Content& content = Engine::Service<Content>();

    /// A pack made from a folder of its own, with files given as path and text.
    std::filesystem::path MakePack(const std::string& name,
                                   const std::vector<std::pair<std::string, std::string>>& files) const {
        // The files go into a folder named like the pack. Nothing here empties it first, so a
        // second call with the same name in one test adds to what is there.
        for (const auto& [path, text] : files) folder.Write(name + "/" + path, text);
        Engine::WritePack(folder / name, folder / (name + ".pack"));
        return folder / (name + ".pack");
    }
};

TEST_F(ContentTest, TheSourceMountedFirstHolds) {
    WriteContent("texts/welcome.txt", "from the application");
    const auto pack = content.MountPack(
        MakePack("product", {{"texts/welcome.txt", "from the product"}, {"texts/rooms.txt", "three rooms"}}));

    // Both sources have this path, and the application's folder was mounted first, so its text is
    // the one read. rooms.txt is in the pack alone and is found there.
    EXPECT_EQ(content.Read("texts/welcome.txt"), "from the application");
    EXPECT_EQ(content.Read("texts/rooms.txt"), "three rooms");
    EXPECT_EQ(content.SourceOf("texts/rooms.txt"), pack);
    // Paths of all sources in one sorted list; welcome.txt is in both sources and still appears
    // once.
    EXPECT_THAT(content.List("texts"), ElementsAre("texts/rooms.txt", "texts/welcome.txt"));
    EXPECT_EQ(Engine::LoadAsset<TextAsset>("texts/rooms.txt")->text, "three rooms");
    EXPECT_THROW(content.Read("texts/missing.txt"), Error);
}

TEST_F(ContentTest, UnmountingCanDestroyWhatCameFromTheSource) {
    WriteContent("texts/own.txt", "stays");
    const auto own = Engine::LoadAsset<TextAsset>("texts/own.txt");
    const std::pair<std::string, std::string> files[] = {{"texts/a.txt", "a"}, {"texts/b.txt", "b"}};

    for (const auto assets : {Content::LoadedAssets::Keep, Content::LoadedAssets::Destroy}) {
        // The turn with Keep leaves its assets loaded without their source. If they were not
        // released, the loads of the next turn would find them instead of reading the pack mounted
        // anew.
        Engine::ReleaseUnusedAssets();  // What was kept before.
        const auto pack = content.MountPack(MakePack("product", {files[0], files[1]}));
        // Only a handle is kept here, as the reference that LoadAsset returns ends with the
        // statement, while b holds its asset. Keep must spare both and Destroy must end both, so
        // being referred to makes no difference.
        const Engine::Handle<TextAsset> a = Engine::LoadAsset<TextAsset>("texts/a.txt").Get();
        const Asset<TextAsset> b = Engine::LoadAsset<TextAsset>("texts/b.txt");
        std::vector<const Engine::ContentSource*> heard;
        const auto subscription = content.onUnmounted.Subscribe([&](const auto& source) { heard.push_back(&source); });

        content.Unmount(*pack, assets);
        EXPECT_THAT(heard, ElementsAre(pack.get()));
        EXPECT_FALSE(content.Has("texts/a.txt"));
        const bool kept = assets == Content::LoadedAssets::Keep;
        EXPECT_EQ(static_cast<bool>(a), kept) << "Even an asset that nothing refers to stays until released.";
        EXPECT_EQ(static_cast<bool>(b), kept) << "A reference tests false once its asset was destroyed.";
        // Comes from the application's folder, so unmounting the pack must not touch it, whichever
        // way is chosen.
        EXPECT_TRUE(own);
    }
}

TEST_F(ContentTest, TheManifestNamesScenesPreloadsAndLayers) {
    const auto pack = content.MountPack(
        MakePack("product", {{"manifest.json", R"({"scenes": ["Lobby", "Roof"], "preload": ["texts/intro.txt"],
                                          "layers": {"Walls": 8, "Glass": 9}})"},
                             {"scenes/Lobby.json", R"({"objects": []})"},
                             {"scenes/Roof.json", R"({"objects": []})"},
                             {"texts/intro.txt", "Welcome"}}));

    // The pack was mounted last, so its manifest is the last in the list. This reference is not
    // used after the pack is unmounted below.
    const Engine::Manifest& manifest = content.All().back().manifest;
    EXPECT_THAT(manifest.scenes, ElementsAre("Lobby", "Roof"));
    EXPECT_EQ(Engine::FindLayer("Glass"), 9);
    Engine::ReleaseUnusedAssets();
    const auto intro = Engine::FindAsset<TextAsset>("texts/intro.txt");
    ASSERT_TRUE(intro) << "A preloaded asset is kept.";
    // FindAsset can also read a file anew, so this is the check that ties the asset to the
    // preload.
    EXPECT_TRUE(intro->IsKeptLoaded());

    content.Unmount(*pack, Content::LoadedAssets::Destroy);
    // A layer's name goes away together with the source that defined it.
    EXPECT_EQ(Engine::FindLayer("Glass"), std::nullopt);
}

TEST_F(ContentTest, AFaultyManifestMountsNothing) {
    WriteContent("manifest.json", R"({"layers": {"Walls": 8}})");
    // The folder was mounted before its manifest was written, so it has to be mounted again for
    // the layer Walls to be known.
    content.Unmount(*content.All().front().source, Content::LoadedAssets::Destroy);
    content.MountFolder(folder / "content");

    struct Case {
        std::string manifest;
        std::vector<std::string> parts;
    };
    // Each pack holds the scene Lobby and nothing else besides its manifest, so Attic and
    // texts/missing.txt are names without a file. Floors fails at 8 because the application's
    // Walls already has that number, and 40 is refused as a layer number. The last manifest breaks
    // off, so only the file can be named.
    const Case cases[] = {
        {R"({"scene": ["Lobby"]})", {"manifest.json", "scene"}},
        {R"({"scenes": ["Attic"]})", {"manifest.json", "scenes", "Attic"}},
        {R"({"preload": ["texts/missing.txt"]})", {"manifest.json", "preload", "texts/missing.txt"}},
        {R"({"layers": {"Floors": 40}})", {"manifest.json", "layers"}},
        {R"({"layers": {"Floors": 8}})", {"manifest.json", "Floors"}},
        {R"({"scenes": )", {"manifest.json"}},
    };
    int index = 0;
    for (const Case& fault : cases) {
        // A new name for each turn keeps the files of one faulty pack out of the next.
        const std::string name = "broken" + std::to_string(index++);
        const auto pack = MakePack(name, {{"manifest.json", fault.manifest}, {"scenes/Lobby.json", "{}"}});
        try {
            content.MountPack(pack);
            ADD_FAILURE() << fault.manifest << " was mounted.";
        } catch (const Error& error) {
            for (const std::string& part : fault.parts) EXPECT_THAT(error.what(), HasSubstr(part)) << fault.manifest;
        }
        // The one left is the application's folder; a pack that failed halfway must not stay in
        // the list.
        EXPECT_EQ(content.All().size(), 1u);
        EXPECT_EQ(Engine::FindLayer("Walls"), 8) << "The layers of the mounted content stay.";
    }
}

TEST_F(ContentTest, ABadPackLeavesTheLoadedScenesAsTheyAre) {
    LoadScene(R"([{"name": "Lobby"}])");
    MakePack("product", {{"scenes/Roof.json", R"({"objects": [{"name": "Roof"}]})"}});
    std::string damaged = folder.Read("product.pack");
    // XOR with a value other than 0 is sure to change the byte, whatever it was, and leaves the
    // length as it is. The other copy ends after 40 bytes, and missing.pack is never written.
    damaged[damaged.size() / 3] ^= 0x55;
    folder.Write("damaged.pack", damaged);
    folder.Write("cut.pack", damaged.substr(0, 40));

    for (const char* bad : {"damaged.pack", "cut.pack", "missing.pack"}) {
        EXPECT_THROW(content.MountPack(folder / bad), Error) << bad;
        // The same fault has to reach the caller on both ways: thrown by the call itself above,
        // and here by waiting for the mount that runs beside the frames.
        EXPECT_THROW(Await(content.MountPackAsync(folder / bad)), Error) << bad;
    }
    EXPECT_EQ(content.All().size(), 1u);
    // Roof exists only in the packs, so finding it would mean that part of a bad one had got in.
    EXPECT_FALSE(content.Has("scenes/Roof.json"));
    EXPECT_EQ(Engine::Service<Engine::Scenes>().Loaded().size(), 1u);
    EXPECT_NO_THROW(ObjectAt("/Lobby"));
}

TEST_F(ContentTest, APackCanBeMountedOnAWorker) {
    const auto file = MakePack("product", {{"texts/late.txt", "arrived"}});
    auto mounting = content.MountPackAsync(file);
    // The mount counts from the moment the call returns, before the test waits for it. Await sees
    // it through, and the count must then be back at 0.
    EXPECT_EQ(content.MountsInProgress(), 1);
    const auto source = Await(mounting);
    EXPECT_EQ(content.MountsInProgress(), 0);
    EXPECT_EQ(content.All().back().source, source);
    EXPECT_EQ(content.Read("texts/late.txt"), "arrived");

    folder.Write("broken.pack", "no pack at all");
    EXPECT_THROW(Await(content.MountPackAsync(folder / "broken.pack")), Error);
    // A mount that failed has to leave the count too, just like one that succeeded.
    EXPECT_EQ(content.MountsInProgress(), 0);
}

}  // namespace
