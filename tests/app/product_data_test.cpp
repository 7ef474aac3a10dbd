/*
 * Checks how the product catalogue is read from XML, how server paths are built from it and how
 * the saved list is written back. One XML sample feeds both the reading and the saving test. Paths
 * combine the item's padded id, a platform folder for bundles and the asset's own path, with the
 * platform taken from the device service at the time of the call. Saving goes through a stored
 * copy, which leaves out what was learnt at run time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/products/product_data.h"
#include "engine/core/runtime.h"
#include "engine/core/types/type_info.h"
#include "foundation/xml/xml_tools.h"
#include "support/engine_test.h"

namespace Morvane::DataType {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The four assets have four different types and are not in the order in which GetAllAssetsPath
// returns them, so the reordering shows. The product's title is in English alone and its
// description in French alone, which tests the choice of language.
constexpr std::string_view kCatalogue = R"(<?xml version="1.0" encoding="utf-8"?>
<Application serializedVersion="1" isValide="true">
  <Categories id="1" parentId="0" name="Housing" visible="true">
    <Titles><entries>
      <MorvaneTextEntry><language>en</language><text>Housing</text></MorvaneTextEntry>
      <MorvaneTextEntry><language>fr</language><text>Logement</text></MorvaneTextEntry>
    </entries></Titles>
    <ImagePath>tile.png</ImagePath>
  </Categories>
  <Products id="12345" parentId="1" name="residence" visible="true" version="3">
    <Titles><entries><MorvaneTextEntry><language>en</language><text>The residence</text></MorvaneTextEntry></entries></Titles>
    <ImagePath>tile.png</ImagePath>
    <Descriptions><entries><MorvaneTextEntry><language>fr</language><text>Six logements</text></MorvaneTextEntry></entries></Descriptions>
    <SceneName>Residence</SceneName>
    <Assets path="scene.pack" type="Bundle" />
    <Assets path="notes/plan.pdf" type="Document" />
    <Assets path="data.json" type="Data" />
    <Assets path="markers.db" type="AR_Bundle" />
  </Products>
</Application>
)";

using ProductDataTest = Testing::EngineTest;

TEST_F(ProductDataTest, ReadsTheCatalogueAndBuildsServerPathsPerPlatform) {
    const auto catalogue = VornTools::XmlTools::DeserializeString<MorvanProductApplication>(kCatalogue);
    ASSERT_TRUE(catalogue);
    ASSERT_EQ(catalogue->categories.size(), 1u);
    ASSERT_EQ(catalogue->products.size(), 1u);
    const auto& housing = *catalogue->categories[0];
    EXPECT_EQ(housing.GetIdString(), "ID_0001");
    EXPECT_EQ(housing.GetImagePath(), "ID_0001/tile.png");
    // There is no entry for fr-CA, so the one for fr is used.
    EXPECT_EQ(housing.title.GetText("fr-CA"), "Logement");
    const auto& residence = *catalogue->products[0];
    EXPECT_EQ(residence.GetIdString(), "ID_12345");
    EXPECT_EQ(residence.version, 3);
    EXPECT_EQ(residence.sceneName, "Residence");
    // The description has no English text, so the French one is returned instead of nothing.
    EXPECT_EQ(residence.descriptions.GetText("en"), "Six logements");
    // The XML holds no size, so the field keeps -1, which means not yet measured.
    EXPECT_EQ(residence.downloadSize, -1);

    auto& device = Engine::Service<Engine::Device>();
    device.SetPlatform(Engine::PlatformKind::Android);
    EXPECT_EQ(residence.GetAssetPath(0), "ID_12345/Android/scene.pack");
    // The order is Data, Bundle, AR_Bundle, Document, and the platform folder goes into the path
    // of the Bundle alone.
    EXPECT_THAT(residence.GetAllAssetsPath(), ElementsAre("ID_12345/data.json", "ID_12345/Android/scene.pack",
                                                          "ID_12345/markers.db", "ID_12345/notes/plan.pdf"));
    device.SetPlatform(Engine::PlatformKind::Ios);
    EXPECT_EQ(residence.GetAssetPath(0), "ID_12345/iOS/scene.pack");
    device.SetPlatform(Engine::PlatformKind::Linux);
    EXPECT_EQ(residence.GetAssetPath(0), "ID_12345/Linux/scene.pack");
    // Four assets make 0 to 3 the valid indices; 4 and -1 give no path.
    EXPECT_EQ(residence.GetAssetPath(4), std::nullopt);
    EXPECT_EQ(residence.GetAssetPath(-1), std::nullopt);
    // The type has no empty result: an index past the end reads as Data.
    EXPECT_EQ(residence.GetAssetType(9), AssetType::Data);
    EXPECT_EQ(residence.GetAllAssetsOfType(AssetType::Document).at(0).path, "notes/plan.pdf");
}

TEST(ProductData, TheSavedListKeepsEveryStoredFieldAndNoRunTimeState) {
    auto catalogue = VornTools::XmlTools::DeserializeString<MorvanProductApplication>(kCatalogue);
    ASSERT_TRUE(catalogue);
    auto product = catalogue->products[0];
    // Both values differ from their defaults, so a copy that carried them along would be noticed.
    product->updateAvailable = true;
    product->downloadSize = 99;
    SavedProductList saved{{product->StoredCopy()}};
    EXPECT_EQ(saved.products[0]->downloadSize, -1);
    EXPECT_FALSE(saved.products[0]->updateAvailable);

    const std::string xml = Engine::ToXml(saved);
    // Items are called Product in the saved list, but Products in the catalogue they came from.
    EXPECT_THAT(xml, HasSubstr(R"(<Product id="12345" parentId="1" name="residence" visible="true" version="3">)"));
    EXPECT_THAT(xml, HasSubstr(R"(<Assets path="markers.db" type="AR_Bundle" />)"));
    const auto again = VornTools::XmlTools::DeserializeString<SavedProductList>(xml);
    ASSERT_TRUE(again);
    // A stored field lost in reading would be missing from the second text. A field that was never
    // written would pass this comparison, which is why some of the text is also checked by itself.
    EXPECT_EQ(Engine::ToXml(*again), xml);
    EXPECT_EQ(again->products[0]->assetsList.size(), 4u);
    EXPECT_EQ(again->products[0]->GetIdString(), "ID_12345");
}

TEST(ProductData, IdStringsHaveAtLeastFourDigits) {
    MorvanProductDataCategory item;
    // Four is the least number of digits, not a limit: 7 is padded to 0007 and 123456 keeps all
    // six.
    for (const auto& [id, text] :
         std::vector<std::pair<int, std::string>>{{7, "ID_0007"}, {0, "ID_0000"}, {123456, "ID_123456"}}) {
        item.id = id;
        EXPECT_EQ(item.GetIdString(), text);
    }
}

TEST(ProductData, TheFolderDescriptionTellsTheToolsWhereItsPathsLead) {
    // Fields and markers are looked up by name, so renaming one shows up here and not when
    // compiling.
    const Engine::TypeInfo& type = Engine::TypeOf<MorvanProductDataAsset>();
    EXPECT_EQ(type.FindField("imagePath")->markers.at("resourceField"), "Texture");
    EXPECT_EQ(type.FindField("childrenFolderPath")->markers.at("resourceField"), "folder");
}

}  // namespace
}  // namespace Morvane::DataType
