/*
 * Checks how catalogues turn keys, which may be addresses or labels, into entries, and entries
 * into loaded assets. The fixture writes one catalogue and a text file for each of its entries,
 * holding the file's own name, so a loaded text tells where it came from. Some tests mount a
 * second catalogue in a pack or folder beside it, to check the order of results, the wait for a
 * running mount and the messages for faulty catalogues.
 */
#include <fmt/format.h>

#include "engine/core/assets/catalog.h"
#include "support/engine_test.h"

namespace {

using Engine::Asset;
using Engine::Error;
using Engine::TextAsset;
using Engine::Catalog::Merge;
using testing::ElementsAre;
using testing::HasSubstr;

class CatalogTest : public Testing::EngineTest {
protected:
    CatalogTest() {
        // The order of the entries matters, because lookups return them in this order and the
        // expected lists rely on it. The last entry gives no asset, so its address has to be a
        // path that can be loaded.
        WriteContent("catalog.json", R"({"entries": [
            {"address": "floors/oak", "asset": "finishes/oak.txt", "labels": ["floor", "wood"]},
            {"address": "floors/slate", "asset": "finishes/slate.txt", "labels": ["floor", "stone"]},
            {"address": "walls/cedar", "asset": "finishes/cedar.txt", "labels": ["wall", "wood"]},
            {"address": "finishes/lime.txt", "labels": ["wall"]}]})");
        for (const char* name : {"oak", "slate", "cedar", "lime"}) {
            WriteContent(fmt::format("finishes/{}.txt", name), name);
        }
    }

    // Keeps the order of the entries, so comparing the result checks the order as well as the
    // content.
    static std::vector<std::string> Addresses(const std::vector<Engine::Catalog::Entry>& entries) {
        std::vector<std::string> addresses;
        for (const auto& entry : entries) addresses.push_back(entry.address);
        return addresses;
    }
};

TEST_F(CatalogTest, LocatesByAddressAndLabel) {
    struct Case {
        std::vector<std::string> keys;
        Merge merge;
        std::vector<std::string> found;
    };
    // With floor and wood, Union gives each entry that has either label, in catalogue order, and
    // floors/oak only once although it has both. Intersection leaves floors/oak alone. With wall
    // and floor, First gives what wall finds and adds nothing for floor. An unknown key, or no key
    // at all, gives an empty list and not an error.
    const Case cases[] = {
        {{"wood"}, Merge::Union, {"floors/oak", "walls/cedar"}},
        {{"floors/slate"}, Merge::Union, {"floors/slate"}},
        {{"wood", "stone"}, Merge::Union, {"floors/oak", "floors/slate", "walls/cedar"}},
        {{"floor", "wood"}, Merge::Union, {"floors/oak", "floors/slate", "walls/cedar"}},
        {{"floor", "wood"}, Merge::Intersection, {"floors/oak"}},
        {{"wall", "floor"}, Merge::Intersection, {}},
        {{"wall", "floor"}, Merge::First, {"walls/cedar", "finishes/lime.txt"}},
        {{"glass"}, Merge::Union, {}},
        {{}, Merge::Union, {}},
    };
    for (const Case& lookup : cases) {
        EXPECT_EQ(Addresses(Engine::Catalog::Locate(lookup.keys, lookup.merge)), lookup.found)
            << fmt::format("{} ({})", fmt::join(lookup.keys, ", "), static_cast<int>(lookup.merge));
    }
    EXPECT_EQ(Engine::Catalog::Locate({"finishes/lime.txt"}).front().asset, "finishes/lime.txt")
        << "The asset is the address if left out.";
}

TEST_F(CatalogTest, LoadsTypedAssetsAndWaitsForPacksBeingMounted) {
    folder.Write("product/catalog.json", R"({"entries": [{"address": "floors/marble", "asset": "stone/marble.txt",
                                                        "labels": ["floor"]}]})");
    folder.Write("product/stone/marble.txt", "marble");
    Engine::WritePack(folder / "product", folder / "product.pack");

    auto& content = Engine::Service<Engine::Content>();
    auto mounting = content.MountPackAsync(folder / "product.pack");
    // Started with no wait after MountPackAsync, so the pack may not be there yet. The load has to
    // wait for the mount, or marble would be missing from the list.
    auto floors = Engine::Catalog::LoadAll<TextAsset>({"floor"});
    std::vector<std::string> texts;
    for (const auto& asset : Await(floors)) texts.push_back(asset->text);
    EXPECT_THAT(texts, ElementsAre("oak", "slate", "marble")) << "The catalogues in the order they were mounted.";
    EXPECT_TRUE(mounting.Succeeded());

    EXPECT_EQ(Await(Engine::Catalog::Load<TextAsset>("walls/cedar"))->text, "cedar");
    // The label finds two entries, but both are texts. LoadAll leaves out what is of another type,
    // whereas Load throws for a key that finds nothing.
    EXPECT_TRUE(Await(Engine::Catalog::LoadAll<Engine::Template>({"wood"})).empty()) << "None is a template.";
    EXPECT_THAT([&] { Await(Engine::Catalog::Load<TextAsset>("glass")); },
                testing::ThrowsMessage<Error>(HasSubstr("glass")));
}

TEST_F(CatalogTest, ALoadCanBeDroppedOrCancelledMidway) {
    auto cancelled = Engine::Catalog::LoadAll<TextAsset>({"wood"});
    Engine::Catalog::LoadAll<TextAsset>({"stone"});  // Dropped at once.
    cancelled.Cancel();
    // Gives both loads time in which a late step could still report something. Neither may leave
    // an error, and oak, which the cancelled load had also asked for, must still load afterwards.
    RunFrames(5);
    EXPECT_FALSE(cancelled.Succeeded());
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(Await(Engine::Catalog::Load<TextAsset>("floors/oak"))->text, "oak");
}

TEST_F(CatalogTest, AFaultyCatalogueIsNamed) {
    // Each pair is a catalogue and a piece that the message must contain besides the file name.
    // The last one breaks off in the middle of the JSON, so there is no key to name and the file
    // name stands for both.
    const std::pair<const char*, const char*> faults[] = {
        {R"({"entries": [{"adress": "x"}]})", "adress"},
        {R"({"entries": [{"address": ""}]})", "address"},
        {R"({"entries": [{"address": "x", "asset": "../../secret"}]})", "leads out"},
        {R"({"entries": [{"address": "x", "labels": "floor"}]})", "labels"},
        {R"({"entries": [)", "catalog.json"},
    };
    for (const auto& [catalog, part] : faults) {
        folder.Write("broken/catalog.json", catalog);
        auto& content = Engine::Service<Engine::Content>();
        const auto source = content.MountFolder(folder / "broken");
        // Mounting the folder does not throw in spite of the fault; it shows when Locate looks
        // into the catalogues, even though the key x need not be found.
        EXPECT_THAT([&] { Engine::Catalog::Locate({"x"}); },
                    testing::ThrowsMessage<Error>(AllOf(HasSubstr("catalog.json"), HasSubstr(part))))
            << catalog;
        // Has to happen before the next turn. A faulty catalogue left mounted would still be among
        // those searched, and its fault could be reported in place of the next one.
        content.Unmount(*source, Engine::Content::LoadedAssets::Destroy);
    }
}

}  // namespace
