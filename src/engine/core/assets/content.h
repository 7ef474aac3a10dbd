#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/loop/task.h"

namespace Engine {

/// A tree of read-only files, by relative paths with "/". No path leads out of it. Any thread may read it.
class ContentSource {
public:
    virtual ~ContentSource() = default;

    /// The folder or the pack file.
    virtual const std::filesystem::path& Location() const = 0;
    virtual bool Has(std::string_view path) const = 0;
    /// Throws Error.
    virtual std::string Read(std::string_view path) const = 0;
    /// The files in a folder and below it, sorted; "" is the top.
    virtual std::vector<std::string> List(std::string_view folder) const = 0;
};

/// Throws Error if there is no such folder.
std::shared_ptr<ContentSource> OpenFolder(const std::filesystem::path& folder);

/// Opens an asset pack: a ZIP file of any name. Throws Error if it is none, is damaged, or has an entry whose path
/// would lead out of it.
std::shared_ptr<ContentSource> OpenPack(const std::filesystem::path& file);

/// Packs a folder. The same files always give the same bytes.
void WritePack(const std::filesystem::path& folder, const std::filesystem::path& file);

/// What the optional "manifest.json" at the top of a source says.
struct Manifest {
    std::vector<std::string> scenes;   ///< The build order; the first is where the application starts.
    std::vector<std::string> preload;  ///< Assets that are loaded on mounting and kept.
    std::map<std::string, int> layers;
};

/// The folders and packs that scenes and assets come from: `Service<Content>()`. When several have a path, the
/// one mounted first holds, so a downloaded pack can use the application's files but cannot replace them.
class Content {
public:
    struct Mounted {
        std::shared_ptr<ContentSource> source;
        Manifest manifest;
    };

    /// What becomes of the assets that were loaded from a source when it is unmounted.
    enum class LoadedAssets { Keep, Destroy };

    /// Throws Error, and mounts nothing, if the manifest is faulty.
    void Mount(std::shared_ptr<ContentSource> source);
    std::shared_ptr<ContentSource> MountFolder(const std::filesystem::path& folder);
    std::shared_ptr<ContentSource> MountPack(const std::filesystem::path& file);
    /// Opens the pack on a worker.
    Task<std::shared_ptr<ContentSource>> MountPackAsync(std::filesystem::path file);
    void Unmount(const ContentSource& source, LoadedAssets assets);

    const std::vector<Mounted>& All() const { return mounted; }
    /// How many packs MountPackAsync is still opening.
    int MountsInProgress() const { return mountsInProgress; }

    /// Null if no source has the file.
    std::shared_ptr<ContentSource> SourceOf(std::string_view path) const;
    bool Has(std::string_view path) const { return SourceOf(path) != nullptr; }
    /// Throws Error.
    std::string Read(std::string_view path) const;
    /// From all sources, sorted, each path once.
    std::vector<std::string> List(std::string_view folder) const;

    Event<const ContentSource&> onMounted;
    Event<const ContentSource&> onUnmounted;

private:
    std::vector<Mounted> mounted;
    int mountsInProgress = 0;
};

}  // namespace Engine
