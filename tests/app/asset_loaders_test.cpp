/*
 * Checks how assets are loaded and kept: a sprite loader that fetches from a path and remembers
 * the result, and components that make instances of templates under a parent or once per run. The
 * fixture writes the picture and the templates that the tests load. Failures are checked through
 * the handlers, a thrown exception or the logged errors, which TakeErrors hands over.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/assets/asset_loaders.h"
#include "engine/io/picture_codecs.h"
#include "support/engine_test.h"

namespace Morvane {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Source = BaseMorvaneAssetLoaderNonGeneric::SourceType;

class AssetLoaderTest : public Testing::EngineTest {
protected:
    AssetLoaderTest() {
        // Width and height differ, so a loader that swapped them would fail the size check.
        folder.Write("pictures/icon.png",
                     Engine::EncodePng(Engine::Picture(3, 2, Engine::Channels::Rgb, {200, 10, 10})));
        WriteContent("templates/Chair.json", R"({"name": "Chair"})");
        WriteContent("templates/Table.json", R"({"name": "Table"})");
    }
};

TEST_F(AssetLoaderTest, AnImageFromAFileIsFetchedOnceUntilItsPathChanges) {
    MorvaneSpriteAsset loader;
    loader.SetSource(Source::RemoteUrl);
    loader.SetPath((folder / "pictures/icon.png").string());  // no scheme: a local file
    ASSERT_TRUE(loader.IsValid());
    int results = 0;
    const auto first = Await(loader.Get([&](auto sprite) { results += sprite ? 1 : 0; }, {}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->PixelArea().Size(), Engine::Vec2(3, 2));
    EXPECT_EQ(first->pixelsPerUnit, 100);
    const auto again = loader.Get([&](auto sprite) { results += sprite ? 1 : 0; }, {});
    EXPECT_TRUE(again.IsDone());  // kept: no second download
    EXPECT_EQ(again.Result().Get(), first.Get());
    // Setting the same path again keeps the sprite; only a different path drops it, so the missing
    // file below throws instead of giving the old picture.
    loader.SetPath(loader.Path());
    EXPECT_EQ(Await(loader.GetFunction()).Get(), first.Get());
    loader.SetPath((folder / "pictures/missing.png").string());
    EXPECT_ANY_THROW(Await(loader.GetFunction()));
    TakeErrors();
    // Only the two Get calls passed a handler; the GetFunction calls add nothing.
    EXPECT_EQ(results, 2);
}

TEST_F(AssetLoaderTest, NothingFoundCallsBothHandlers) {
    MorvaneSpriteAsset loader;
    // The source stays at its default, which the message calls "Reference", so the path is not
    // used for loading and appears only in the error.
    loader.path = "unused";
    EXPECT_FALSE(loader.IsValid());
    std::vector<std::string> calls;
    const auto result = Await(loader.Get([&](auto sprite) { calls.push_back(sprite ? "sprite" : "none"); },
                                         [&](const std::string& error) { calls.push_back(error); }));
    EXPECT_FALSE(result);
    // The result handler runs even without a sprite, and before the error handler.
    EXPECT_THAT(calls, ElementsAre("none", "[Morvane asset loader] Cannot load asset at path Reference -- unused"));
}

TEST_F(AssetLoaderTest, TemplateLoadersMakeAndUnmakeInstances) {
    auto& holder = Make(R"({"name": "Holder", "components": [
        {"type": "TemplateLoader", "templateList": ["templates/Chair", "templates/Table"], "parentTransform": "/Holder"},
        {"type": "TemplateResourceLoader", "useAsyncLoad": false, "parentTransform": "/Holder"}]})");
    auto& byName = holder.Require<TemplateLoader>();
    byName.LoadAllTemplate();
    byName.LoadAllTemplate();
    // This loader allows repeats: two templates loaded twice make four instances.
    EXPECT_EQ(byName.loadedList.size(), 4u);
    byName.LoadTemplate("Sofa");
    EXPECT_THAT(TakeErrors(), ElementsAre("[TemplateLoader] template not found Sofa"));
    byName.UnloadAll();
    // A frame runs before the children are counted, so instances may leave the scene at its end
    // and not at once.
    RunFrames();
    EXPECT_TRUE(byName.loadedList.empty());
    EXPECT_EQ(holder.Children().size(), 0u);

    auto& byPath = holder.Require<TemplateResourceLoader>();
    // With asynchronous loading off, the instance exists when the call returns, so no frames are
    // run. Unlike the loader above, this one keeps a single instance per path, and only unloading
    // frees the path again.
    byPath.LoadResource("templates/Chair");
    byPath.LoadResource("templates/Chair");
    EXPECT_THAT(TakeErrors(), ElementsAre("[ResourceLoader] resource already loaded : templates/Chair"));
    EXPECT_EQ(holder.Children().size(), 1u);
    byPath.Unload("templates/Chair");
    RunFrames();
    byPath.LoadResource("templates/Chair");
    EXPECT_EQ(byPath.loadedDict.size(), 1u);
    byPath.LoadResource("templates/Nothing");
    EXPECT_THAT(TakeErrors(), ElementsAre("[ResourceLoader] resource not found : templates/Nothing"));
}

TEST_F(AssetLoaderTest, ASingleInstanceTemplateIsMadeOncePerRun) {
    Make(R"({"name": "A", "components": [{"type": "templatesSingleton", "templateTarget": "templates/Table"}]})");
    Make(R"({"name": "B", "components": [{"type": "templatesSingleton", "templateTarget": "templates/Table"}]})");
    RunFrames();
    int tables = 0;
    // Only root objects are counted, so the single instance must stand beside A and B, not below
    // one of them.
    for (Engine::SceneObject* root : Engine::AllRoots()) tables += root->Name() == "Table";
    EXPECT_EQ(tables, 1);
}

}  // namespace
}  // namespace Morvane
