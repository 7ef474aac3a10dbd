/*
 * Keeps the records of a cache's index file in memory, trims them by age, size and count, and
 * writes them back through the format the cache supplies. The list `items` is the authority; the
 * key and group lookups are derived from it and must follow each change to it. Components reach
 * their index through Init, which opens it and then cleans and saves it once. Indexes are shared
 * by file path, so components that name the same file see the same records. Saves requested while
 * a SaveOnce lives are held back until the last one ends.
 */
#include "app/cache/cache_index.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "engine/core/error.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/io/folders.h"

namespace VornTools::WebTools {
namespace {

// Holds weak pointers, so the table keeps no index alive: once its last user lets go, the next
// Open reads the file again.
std::map<std::filesystem::path, std::weak_ptr<CacheIndex>>& OpenIndexes() {
    static std::map<std::filesystem::path, std::weak_ptr<CacheIndex>> indexes;
    return indexes;
}

void DeleteFiles(const std::vector<std::shared_ptr<CacheRecord>>& removed) {
    for (const auto& record : removed) record->DeleteCacheFile();
}

}  // namespace

CacheIndex::CacheIndex(std::filesystem::path file, std::filesystem::path root, CacheIndexFormat format)
    : file(std::move(file)), root(std::move(root)), format(std::move(format)) {}

std::shared_ptr<CacheIndex> CacheIndex::Open(const std::filesystem::path& file, const std::filesystem::path& root,
                                             const CacheIndexFormat& format) {
    auto& open = OpenIndexes();
    if (auto shared = open[file].lock()) return shared;

    // Registered before the file is read, so that later calls for this path get this same index,
    // even when it ends up empty.
    auto index = std::make_shared<CacheIndex>(file, root, format);
    open[file] = index;
    Engine::Log::Info("Database path {}", file.string());
    std::error_code ignored;
    // Nobody writes to the partial folder before its index is open, so whatever lies there is left from a run that
    // ended mid-transfer.
    std::filesystem::remove_all(index->PartialFolder(), ignored);
    if (!std::filesystem::exists(file, ignored)) {
        Engine::Log::Info("Database not found");
        return index;
    }
    bool rewrite = false;
    try {
        index->items = format.read(Engine::ReadFile(file), file.string(), rewrite);
    } catch (const Engine::Error& unreadable) {
        Engine::Log::Error("{} The cache starts empty, and the file is replaced at the next save.", unreadable.what());
        index->items.clear();
    }
    // A record builds its file path from persistentRoot, so the root must be set before a cleaning
    // looks for the files.
    for (const auto& record : index->items) record->persistentRoot = root;
    index->Reindex();
    if (rewrite) index->Save();
    return index;
}

// Rebuilds both lookups from `items`. With a duplicate key, try_emplace keeps the first record in
// the list, which is the one Find then returns; the group lists hold both.
void CacheIndex::Reindex() {
    byKey.clear();
    byGroup.clear();
    for (const auto& record : items) {
        byKey.try_emplace(record->Key(), record);
        byGroup[record->Group()].push_back(record);
    }
}

std::vector<std::shared_ptr<CacheRecord>> CacheIndex::InGroup(const std::string& group) const {
    const auto found = byGroup.find(group);
    return found == byGroup.end() ? std::vector<std::shared_ptr<CacheRecord>>() : found->second;
}

std::shared_ptr<CacheRecord> CacheIndex::Find(const std::string& key) const {
    const auto found = byKey.find(key);
    return found == byKey.end() ? nullptr : found->second;
}

void CacheIndex::Add(std::shared_ptr<CacheRecord> record) {
    record->persistentRoot = root;
    byKey.try_emplace(record->Key(), record);
    byGroup[record->Group()].push_back(record);
    items.push_back(std::move(record));
}

void CacheIndex::Remove(const std::shared_ptr<CacheRecord>& record) {
    const auto place = std::find(items.begin(), items.end(), record);
    if (place == items.end()) return;
    items.erase(place);
    // A group goes when its last record does, so the lookup collects no empty lists.
    if (const auto group = byGroup.find(record->Group()); group != byGroup.end()) {
        std::erase(group->second, record);
        if (group->second.empty()) byGroup.erase(group);
    }
    const auto keyed = byKey.find(record->Key());
    // The key may belong to another record when it occurs twice; that entry must stay when the
    // second one is removed.
    if (keyed != byKey.end() && keyed->second == record) {
        byKey.erase(keyed);
        // A second record of the key, which only a hand-edited index holds, takes its place.
        for (const auto& other : items) {
            if (other->Key() == record->Key()) {
                byKey.emplace(other->Key(), other);
                break;
            }
        }
    }
}

void CacheIndex::Restore(const std::shared_ptr<CacheRecord>& record) {
    const std::shared_ptr<CacheRecord> current = Find(record->Key());
    if (current == record) return;
    if (current) {
        // The newer record's file, if any, is no longer named and goes at the next cleaning.
        std::replace(items.begin(), items.end(), current, record);
        byKey[record->Key()] = record;
        auto& group = byGroup[record->Group()];
        std::replace(group.begin(), group.end(), current, record);
        return;
    }
    Add(record);
}

std::int64_t CacheIndex::TotalCacheSize() const {
    std::int64_t total = 0;
    for (const auto& record : items) {
        if (record->ValidSize()) total += record->mFileSize;
    }
    return total;
}

// Each rule works on what the earlier ones left. A removed record leaves `items` first and then
// loses its file, and the lookups are rebuilt only after the last rule, so Find and InGroup must
// not be used in between.
void CacheIndex::Clean(const CacheRules& rules) {
    std::erase_if(items, [](const auto& record) { return !record->IsCacheExits(); });

    std::vector<std::shared_ptr<CacheRecord>> removed;
    if (rules.checkDays) {
        const Engine::DateTime limit =
            Engine::DateTime::NowUtc() - Engine::Ticks(std::chrono::days(std::abs(rules.maxDaysValidity)));
        // A record used exactly at the limit stays. With maxDaysValidity at 30 or -30, one last
        // used 31 days ago goes and one used 29 days ago stays.
        std::erase_if(items, [&](const auto& record) {
            if (record->LastAccessTimeUtc >= limit) return false;
            removed.push_back(record);
            return true;
        });
        DeleteFiles(std::exchange(removed, {}));
    }
    const auto oldestFirst = [&] {
        std::stable_sort(items.begin(), items.end(),
                         [](const auto& a, const auto& b) { return a->LastAccessTimeUtc < b->LastAccessTimeUtc; });
    };
    if (rules.checkCacheSize) {
        oldestFirst();
        std::int64_t total = TotalCacheSize();
        std::size_t first = 0;
        // Drops the least recently used records until the rest fits. With sizes 30, 20 and 10,
        // oldest first, and a limit of 35, the total of 60 falls to 30 after the first removal and
        // the loop stops. A record without a valid size that comes up on the way goes too, without
        // lowering the total. Sizes must be subtracted before DeleteFiles, which resets them to
        // -1.
        while (total > static_cast<std::int64_t>(rules.maxCacheSize) && first < items.size()) {
            if (items[first]->ValidSize()) total -= items[first]->mFileSize;
            removed.push_back(items[first++]);
        }
        items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(first));
        DeleteFiles(std::exchange(removed, {}));
    }
    if (rules.checkCacheEntryCount) {
        oldestFirst();
        // A negative setting counts as 0 and empties the cache. With 53 records and a limit of 50,
        // the 3 least recently used go.
        const auto limit = static_cast<std::size_t>(std::max(rules.maxCacheEntryCount, 0));
        if (items.size() > limit) {
            const auto excess = static_cast<std::ptrdiff_t>(items.size() - limit);
            removed.assign(items.begin(), items.begin() + excess);
            items.erase(items.begin(), items.begin() + excess);
            DeleteFiles(std::exchange(removed, {}));
        }
    }
    // Must come before the folder check, whose early return would otherwise leave the lookups
    // pointing at removed records.
    Reindex();

    const std::filesystem::path folder = root / rules.cacheFolderSource;
    std::error_code failure;
    if (!std::filesystem::is_directory(folder, failure)) return;
    // Both sides are normalised before the comparison, so that two spellings of one path, such as
    // "Cache/./a.dat" and "Cache/a.dat", match and a file in use is not deleted.
    std::unordered_map<std::string, bool> referenced;
    for (const auto& record : items) {
        if (record->IsCacheExits()) referenced[record->DataFilePath().lexically_normal().string()] = true;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder, failure)) {
        // The iterator does not descend, and folders are skipped here, so transfers in the partial
        // folder survive. The index file itself is kept by its name.
        if (!entry.is_regular_file(failure) || entry.path().filename() == rules.dataBaseFilename) continue;
        if (referenced.contains(entry.path().lexically_normal().string())) continue;
        Engine::Log::Info("Deleting file : {}", entry.path().filename().string());
        Engine::Log::Info("Deleting file : {}", entry.path().string());
        std::filesystem::remove(entry.path(), failure);
    }
}

// A counter rather than a flag, so passes may nest: only the end of the outermost one writes, and
// only if a save was asked for meanwhile. The shared pointer keeps the index alive until then.
CacheIndex::SaveOnce::SaveOnce(std::shared_ptr<CacheIndex> shared) : index(std::move(shared)) {
    ++index->deferred;
}

CacheIndex::SaveOnce::~SaveOnce() {
    if (--index->deferred == 0 && index->savePending) index->Save();
}

// While saves are held back, true means only that the save is noted; a failure of the later write
// reaches the log but not this caller.
bool CacheIndex::Save() {
    if (deferred > 0) {
        savePending = true;
        return true;
    }
    savePending = false;
    Engine::Log::Info("Save DataBase at : {}", file.string());
    try {
        format.write(items, file);
        return true;
    } catch (const Engine::Error& refused) {
        Engine::Log::Error("The cache index {} could not be saved: {}", file.string(), refused.what());
        return false;
    }
}

void CacheFactoryBase::Describe(Engine::TypeBuilder<CacheFactoryBase>& type) {
    type.Field("cacheFolderSource", &CacheFactoryBase::cacheFolderSource)
        .Field("dataBaseFilename", &CacheFactoryBase::dataBaseFilename)
        .Field("checkDays", &CacheFactoryBase::checkDays)
        .Field("maxDaysValidity", &CacheFactoryBase::maxDaysValidity)
        .Field("checkCacheSize", &CacheFactoryBase::checkCacheSize)
        .Field("maxCacheSize", &CacheFactoryBase::maxCacheSize)
        .Field("checkCacheEntryCount", &CacheFactoryBase::checkCacheEntryCount)
        .Field("maxCacheEntryCount", &CacheFactoryBase::maxCacheEntryCount)
        .Operation("CleanAndSave", &CacheFactoryBase::CleanAndSave)
        .Operation("ClearAllDataBaseEntry", &CacheFactoryBase::ClearAllDataBaseEntry);
}

std::filesystem::path CacheFactoryBase::IndexPath() const {
    return Engine::Service<Engine::Folders>().persistent / cacheFolderSource / dataBaseFilename;
}

CacheRules CacheFactoryBase::Rules() const {
    return {cacheFolderSource, dataBaseFilename,     checkDays,         maxDaysValidity, checkCacheSize,
            maxCacheSize,      checkCacheEntryCount, maxCacheEntryCount};
}

// Opens without cleaning, which lets Init call it without calling itself.
CacheIndex& CacheFactoryBase::Index() {
    if (!cacheData) {
        Engine::Log::Info("Openning Database for {}", cacheFolderSource);
        cacheData = CacheIndex::Open(IndexPath(), Engine::Service<Engine::Folders>().persistent, Format());
    }
    return *cacheData;
}

// `isInit` is set last, once the index is open and the first cleaning has been saved; the shutdown
// handlers rely on it.
void CacheFactoryBase::Init() {
    if (isInit) return;
    Index();
    CleanAndSaveOpened();
    isInit = true;
}

void CacheFactoryBase::CleanDataBase() {
    if (cacheData) cacheData->Clean(Rules());
}

// Needs an open index: `cacheData` is used without a check, so callers go through Init or test
// `isInit` first.
void CacheFactoryBase::CleanAndSaveOpened() {
    // One save for the whole pass, however many records the rules removed.
    CleanDataBase();
    cacheData->Save();
}

void CacheFactoryBase::SaveDataBase() {
    Init();
    Index().Save();
}

void CacheFactoryBase::CleanAndSave() {
    Init();
    CleanAndSaveOpened();
}

// Files are deleted while the records still name them; after Clear their paths would be lost.
void CacheFactoryBase::ClearAllDataBaseEntry() {
    Init();
    for (const auto& record : Index().Items()) record->DeleteCacheFile();
    Index().Clear();
    Index().Save();
}

// Init comes first because the guard needs an open index; a first opening therefore saves before
// the holding back begins. The guard cannot be copied, so it is built directly in the caller's
// variable, which must be kept for the whole pass.
CacheIndex::SaveOnce CacheFactoryBase::DeferSaves() {
    Init();
    return CacheIndex::SaveOnce(cacheData);
}

// A component that was never initialised has no index to clean, hence the test.
void CacheFactoryBase::OnDisable() {
    if (isInit) CleanAndSaveOpened();
}

void CacheFactoryBase::OnQuit() {
    if (isInit) CleanAndSaveOpened();
}

}  // namespace VornTools::WebTools
