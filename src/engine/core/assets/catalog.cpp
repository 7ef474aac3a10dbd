/*
 * Finds assets by address or label in JSON catalogues. Entries come from the catalogue in each
 * mounted source, parsed when a search first needs it, and from single files added by
 * AddCatalogFile. Both kinds live in the Catalogues service, and Locate goes through them on every
 * call. A load delay can be set per asset, and the longest one counts for a group.
 */
#include "engine/core/assets/catalog.h"

#include <algorithm>

#include "engine/core/assets/content.h"
#include "engine/core/files.h"
#include "engine/core/runtime.h"

namespace Engine::Catalog {
namespace {

constexpr std::string_view kCatalogFile = "catalog.json";

std::vector<Entry> ReadCatalog(const std::string& text, const std::string& where) {
    std::vector<Entry> entries;
    const ValueReader in = ValueReader::Parse(text, where);
    if (!in.IsRecord()) in.Fail("A catalogue is a JSON object: {\"entries\": [...]}.");
    in.AllowOnly({"entries", "note"});
    const auto list = in.Find("entries");
    if (!list) return entries;
    for (const ValueReader& item : list->Items()) {
        if (!item.IsRecord())
            item.Fail("An entry is a JSON object: {\"address\": ..., \"asset\": ..., \"labels\": [...]}.");
        item.AllowOnly({"address", "asset", "labels", "note"});
        Entry entry;
        entry.address = item["address"].Text();
        if (entry.address.empty()) item["address"].Fail("An address cannot be empty.");
        // Without "asset" the address doubles as the path.
        entry.asset = item.Get<std::string>("asset", entry.address);
        // Only the file part is checked: "theme/colors#Accent" gives "theme/colors". Without a
        // '#', find returns npos and substr keeps the whole text.
        const std::string_view whole = std::string_view(entry.asset).substr(0, entry.asset.find('#'));
        if (!StaysInside(whole)) {
            (item.Find("asset") ? item["asset"] : item["address"])
                .Fail(fmt::format("The asset path \"{}\" leads out of the content.", entry.asset));
        }
        if (const auto labels = item.Find("labels")) {
            for (const ValueReader& label : labels->Items()) entry.labels.push_back(label.Text());
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<Entry> ReadCatalog(const ContentSource& source) {
    return ReadCatalog(source.Read(kCatalogFile), std::string(kCatalogFile));
}

/// The catalogues of the mounted sources, read once each.
struct Catalogues {
    Catalogues() {
        // The cache is keyed by the source's address in memory, so an entry must go with its
        // source, or a later source at the same address would get the old catalogue.
        unmounted =
            Service<Content>().onUnmounted.Subscribe([this](const ContentSource& source) { read.erase(&source); });
    }

    const std::vector<Entry>& Of(const ContentSource& source) {
        auto found = read.find(&source);
        // If reading throws, nothing has been stored and the next call reads again. Map nodes stay
        // put, so the returned reference holds until that source is unmounted.
        if (found == read.end()) found = read.emplace(&source, ReadCatalog(source)).first;
        return found->second;
    }

    std::map<const ContentSource*, std::vector<Entry>> read;
    /// The files that AddCatalogFile read, in the order they were first read.
    std::vector<std::pair<std::filesystem::path, std::vector<Entry>>> files;
    Subscription unmounted;
};

bool Matches(const Entry& entry, const std::string& key) {
    return entry.address == key || std::find(entry.labels.begin(), entry.labels.end(), key) != entry.labels.end();
}

}  // namespace

// An entry comes at most once per listing, but one listed in two catalogues comes twice. With keys
// {"enemy", "boss"}, an entry labelled only "boss" is left out by First, which looks at "enemy"
// alone, and by Intersection.
std::vector<Entry> Locate(const std::vector<std::string>& keys, Merge merge) {
    std::vector<Entry> found;
    // Needed before front() below; all_of would also accept every entry for an empty list.
    if (keys.empty()) return found;
    auto take = [&](const std::vector<Entry>& entries) {
        for (const Entry& entry : entries) {
            auto matches = [&](const std::string& key) { return Matches(entry, key); };
            const bool taken = merge == Merge::First          ? matches(keys.front())
                               : merge == Merge::Intersection ? std::all_of(keys.begin(), keys.end(), matches)
                                                              : std::any_of(keys.begin(), keys.end(), matches);
            if (taken) found.push_back(entry);
        }
    };
    auto& catalogues = Service<Catalogues>();
    for (const Content::Mounted& mounted : Service<Content>().All()) {
        if (mounted.source->Has(kCatalogFile)) take(catalogues.Of(*mounted.source));
    }
    for (const auto& [file, entries] : catalogues.files) take(entries);
    return found;
}

void AddCatalogFile(const std::filesystem::path& file) {
    std::error_code failed;
    if (!std::filesystem::is_regular_file(file, failed))
        throw Error("There is no catalogue file {}: write one, or leave out the component that reads it.",
                    file.string());
    // Parsed before the list is touched, so a faulty file leaves the entries of an earlier read in
    // place.
    std::vector<Entry> entries = ReadCatalog(ReadFile(file), file.string());
    auto& files = Service<Catalogues>().files;
    // Paths are compared as spelt: "a/c.json" and "a/./c.json" count as two files. A file read
    // again keeps its place in the order.
    const auto known = std::find_if(files.begin(), files.end(), [&](const auto& read) { return read.first == file; });
    if (known != files.end()) {
        known->second = std::move(entries);
    } else {
        files.emplace_back(file, std::move(entries));
    }
}

namespace {
std::function<int(const std::string&)>& LoadDelay() {
    static std::function<int(const std::string&)> frames;
    return frames;
}
}  // namespace

void SetLoadDelay(std::function<int(const std::string& asset)> frames) {
    LoadDelay() = std::move(frames);
}

// Delays of 2, 5 and 3 give 5, not 10. The result is 0 without a delay function or entries, and
// never negative.
int Detail::LoadDelayFrames(const std::vector<Entry>& entries) {
    int longest = 0;
    if (!LoadDelay()) return longest;
    for (const Entry& entry : entries) longest = std::max(longest, LoadDelay()(entry.asset));
    return longest;
}

// The keys are taken by value because the coroutine outlives the call. Searching before the mounts
// are done would miss the catalogues of sources still on their way.
Task<std::vector<Entry>> LocateAsync(std::vector<std::string> keys, Merge merge) {
    co_await Until([] { return Service<Content>().MountsInProgress() == 0; });
    co_return Locate(keys, merge);
}

}  // namespace Engine::Catalog
