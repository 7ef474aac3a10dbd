#include <gtest/gtest.h>

#include "app/products/product_files.h"
#include "app/products/product_manager.h"
#include "engine/core/files.h"
#include "engine/text/localisation.h"
#include "support/engine_test.h"

namespace Morvane {
namespace {

/// A launched product's texts in three languages' worth of files, and a label that shows them.
class ProductFilesTest : public Testing::EngineTest {
protected:
    ProductFilesTest() {
        Engine::Service<Engine::Localisation>().LoadTable("Languages", R"({"languages": [
            {"code": "en", "name": "English"}, {"code": "fr", "name": "Français"}, {"code": "de", "name": "Deutsch"}],
            "terms": {}})",
                                                          "test");
        Engine::Service<Engine::Localisation>().SetLanguage("en");
        auto& files = MorvaneProductAssetLoader::CurrentAssetDict();
        files.clear();
        for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
                 {"welcome-fr.txt", "Bienvenue à la résidence."}, {"welcome.txt", "Welcome to the residence.\n"}}) {
            Engine::WriteFileAtomically(folder / name, text);
            files[name] = (folder / name).string();
        }
    }
    ~ProductFilesTest() override { MorvaneProductAssetLoader::CurrentAssetDict().clear(); }

    std::string Shown() const { return At<Engine::Label>("/Welcome").Text(); }
};

TEST_F(ProductFilesTest, ATextDocumentShowsTheFileOfTheLanguageAndFollowsItsChanges) {
    Make(R"({"name": "Welcome", "components": [{"type": "Label", "text": "as designed"},
        {"type": "MorvanProductUiTextDocument", "mText": ".:Label", "documents": [
            {"lang": "fr-FR", "assetDocName": "welcome-fr.txt"}, {"lang": "EN-gb", "assetDocName": "welcome.txt"}]}]})");
    EXPECT_EQ(Shown(), "Welcome to the residence.\n");  // the whole file, as it stands

    auto& localisation = Engine::Service<Engine::Localisation>();
    localisation.SetLanguage("fr");
    EXPECT_EQ(Shown(), "Bienvenue à la résidence.");
    localisation.SetLanguage("en");
    localisation.SetLanguage("de");  // no document of its own: the first one
    EXPECT_EQ(Shown(), "Bienvenue à la résidence.");

    // A file that the launched product did not bring leaves the label as it was.
    MorvaneProductAssetLoader::CurrentAssetDict().erase("welcome.txt");
    localisation.SetLanguage("en");
    EXPECT_EQ(Shown(), "Bienvenue à la résidence.");
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(ProductFilesTest, AnAssetLoaderHandsTheCopysPathToItsReceivers) {
    auto& loader = Make(R"({"name": "Hours", "components": [{"type": "Label"},
        {"type": "MorvaneProductAssetLoader", "mAssetName": "welcome.txt",
         "onAssetPathFound": [{"target": ".:Label", "set": "text"}]}]})")
                       .Require<MorvaneProductAssetLoader>();
    loader.LoadAsset();
    EXPECT_EQ(At<Engine::Label>("/Hours").Text(), (folder / "welcome.txt").string());
    loader.LoadAsset("parking.txt");  // not among the product's files: nothing is raised
    EXPECT_EQ(At<Engine::Label>("/Hours").Text(), (folder / "welcome.txt").string());
}

}  // namespace
}  // namespace Morvane
