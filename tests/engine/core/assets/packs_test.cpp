/*
 * Checks writing folders into packs and opening packs and folders for reading, without starting an
 * engine. The fixture fills a content folder, and Pack turns it into a file and returns its bytes,
 * which the tests compare or damage. WriteZip uses libzip directly instead of the engine's writer,
 * so it can make archives with entry names and links of any kind. A bad pack is expected to fail
 * when it is opened, before a single entry is read from it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>

#include "engine/core/assets/content.h"
#include "engine/core/error.h"
#include "support/paths.h"

namespace {

using Engine::Error;
using testing::ElementsAre;
using testing::HasSubstr;
namespace fs = std::filesystem;

/// Writes a ZIP file with entries of any name, as a hostile or broken tool might.
void WriteZip(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& entries,
              bool asLink = false) {
    int error = 0;
    // ZIP_TRUNCATE drops what an existing file holds, which is needed because one test writes
    // hostile.zip again for each name.
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // A failed ASSERT leaves only this function, and needs it to return void; the test that called
    // it goes on.
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, bytes] : entries) {
        // The last 0 tells libzip not to free the bytes. They still belong to entries and have to
        // stay alive until zip_close, which is when they are read.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0);
        // On Unix the upper 16 bits of the attributes hold the file mode, hence the shift. The
        // entry becomes a symbolic link, and its bytes are then the target of the link.
        if (asLink) zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

class PackTest : public testing::Test {
protected:
    PackTest() {
        folder.Write("content/manifest.json", R"({"scenes": []})");
        folder.Write("content/data/Floor.json", R"({"type": "IntVariable", "value": 3})");
        folder.Write("content/data/deep/Wall.json", std::string(5000, ' ') + "{}");
        folder.Write("content/pictures/logo.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, '\7'));
    }

    // Packs the folder as it is at the time of the call, so a test can change files between two
    // calls and compare the results.
    std::string Pack(const std::string& name) {
        Engine::WritePack(folder / "content", folder / name);
        return folder.Read(name);
    }

    Testing::TempFolder folder;
};

TEST_F(PackTest, HoldsTheFilesOfItsFolderByTheirPaths) {
    Pack("product.zip");
    const auto pack = Engine::OpenPack(folder / "product.zip");

    EXPECT_THAT(pack->List(""),
                ElementsAre("data/Floor.json", "data/deep/Wall.json", "manifest.json", "pictures/logo.png"));
    EXPECT_THAT(pack->List("data/"), ElementsAre("data/Floor.json", "data/deep/Wall.json"));
    // The argument stands for a whole folder name: "dat" finds nothing although "data/" begins
    // with it.
    EXPECT_THAT(pack->List("dat"), ElementsAre());
    EXPECT_TRUE(pack->Has("pictures/logo.png"));
    // Only files count as entries; a folder that has files in it is not one.
    EXPECT_FALSE(pack->Has("pictures"));
    EXPECT_EQ(pack->Read("data/deep/Wall.json"), folder.Read("content/data/deep/Wall.json"));
    EXPECT_EQ(pack->Read("pictures/logo.png"), folder.Read("content/pictures/logo.png"));
    EXPECT_THROW(pack->Read("data/Missing.json"), Error);
}

TEST_F(PackTest, TheSameFilesGiveTheSameBytes) {
    const std::string first = Pack("first.zip");

    // Other times, another folder and another order of writing change nothing.
    fs::last_write_time(folder / "content/data/Floor.json", fs::file_time_type::clock::now() - std::chrono::hours(50));
    // The copy has to be made before the picture is removed, since the picture is written back
    // from it. Writing it back also makes it the newest file of the folder.
    fs::copy(folder / "content", folder / "copy", fs::copy_options::recursive);
    fs::remove(folder / "content/pictures/logo.png");
    folder.Write("content/pictures/logo.png", folder.Read("copy/pictures/logo.png"));
    EXPECT_EQ(Pack("second.zip"), first);
    Engine::WritePack(folder / "copy", folder / "third.zip");
    EXPECT_EQ(folder.Read("third.zip"), first);

    // Changes one digit and keeps the length, to show that the equal bytes above do depend on what
    // the files hold.
    folder.Write("content/data/Floor.json", R"({"type": "IntVariable", "value": 4})");
    EXPECT_NE(Pack("changed.zip"), first);
}

TEST_F(PackTest, IsRecognisedByWhatItHoldsNotByItsName) {
    Pack("product.zip");
    fs::rename(folder / "product.zip", folder / "4f1c09.cache");
    EXPECT_TRUE(Engine::OpenPack(folder / "4f1c09.cache")->Has("manifest.json"));

    folder.Write("fake.zip", "This is a text that somebody renamed.");
    EXPECT_THAT([&] { Engine::OpenPack(folder / "fake.zip"); },
                testing::ThrowsMessage<Error>(HasSubstr("is no asset pack")));
    EXPECT_THROW(Engine::OpenPack(folder / "missing.zip"), Error);

    // A folder with nothing in it still makes a pack.
    fs::create_directories(folder / "empty");
    Engine::WritePack(folder / "empty", folder / "empty.zip");
    EXPECT_THAT(Engine::OpenPack(folder / "empty.zip")->List(""), ElementsAre());
}

TEST_F(PackTest, RefusesADamagedFile) {
    const std::string whole = Pack("product.zip");
    // Works only while the picture's bytes stand in the pack as they are, which the ASSERT makes
    // sure of before the position is used.
    const std::size_t data = whole.find("\x89PNG");
    ASSERT_NE(data, std::string::npos);

    struct Damage {
        const char* what;
        std::string bytes;
    };
    std::string flipped = whole;
    // The picture has 8 + 300 = 308 bytes, so the byte at 100 lies inside it. One changed bit
    // leaves the length and structure of the file as they were, so only a check of the contents
    // can notice it.
    flipped[data + 100] ^= 0x20;
    // Both cuts take away the end of the file, where a ZIP keeps the directory of its entries.
    const Damage damages[] = {
        {"a changed byte", flipped},
        {"a cut end", whole.substr(0, whole.size() - 30)},
        {"a cut middle", whole.substr(0, whole.size() / 2)},
    };
    for (const Damage& damage : damages) {
        folder.Write("damaged.zip", damage.bytes);
        EXPECT_THROW(Engine::OpenPack(folder / "damaged.zip"), Error) << damage.what;
    }
}

TEST_F(PackTest, RefusesEntriesThatWouldLeadOutOfIt) {
    // Backslashes count as separators too. The last two names would stay inside the folder, but
    // they are not in plain form and are refused with the same message.
    const std::string names[] = {"../outside.json", "/etc/passwd",      "data/../../outside.json",
                                 "data\\..\\..\\x", "data//Floor.json", "./data/Floor.json"};
    for (const std::string& name : names) {
        // An ordinary entry stands beside the bad one, so a single bad name has to be enough to
        // refuse the whole pack.
        WriteZip(folder / "hostile.zip", {{"manifest.json", "{}"}, {name, "{}"}});
        EXPECT_THAT([&] { Engine::OpenPack(folder / "hostile.zip"); },
                    testing::ThrowsMessage<Error>(HasSubstr("lead out of the pack")))
            << name;
    }
    // The name of this entry is an ordinary one; what leads out is the target, so the entry must
    // be refused for being a link.
    WriteZip(folder / "link.zip", {{"data/Floor.json", "/etc/passwd"}}, true);
    EXPECT_THROW(Engine::OpenPack(folder / "link.zip"), Error);
}

TEST_F(PackTest, AFolderKeepsItsReadersInside) {
    fs::create_directories(folder / "secret");
    folder.Write("secret/key.txt", "hidden");
    // The path linked/key.txt has no ".." in it and looks like one inside the folder. Only
    // following the link shows that it ends in secret, beside the content.
    fs::create_directory_symlink(folder / "secret", folder / "content/linked");
    const auto content = Engine::OpenFolder(folder / "content");

    // A way up, an absolute path, a way through the link and an empty path, which names no file.
    // Has answers false for each, while Read throws.
    for (const char* path : {"../secret/key.txt", "/etc/hostname", "linked/key.txt", ""}) {
        EXPECT_FALSE(content->Has(path)) << path;
        EXPECT_THROW(content->Read(path), Error) << path;
    }
    EXPECT_THAT(content->List(""), testing::Not(testing::Contains(HasSubstr("key.txt"))));
    // Listing a folder outside gives an empty list and does not throw, unlike reading a file
    // there.
    EXPECT_THAT(content->List(".."), ElementsAre());
    EXPECT_THROW(Engine::OpenFolder(folder / "nothing"), Error);
}

}  // namespace
