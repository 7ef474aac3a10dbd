#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/io/device.h"
#include "foundation/localisation/languages.h"

/// The records of the product catalogue and of the saved product list, as plain values that the XML mapper reads
/// and writes. The product manager owns the lists; screens and downloaders share the records by pointer, so a change
/// of a product's run-time state is seen everywhere at once.
namespace Morvane::DataType {

/// What categories and products share: the identity that names the server folder and the cache tag.
class AMorvanProductDataBaseItem {
public:
    static void Describe(Engine::TypeBuilder<AMorvanProductDataBaseItem>& type);
    virtual ~AMorvanProductDataBaseItem() = default;

    int id = 0;
    int parentId = 0;  ///< 0 or less: at the root of the tree.
    std::string name;  ///< For the people who edit the catalogue.

    /// "ID_" and the id with at least four digits: ID_0007, ID_12345.
    std::string GetIdString() const;
};

/// A folder of the catalogue tree.
class MorvanProductDataCategory : public AMorvanProductDataBaseItem {
public:
    static void Describe(Engine::TypeBuilder<MorvanProductDataCategory>& type);

    bool visible = false;
    MorvaneText title;
    std::string imagePath;  ///< Below the item's server folder; empty for none.

    /// The tile picture's path below the data server.
    std::string GetImagePath() const { return GetIdString() + "/" + imagePath; }
    virtual bool IsProduct() const { return false; }
};

/// One file of a product.
class MorvanProductDataProductAsset {
public:
    enum class AssetType { Data = 0, Bundle = 1, AR_Bundle = 2, Document = 3 };

    static void Describe(Engine::TypeBuilder<MorvanProductDataProductAsset>& type);

    std::string path;  ///< Below the product's folder, or its platform folder for packs.
    AssetType assetType = AssetType::Data;
};

using AssetType = MorvanProductDataProductAsset::AssetType;

/// The platform folder that asset packs lie in: "Android", "iOS", "WebGL", "Windows", "OSX", or "Linux".
std::string PlatformFolder(Engine::PlatformKind platform);
/// The folder of the platform the application runs on, as the device reports it.
std::string CurrentPlatformFolder();

/// A downloadable product: a node of the tree like a category, with its files and the scene that shows it.
class MorvanProductDataProduct : public MorvanProductDataCategory {
public:
    static void Describe(Engine::TypeBuilder<MorvanProductDataProduct>& type);

    int version = 0;
    MorvaneText descriptions;
    std::string sceneName;  ///< Empty: the product cannot be launched.
    std::vector<MorvanProductDataProductAsset> assetsList;

    // Run-time state, never written.
    bool updateAvailable = false;
    bool downloadRequired = false;
    bool runtimeInfoReady = false;
    std::int64_t downloadSize = -1;  ///< Bytes still to fetch; -1 while unknown and when nothing is stale.
    std::shared_ptr<MorvanProductDataProduct> updateProductVersion;  ///< The newer published record, if pending.

    bool IsProduct() const override { return true; }

    int GetAssetCount() const { return static_cast<int>(assetsList.size()); }
    /// None for an index out of range.
    std::optional<std::string> GetAssetPath(int assetIdx) const;
    /// Data for an index out of range.
    AssetType GetAssetType(int assetIdx) const;
    std::vector<MorvanProductDataProductAsset> GetAllAssetsOfType(AssetType aType) const;
    std::vector<std::string> GetAllAssetsOfTypePath(AssetType aType) const;
    /// By type, in the order Data, Bundle, AR_Bundle, Document; every whole-product operation goes through it.
    std::vector<std::string> GetAllAssetsPath() const;

    /// The stored fields only, as a fresh record.
    std::shared_ptr<MorvanProductDataProduct> StoredCopy() const;

private:
    std::string PathOf(const MorvanProductDataProductAsset& asset) const;
};

using CategoryPtr = std::shared_ptr<MorvanProductDataCategory>;
using ProductPtr = std::shared_ptr<MorvanProductDataProduct>;

/// The catalogue document that the product server publishes.
class MorvanProductApplication {
public:
    static constexpr int ClassVersion = 1;
    static void Describe(Engine::TypeBuilder<MorvanProductApplication>& type);

    int serializedVersion = ClassVersion;
    bool isValide = false;
    std::vector<CategoryPtr> categories;
    std::vector<ProductPtr> products;
};

/// The saved product list: the records of the products downloaded whole.
struct SavedProductList {
    static void Describe(Engine::TypeBuilder<SavedProductList>& type);

    std::vector<ProductPtr> products;
};

/// A designer's description of a product folder; kept for the content that names it.
class MorvanProductDataAsset : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<MorvanProductDataAsset>& type);

    MorvaneText titre;
    MorvaneText description;
    std::string imagePath;
    bool showDescription = false;
    std::string sceneName;
    std::string childrenFolderPath;
};

}  // namespace Morvane::DataType
