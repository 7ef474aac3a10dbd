#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/assets/catalog.h"
#include "engine/core/behaviour.h"
#include "engine/core/data_asset.h"

/// What the packaged data folder holds, for devices on which it can be read by path but not listed. The build
/// writes the asset "PackagedDataMapData" with `morvane-author index`; galleries and viewers ask it for their
/// files. Paths are relative to the packaged data folder, with either kind of slash.
class MorvanePackagedDataMap : public Engine::DataAsset {
public:
    struct FolderData {
        static void Describe(Engine::TypeBuilder<FolderData>& type);

        std::string name;
        std::vector<FolderData> folders;
        std::vector<std::string> files;
    };

    static void Describe(Engine::TypeBuilder<MorvanePackagedDataMap>& type);

    std::string jsonFolder;  ///< The JSON of the root folder.

    /// The file names of the folder; with filters, only those that end with one of them, whatever the case.
    static std::vector<std::string> GetFiles(std::string_view path, const std::vector<std::string>& filters = {});
    static std::vector<std::string> GetFolders(std::string_view path);
    /// The empty path is the root, which always exists.
    static bool FolderExits(std::string_view path);
    /// The folder part is resolved from the root of the index, never from the process's working folder.
    static bool FileExits(std::string_view filePath);
    static void Refresh();
    /// Loaded at first use; null while the content has none.
    static Engine::Asset<MorvanePackagedDataMap> Data();

    /// The parsed tree; null for an empty or faulty text.
    const FolderData* Root();

private:
    static const FolderData* Find(std::string_view path);

    std::optional<FolderData> folderdata;
    bool parsed = false;
};

/// Marks a text field that holds a path below the packaged data folder, so that authoring tools can offer a picker:
/// folders only, or files that end with `filter`, never those named in `ignoreFile` (separated by ";"). The
/// application never reads it.
struct PackagedDataAttribute {
    PackagedDataAttribute(bool folderOnly, std::string filter, std::string ignoreFile);
    explicit PackagedDataAttribute(std::string filter);

    /// The marker text that `TypeBuilder::Marked("packagedData", ...)` puts on the field.
    std::string Marker() const;

    int selectedValue = 0;
    bool folderOnly = false;
    std::string filter;
    std::string ignoreFile;
};

/// Reads the content catalogue that ships among the packaged data ("catalog.json") when it starts, and makes an
/// instance, as a child of its object, of every template that the catalogue lists under its keys. Failures are
/// only logged; instances made before a failure stay.
class LoadCatalog : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<LoadCatalog>& type);

    std::vector<std::string> keysCatalog;  ///< Addresses or labels of the catalogue.
    Engine::Catalog::Merge keysMerge = Engine::Catalog::Merge::Union;

private:
    void OnStart() override;
    Engine::Routine Spawn();
    Engine::Routine SpawnOne(Engine::Catalog::Entry entry);
};
