/*
 * Checks that settings survive being written and read back by a second store, that a broken file
 * is kept aside, and that the runtime saves its own store when it ends. The last test checks how
 * Folders picks its places from the environment and how KeepDataIn moves them. Files go into
 * temporary folders, so the settings of whoever runs the tests are not touched.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/io/folders.h"
#include "engine/io/settings_store.h"
#include "support/paths.h"

namespace Engine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

namespace fs = std::filesystem;

TEST(SettingsStore, KeepsEachKindForItsOwnerOnly) {
    const Testing::TempFolder folder;
    // The test does not create the "data" folder; saving has to.
    const fs::path file = folder / "data/settings.json";
    {
        SettingsStore store(file);
        store.SetString("login", "anne@example.com — é");
        store.SetInt("userLevel", 3);
        store.SetFloat("quality", 0.75f);
        store.SetInt("monitor", 1);
        store.Delete("monitor");
        store.Save();
        // Looks at the file while the first store still lives, so this is the work of Save itself.
        // The mask drops the file type and leaves the permission bits.
        struct stat status{};
        ASSERT_EQ(stat(file.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
    }
    // A new store has only the file to go by. 0.75 is exact in binary, so comparing floats for
    // equality is fair.
    SettingsStore store(file);
    EXPECT_EQ(store.String("login"), "anne@example.com — é");
    EXPECT_EQ(store.Int("userLevel"), 3);
    EXPECT_EQ(store.Float("quality"), 0.75f);
    EXPECT_FALSE(store.Has("monitor"));
    EXPECT_EQ(store.Int("login", -1), -1) << "a key of another kind gives the fallback";
    EXPECT_EQ(store.String("userLevel", "none"), "none");
    EXPECT_EQ(store.Float("missing", 2.5f), 2.5f);
}

TEST(SettingsStore, ADamagedFileIsSetAsideAndTheStoreStartsAfresh) {
    const Testing::TempFolder folder;
    // The text stops before the last value. "login" is complete, yet nothing from a file that does
    // not parse may be taken over.
    const fs::path file = folder.Write("settings.json", R"({"login": "anne", "userLevel": )");
    // Capturing starts before the store is made, so that an error logged while it reads the file
    // is caught.
    Log::Capture log(Log::Capture::Printing::Stops);
    SettingsStore store(file);
    EXPECT_FALSE(store.Has("login"));
    EXPECT_THAT(log.Take(Log::Level::Error), ElementsAre(HasSubstr("settings.json.damaged")));
    EXPECT_EQ(folder.Read("settings.json.damaged"), R"({"login": "anne", "userLevel": )");
}

TEST(SettingsStore, TheRunsStoreIsSavedAtQuitInThePersistentFolder) {
    const Testing::TempFolder folder;
    // Held in an optional so that the test can end the runtime at a chosen point and look at the
    // disk afterwards.
    std::optional<Runtime> runtime(std::in_place);
    // The folder is moved before the store is first used here, so the run's settings land in the
    // temporary folder.
    Service<Folders>().KeepDataIn(folder.Path());
    Service<SettingsStore>().SetInt("userLevel", 2);
    // Setting a value does not write it; the file appears when the runtime ends.
    EXPECT_FALSE(fs::exists(folder / "data/settings.json"));
    runtime.reset();
    EXPECT_EQ(SettingsStore(folder / "data/settings.json").Int("userLevel"), 2);
}

TEST(Folders, FollowXdgUnlessTheDataIsMovedElsewhere) {
    // Copies the value into a string, because the pointer from getenv may no longer hold once the
    // variable is set anew.
    const auto keep = [](const char* name) {
        const char* value = std::getenv(name);
        return std::pair<std::string, std::optional<std::string>>(name, value ? std::optional(value) : std::nullopt);
    };
    const std::vector saved{keep("XDG_DATA_HOME"), keep("XDG_CACHE_HOME"), keep("HOME")};
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    // The XDG rules have relative paths ignored, so the cache falls back to .cache under HOME.
    setenv("XDG_CACHE_HOME", "relative/ignored", 1);
    setenv("HOME", "/home/anne", 1);
    Folders folders;
    // The environment can be put back at once, since the paths were settled when `folders` was
    // made. A variable that was not set before is removed, not left empty.
    for (const auto& [name, value] : saved) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());

    EXPECT_EQ(folders.persistent, "/xdg/data/morvane");
    EXPECT_EQ(folders.temporary, "/home/anne/.cache/morvane");
    EXPECT_EQ(folders.packaged, folders.application / "packaged");
    const fs::path application = folders.application;
    folders.KeepDataIn("/srv/visit");
    EXPECT_EQ(folders.persistent, "/srv/visit/data");
    EXPECT_EQ(folders.temporary, "/srv/visit/cache");
    EXPECT_EQ(folders.application, application);
}

}  // namespace
}  // namespace Engine
