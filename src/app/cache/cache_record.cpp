/*
 * Ties one cache record to its data file: it picks the file's name, stores bytes into it and reads
 * them back on demand. WriteCache takes bytes from memory, while StoreFile moves in a file that a
 * transfer has already written; both finish in Stored, which updates size and dates. Data loads
 * the file once and keeps the bytes, and the text and the picture are derived from them on
 * request. Those derived copies must be dropped whenever the content changes.
 */
#include "app/cache/cache_record.h"

#include <fmt/format.h>

#include <random>
#include <system_error>

#include "engine/core/error.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "foundation/security/cryptography_tools.h"

namespace VornTools::WebTools {
namespace {

// Gives 32 random hex digits in groups of 8, 4, 4, 4 and 12, so 36 characters with the dashes.
std::string RandomGuid() {
    static std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<unsigned> digit(0, 15);
    std::string text;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) text += '-';
        text += "0123456789abcdef"[digit(generator)];
    }
    return text;
}

}  // namespace

// Bytes held in memory count as existing, even when the file has gone from the disk.
bool CacheRecord::IsCacheExits() const {
    if (cacheData) return true;
    if (!mFilePath || mFilePath->empty()) return false;
    std::error_code ignored;
    return std::filesystem::is_regular_file(DataFilePath(), ignored);
}

std::filesystem::path CacheRecord::BaseFolder() const {
    return persistentRoot / mCacheFolder.value_or("");
}

std::filesystem::path CacheRecord::DataFilePath() const {
    if (!mFilePath || mFilePath->empty()) return {};
    return BaseFolder() / *mFilePath;
}

std::string CacheRecord::NewFileName() const {
    const std::string seed = NameSeed() + "_" + Engine::DateTime::NowUtc().FormatIso();
    std::string name = CrytographyTools::GetMd5HashString(seed) + ".dat";
    std::error_code ignored;
    while (std::filesystem::exists(BaseFolder() / name, ignored)) {
        // The time alone may not have moved on since the last try, so a random part makes each new
        // name differ.
        name = CrytographyTools::GetMd5HashString(NameSeed() + "_" + Engine::DateTime::NowUtc().FormatIso() + "_" +
                                                  RandomGuid()) +
               ".dat";
    }
    return name;
}

// The name is chosen once and then kept, so later writes of this record replace the same file.
std::filesystem::path CacheRecord::GetCacheFilePath() {
    if (!mFilePath || mFilePath->empty()) mFilePath = NewFileName();
    return DataFilePath();
}

// Counts as a use even when nothing can be returned, which postpones the removal by age. The
// caller shares ownership of the bytes and may hold them after the record has dropped its own.
std::shared_ptr<const std::string> CacheRecord::Data() {
    LastAccessTimeUtc = Engine::DateTime::NowUtc();
    if (cacheData) return cacheData;
    if (!IsCacheExits()) return nullptr;
    try {
        cacheData = std::make_shared<const std::string>(Engine::ReadFile(DataFilePath()));
    } catch (const Engine::Error& unreadable) {
        Engine::Log::Error(unreadable.what());
        return nullptr;
    }
    return cacheData;
}

std::string CacheRecord::DataAsText() {
    const auto bytes = Data();
    if (!bytes) return "";
    if (dataAsText.empty()) dataAsText = *bytes;
    return dataAsText;
}

std::shared_ptr<const Engine::Picture> CacheRecord::DataAsTexture() {
    const auto bytes = Data();
    if (!bytes) return nullptr;
    // Decoded once and then shared. Bytes that are no readable picture give null and are decoded
    // again at the next call.
    if (!texture) {
        Engine::DecodedPicture decoded = Engine::DecodePicture(*bytes);
        if (!decoded) return nullptr;
        texture = std::make_shared<const Engine::Picture>(std::move(decoded.picture));
    }
    return texture;
}

// Leaves `cacheData` to the caller, since WriteCache has the new bytes at hand and StoreFile does
// not. The creation date changes only when there was no earlier content.
void CacheRecord::Stored(std::int64_t size, bool existed) {
    const Engine::DateTime now = Engine::DateTime::NowUtc();
    if (!existed) CreationTimeUtc = now;
    LastAccessTimeUtc = now;
    mFileSize = size;
    dataAsText.clear();
    texture.reset();
}

bool CacheRecord::WriteCache(std::string_view bytes) {
    const std::filesystem::path path = GetCacheFilePath();
    // Must be read before the write, after which the file exists in any case and a new record
    // would keep its old creation date.
    const bool existed = IsCacheExits();
    Engine::Log::Info("WriteCache for : {} @@@ {}", TraceName(), path.string());
    try {
        Engine::WriteFileAtomically(path, bytes);
    } catch (const Engine::Error& refused) {
        Engine::Log::Error("The cache could not store {}: {}", TraceName(), refused.what());
        return false;
    }
    Stored(static_cast<std::int64_t>(bytes.size()), existed);
    cacheData = std::make_shared<const std::string>(bytes);
    return true;
}

bool CacheRecord::StoreFile(const std::filesystem::path& written, std::string* why) {
    const std::filesystem::path path = GetCacheFilePath();
    const bool existed = IsCacheExits();
    Engine::Log::Info("WriteCache for : {} @@@ {}", TraceName(), path.string());
    std::error_code failure;
    // The size is taken before the rename, because `written` no longer exists under its old path
    // afterwards. Each step runs only if the one before succeeded, so `failure` still holds the
    // first error when it is reported.
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(written, failure));
    if (!failure) std::filesystem::create_directories(path.parent_path(), failure);
    if (!failure) std::filesystem::rename(written, path, failure);
    if (failure) {
        Engine::Log::Error("The cache could not store {} at {}: {}", TraceName(), path.string(), failure.message());
        if (why) *why = Engine::WriteFailureText(failure.value(), path);
        return false;
    }
    // The bytes are on disk; they are read again only when someone asks for them.
    cacheData.reset();
    Stored(size, existed);
    return true;
}

void CacheRecord::DeleteCacheFile() {
    // A record can exist in memory alone, without a file name, so the path is tested as well. The
    // name itself is kept, and a later write uses it again.
    if (IsCacheExits() && !DataFilePath().empty()) {
        std::error_code ignored;
        std::filesystem::remove(DataFilePath(), ignored);
    }
    mFileSize = -1;
    cacheData.reset();
    dataAsText.clear();
    texture.reset();
}

// A missing or empty date gives a default DateTime, whereas text that cannot be parsed throws with
// the name of its source.
Engine::DateTime ReadIndexDate(const std::optional<std::string>& text, std::string_view source) {
    if (!text || text->empty()) return {};
    const auto date = Engine::DateTime::ParseIso(*text);
    if (!date) throw Engine::Error("{}: \"{}\" is not a date and time.", source, *text);
    return date->ToUtc();
}

}  // namespace VornTools::WebTools
