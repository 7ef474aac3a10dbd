/*
 * Describes the catalogue's records to the type system, by which the XML mapper reads and writes
 * them and StoredCopy duplicates the described fields, and builds the relative paths of a
 * product's files. An id becomes a folder such as ID_0007, PathOf puts the platform folder and the
 * file path after it, and the path lists go to the manager and the downloader, which put the
 * server address in front. The cache is asked by that same address, so a change in how a path is
 * made would leave stored files unfound.
 */
#include "app/products/product_data.h"

#include <fmt/format.h>

#include "engine/core/runtime.h"
#include "foundation/markers/field_markers.h"

namespace Morvane::DataType {

void AMorvanProductDataBaseItem::Describe(Engine::TypeBuilder<AMorvanProductDataBaseItem>& type) {
    // A mark belongs to the field named just before it in the chain, so a new field goes after the
    // marks of the previous one; put between them, it would take those marks over.
    type.Field("id", &AMorvanProductDataBaseItem::id)
        .Marked("xml", "attribute")
        .Field("parentId", &AMorvanProductDataBaseItem::parentId)
        .Marked("xml", "attribute")
        .Field("name", &AMorvanProductDataBaseItem::name)
        .Marked("xml", "attribute");
}

std::string AMorvanProductDataBaseItem::GetIdString() const {
    // A negative id is padded without its sign, because the width of {:04d} counts the sign: -7
    // would come out as -007, while this branch gives ID_-0007. Widening before the negation keeps
    // the smallest int from overflowing.
    return id < 0 ? fmt::format("ID_-{:04d}", -static_cast<long long>(id)) : fmt::format("ID_{:04d}", id);
}

void MorvanProductDataCategory::Describe(Engine::TypeBuilder<MorvanProductDataCategory>& type) {
    type.Base<AMorvanProductDataBaseItem>()
        .Field("visible", &MorvanProductDataCategory::visible)
        .Marked("xml", "attribute")
        .Field("title", &MorvanProductDataCategory::title)
        .Marked("xmlName", "Titles")
        .Field("imagePath", &MorvanProductDataCategory::imagePath)
        .Marked("xmlName", "ImagePath");
}

void MorvanProductDataProductAsset::Describe(Engine::TypeBuilder<MorvanProductDataProductAsset>& type) {
    type.Field("path", &MorvanProductDataProductAsset::path)
        .Marked("xml", "attribute")
        .Field("assetType", &MorvanProductDataProductAsset::assetType)
        .Marked("xml", "attribute")
        .Marked("xmlName", "type");
}

std::string PlatformFolder(Engine::PlatformKind platform) {
    switch (platform) {
        case Engine::PlatformKind::Android:
            return "Android";
        case Engine::PlatformKind::Ios:
            return "iOS";
        case Engine::PlatformKind::Web:
            return "WebGL";
        case Engine::PlatformKind::Windows:
            return "Windows";
        case Engine::PlatformKind::MacOs:
            return "OSX";
        case Engine::PlatformKind::Linux:
            break;
    }
    return "Linux";
}

std::string CurrentPlatformFolder() {
    return PlatformFolder(Engine::Service<Engine::Device>().Platform());
}

// The run-time members, such as downloadSize and updateProductVersion, are not described here,
// which keeps them out of the saved file and out of StoredCopy. A member added to this chain would
// be written from then on.
void MorvanProductDataProduct::Describe(Engine::TypeBuilder<MorvanProductDataProduct>& type) {
    type.Base<MorvanProductDataCategory>()
        .Field("version", &MorvanProductDataProduct::version)
        .Marked("xml", "attribute")
        .Field("descriptions", &MorvanProductDataProduct::descriptions)
        .Marked("xmlName", "Descriptions")
        .Field("sceneName", &MorvanProductDataProduct::sceneName)
        .Marked("xmlName", "SceneName")
        .Field("assetsList", &MorvanProductDataProduct::assetsList)
        .Marked("xml", "unwrapped")
        .Marked("xmlName", "Assets");
}

std::string MorvanProductDataProduct::PathOf(const MorvanProductDataProductAsset& asset) const {
    // Only Bundle files differ per platform: for product 7 on Android, a Bundle at a.pack gives
    // ID_0007/Android/a.pack, while an AR_Bundle or Data file at the same path gives
    // ID_0007/a.pack.
    const std::string platform = asset.assetType == AssetType::Bundle ? CurrentPlatformFolder() + "/" : "";
    return GetIdString() + "/" + platform + asset.path;
}

std::optional<std::string> MorvanProductDataProduct::GetAssetPath(int assetIdx) const {
    // The test is done on the signed index: cast first, -1 would turn into a huge position.
    if (assetIdx < 0 || assetIdx >= GetAssetCount()) return std::nullopt;
    return PathOf(assetsList[static_cast<std::size_t>(assetIdx)]);
}

AssetType MorvanProductDataProduct::GetAssetType(int assetIdx) const {
    // A caller cannot tell this Data from a real one, so the index has to be checked where the
    // difference matters.
    if (assetIdx < 0 || assetIdx >= GetAssetCount()) return AssetType::Data;
    return assetsList[static_cast<std::size_t>(assetIdx)].assetType;
}

std::vector<MorvanProductDataProductAsset> MorvanProductDataProduct::GetAllAssetsOfType(AssetType aType) const {
    std::vector<MorvanProductDataProductAsset> found;
    for (const auto& asset : assetsList) {
        if (asset.assetType == aType) found.push_back(asset);
    }
    return found;
}

std::vector<std::string> MorvanProductDataProduct::GetAllAssetsOfTypePath(AssetType aType) const {
    std::vector<std::string> paths;
    for (const auto& asset : assetsList) {
        if (asset.assetType == aType) paths.push_back(PathOf(asset));
    }
    return paths;
}

std::vector<std::string> MorvanProductDataProduct::GetAllAssetsPath() const {
    std::vector<std::string> paths;
    // A kind left out of this list would be neither measured, downloaded nor looked for in the
    // cache, and cleaning would drop its files, so a new AssetType has to be added here too.
    for (AssetType kind : {AssetType::Data, AssetType::Bundle, AssetType::AR_Bundle, AssetType::Document}) {
        for (std::string& path : GetAllAssetsOfTypePath(kind)) paths.push_back(std::move(path));
    }
    return paths;
}

std::shared_ptr<MorvanProductDataProduct> MorvanProductDataProduct::StoredCopy() const {
    auto copy = std::make_shared<MorvanProductDataProduct>();
    const Engine::TypeInfo& type = Engine::TypeOf<MorvanProductDataProduct>();
    Engine::CopyFields({&type, const_cast<MorvanProductDataProduct*>(this)}, {&type, copy.get()});
    return copy;
}

void MorvanProductApplication::Describe(Engine::TypeBuilder<MorvanProductApplication>& type) {
    type.TypeMarked("xmlRoot", "Application")
        .Field("serializedVersion", &MorvanProductApplication::serializedVersion)
        .Marked("xml", "attribute")
        .Field("isValide", &MorvanProductApplication::isValide)
        .Marked("xml", "attribute")
        .Field("categories", &MorvanProductApplication::categories)
        .Marked("xml", "unwrapped")
        .Marked("xmlName", "Categories")
        .Field("products", &MorvanProductApplication::products)
        .Marked("xml", "unwrapped")
        .Marked("xmlName", "Products");
}

void SavedProductList::Describe(Engine::TypeBuilder<SavedProductList>& type) {
    type.TypeMarked("xmlRoot", "ArrayOfProduct")
        .Field("products", &SavedProductList::products)
        .Marked("xml", "unwrapped")
        .Marked("xmlName", "Product");
}

void MorvanProductDataAsset::Describe(Engine::TypeBuilder<MorvanProductDataAsset>& type) {
    type.Field("titre", &MorvanProductDataAsset::titre).Field("description", &MorvanProductDataAsset::description);
    VornTools::Mark(type.Field("imagePath", &MorvanProductDataAsset::imagePath),
                    VornTools::VornResourceFieldAttribute{std::string("Texture")});
    type.Field("showDescription", &MorvanProductDataAsset::showDescription)
        .Field("sceneName", &MorvanProductDataAsset::sceneName);
    VornTools::Mark(type.Field("childrenFolderPath", &MorvanProductDataAsset::childrenFolderPath),
                    VornTools::VornResourceFieldAttribute{true});
}

ENGINE_REGISTER(MorvanProductDataCategory, MorvanProductDataProduct, MorvanProductDataAsset);

}  // namespace Morvane::DataType
