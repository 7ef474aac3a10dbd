#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/cache/cache_record.h"
#include "engine/core/behaviour.h"

namespace VornTools::WebTools {

/// The rules that a cleaning applies, as a cache component's settings give them.
struct CacheRules {
    std::string cacheFolderSource = "Cache";
    std::string dataBaseFilename = "Cache.xml";
    bool checkDays = true;
    int maxDaysValidity = 30;  ///< Its absolute value is used.
    bool checkCacheSize = true;
    int maxCacheSize = 50 * 1024 * 1024;  ///< Bytes.
    bool checkCacheEntryCount = true;
    int maxCacheEntryCount = 50;
};

/// How one kind of cache writes its index file and reads it back.
struct CacheIndexFormat {
    /// Writes the index file whole, or throws Engine::Error and leaves the earlier file as it was.
    std::function<void(const std::vector<std::shared_ptr<CacheRecord>>&, const std::filesystem::path&)> write;
    /// Gives no record for a document that is not such an index (the XML reader logs why); throws Engine::Error for
    /// one whose values are wrong. Sets `rewrite` when the file holds something that must be saved again in its
    /// current form.
    std::function<std::vector<std::shared_ptr<CacheRecord>>(std::string_view text, std::string_view source,
                                                            bool& rewrite)>
        read;
};

/// The records of one index file, in list order, with a lookup by key. Every component and request that names the
/// same file shares one of these while any of them lives, so a late completion saves the index as it now stands.
/// Main thread only.
class CacheIndex {
public:
    /// The shared index of `file`, opened on first use. A missing or unreadable file gives an empty index.
    static std::shared_ptr<CacheIndex> Open(const std::filesystem::path& file, const std::filesystem::path& root,
                                            const CacheIndexFormat& format);

    const std::filesystem::path& File() const { return file; }
    const std::vector<std::shared_ptr<CacheRecord>>& Items() const { return items; }

    /// The first record with this key, or null.
    std::shared_ptr<CacheRecord> Find(const std::string& key) const;
    /// The records of a group, in list order.
    std::vector<std::shared_ptr<CacheRecord>> InGroup(const std::string& group) const;
    /// Appends a record whose key is not yet taken.
    void Add(std::shared_ptr<CacheRecord> record);
    void Remove(const std::shared_ptr<CacheRecord>& record);
    /// Puts a record that a cleaning dropped while its transfer ran back in, in place of any newer one of its key.
    void Restore(const std::shared_ptr<CacheRecord>& record);
    void Clear() {
        items.clear();
        byKey.clear();
        byGroup.clear();
    }

    /// The sum of the valid sizes.
    std::int64_t TotalCacheSize() const;

    /// Dead links, age, size, count, then files of the folder that no record names. Changes the index in memory.
    void Clean(const CacheRules& rules);
    /// Writes the whole index beside its file and renames. False, with an error logged, when that failed. While a
    /// SaveOnce lives, saves wait and happen once at its end.
    bool Save();

    /// Gathers the saves of a pass of many changes into one.
    class [[nodiscard]] SaveOnce {
    public:
        explicit SaveOnce(std::shared_ptr<CacheIndex> index);
        ~SaveOnce();
        SaveOnce(const SaveOnce&) = delete;
        SaveOnce& operator=(const SaveOnce&) = delete;

    private:
        std::shared_ptr<CacheIndex> index;
    };

    /// Where transfers keep the files they are still writing: a sub-folder, out of the cleaning's reach.
    std::filesystem::path PartialFolder() const { return file.parent_path() / "partial"; }

    CacheIndex(std::filesystem::path file, std::filesystem::path root, CacheIndexFormat format);

private:
    void Reindex();

    std::filesystem::path file;
    std::filesystem::path root;
    CacheIndexFormat format;
    std::vector<std::shared_ptr<CacheRecord>> items;
    std::unordered_map<std::string, std::shared_ptr<CacheRecord>> byKey;
    std::unordered_map<std::string, std::vector<std::shared_ptr<CacheRecord>>> byGroup;
    int deferred = 0;
    bool savePending = false;
};

/// What the download cache and the web-service cache have in common as components: the settings, and the index
/// that is opened and cleaned when the component is created, and cleaned and saved when it is disabled and when
/// the application quits.
class CacheFactoryBase : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<CacheFactoryBase>& type);

    std::string cacheFolderSource = "Cache";     ///< Folder below the persistent data folder.
    std::string dataBaseFilename = "Cache.xml";  ///< The index's name inside that folder.
    bool checkDays = true;
    int maxDaysValidity = 30;  ///< Days; the absolute value counts.
    bool checkCacheSize = true;
    int maxCacheSize = 52'428'800;  ///< Bytes.
    bool checkCacheEntryCount = true;
    int maxCacheEntryCount = 50;

    bool isInit = false;

    /// Opens and cleans the index, once.
    void Init();
    /// The cleaning, on the index as opened.
    void CleanDataBase();
    void SaveDataBase();
    void CleanAndSave();
    void ClearAllDataBaseEntry();
    /// While it lives, the saves of this cache's index happen once, at its end.
    CacheIndex::SaveOnce DeferSaves();

    std::filesystem::path IndexPath() const;
    CacheRules Rules() const;

protected:
    virtual const CacheIndexFormat& Format() const = 0;
    /// Opens on first use.
    CacheIndex& Index();

    void OnCreate() override { Init(); }
    void OnDisable() override;
    void OnQuit() override;

    std::shared_ptr<CacheIndex> cacheData;

private:
    void CleanAndSaveOpened();
};

}  // namespace VornTools::WebTools
