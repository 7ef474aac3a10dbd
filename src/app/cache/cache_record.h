#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/picture_codecs.h"
#include "engine/text/date_time.h"

namespace VornTools::WebTools {

/// What a cache keeps about one stored answer: where its data file lies, how large it is and when it was last
/// used. The download cache and the web-service cache both derive their records from it; the index holds them
/// by shared pointer, and so do the requests that write them, which may outlive the index's component.
///
/// Data is read from the file on demand and kept in memory once read. Writes go beside the file and are renamed
/// into place, so the file is always either the old data or the new.
class CacheRecord {
public:
    virtual ~CacheRecord() = default;

    Engine::DateTime LastAccessTimeUtc;    ///< Of the last write or read of the data; every cleaning rule works on it.
    Engine::DateTime CreationTimeUtc;      ///< When the data file was first written.
    std::int64_t mFileSize = 0;            ///< Bytes stored; 0 before the first write, -1 once the file was deleted.
    std::optional<std::string> mFilePath;  ///< The data file's name inside the base folder; none until assigned.
    std::optional<std::string> mCacheFolder;  ///< The folder, below the persistent root, of the cache that made it.
    std::filesystem::path persistentRoot;     ///< Not stored: the persistent data folder the folder is below.

    /// Neither 0 nor -1: only such sizes count toward totals.
    bool ValidSize() const { return mFileSize != 0 && mFileSize != -1; }
    /// The data is in memory, or its file exists.
    bool IsCacheExits() const;
    /// The data has been stored: a file name is assigned and the size is valid. Unlike IsCacheExits this does not
    /// hold for a record that only a size check made.
    bool HoldsData() const { return ValidSize() && IsCacheExits(); }

    std::filesystem::path BaseFolder() const;
    /// Empty while no name is assigned.
    std::filesystem::path DataFilePath() const;
    /// Assigns a file name when none is assigned yet, without creating the file.
    std::filesystem::path GetCacheFilePath();

    /// Refreshes the access time. None when no data is stored or the file cannot be read.
    std::shared_ptr<const std::string> Data();
    std::string DataAsText();
    /// None when there is no data or it is not a picture.
    std::shared_ptr<const Engine::Picture> DataAsTexture();

    /// Stores the bytes. False, with an error logged, when the storage refused them; the record is then unchanged.
    bool WriteCache(std::string_view bytes);
    /// Moves a finished file into place as the new data, file to file. False, logged, when that fails, with what a
    /// person is told in `why` when it is given.
    bool StoreFile(const std::filesystem::path& written, std::string* why = nullptr);
    /// Deletes the file; the name stays assigned.
    void DeleteCacheFile();

    /// The key that lookups index, as one text.
    virtual std::string Key() const = 0;
    /// The group that the record is measured and deleted with, such as a download's tag, as one text.
    virtual std::string Group() const { return {}; }

protected:
    /// What a new data file's name is the digest of, before the time is added.
    virtual std::string NameSeed() const = 0;
    /// How "WriteCache for : " names the record.
    virtual std::string TraceName() const = 0;

private:
    void Stored(std::int64_t size, bool existed);
    std::string NewFileName() const;

    std::shared_ptr<const std::string> cacheData;
    std::string dataAsText;
    std::shared_ptr<const Engine::Picture> texture;
};

/// A date of an index file, in UTC: empty text is no date. Throws Error naming `source` for text that is no date.
Engine::DateTime ReadIndexDate(const std::optional<std::string>& text, std::string_view source);

}  // namespace VornTools::WebTools
