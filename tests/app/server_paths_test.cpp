/*
 * Checks how a key becomes a full address: a table joins the base that the key names with the
 * key's own tail, and the singleton asks the tables in turn until one answers. The fixture writes
 * three tables that overlap on purpose, so that lookups run into a repeated table name, a missing
 * base and a key that a later table knows. The remaining tests replace a base from the command
 * line and read the version label from AppInfo.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/shell/command_line.h"
#include "app/shell/server_paths.h"
#include "engine/io/folders.h"
#include "support/engine_test.h"

namespace Morvane {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class ServerPathTest : public Testing::EngineTest {
protected:
    ServerPathTest() {
        // The "saved" base lies in the persistent data folder, so that folder is moved into the
        // test's own.
        Engine::Service<Engine::Folders>().KeepDataIn(folder.Path());
        // Main prefers its debug addresses, which tells a direct question from one through the
        // singleton. Its Orphan entry names a base that the table does not have.
        WriteContent("data/paths/Main.json",
                     R"({"type": "ServerPathSO", "serverDbName": "Main", "useReleasePath": false,
            "baseServerList": [
                {"name": "web", "pathType": "CustomWebPath", "postPathRelease": "http://127.0.0.1:8341/", "postPathDebug": "http://debug/"},
                {"name": "saved", "pathType": "PersistentCachePath", "postPathRelease": "/", "postPathDebug": "/debug/"}],
            "serverPathList": [
                {"name": "Catalogue", "basePathName": "web", "postPath": "catalogue.xml"},
                {"name": "Products", "basePathName": "saved", "postPath": "MorvanProduct/"},
                {"name": "Orphan", "basePathName": "missing", "postPath": "x"}]})");
        // Second knows Orphan as well, this time with a base, so a lookup that fails in Main can
        // still end here.
        WriteContent("data/paths/Second.json", R"({"type": "ServerPathSO", "serverDbName": "Second",
            "baseServerList": [{"name": "web", "pathType": "CustomWebPath", "postPathRelease": "http://other/"}],
            "serverPathList": [{"name": "Login", "basePathName": "web", "postPath": "login"},
                               {"name": "Orphan", "basePathName": "web", "postPath": "found"}]})");
        // Twin repeats the name Main and the key Catalogue with another address; twin.xml in an
        // answer would show that the repeated table had been accepted.
        WriteContent("data/paths/Twin.json", R"({"type": "ServerPathSO", "serverDbName": "Main",
            "baseServerList": [{"name": "web", "pathType": "CustomWebPath", "postPathRelease": "http://twin/"}],
            "serverPathList": [{"name": "Catalogue", "basePathName": "web", "postPath": "twin.xml"}]})");
    }
};

TEST_F(ServerPathTest, TheFirstTableThatKnowsAKeyAnswersWithItsReleasePath) {
    // Asked directly, a table follows its own switch.
    EXPECT_EQ(Engine::LoadAsset<ServerPathSO>("data/paths/Main")->GetPath("Catalogue"), "http://debug/catalogue.xml");

    EXPECT_EQ(ServerPathSingleton::GetPath("Catalogue"), "http://127.0.0.1:8341/catalogue.xml");
    EXPECT_THAT(TakeWarnings(), ElementsAre("Server DB already exits in list : Main"));
    EXPECT_EQ(ServerPathSingleton::GetPath("Products"),
              (Engine::Service<Engine::Folders>().persistent.string() + "/MorvanProduct/"));

    EXPECT_EQ(ServerPathSingleton::GetPath("Login"), "http://other/login");
    // A table that lacks the key reports it even though a later one answers: Main misses Login,
    // then Second finds it.
    EXPECT_THAT(TakeErrors(), ElementsAre("Cant find path item : Login"));
    EXPECT_EQ(ServerPathSingleton::GetPath("Orphan"), "http://other/found");
    EXPECT_THAT(TakeErrors(), ElementsAre("Cant find path a server base for item : Orphan"));
    EXPECT_EQ(ServerPathObject{"Nowhere"}.GetPath(), "");
    // Twin was turned away, so two tables remain. Neither knows the key, which gives two reports
    // and an empty path.
    EXPECT_THAT(TakeErrors(), ElementsAre("Cant find path item : Nowhere", "Cant find path item : Nowhere"));
}

TEST_F(ServerPathTest, AnAddressOptionOnTheCommandLineReplacesTheWholeBase) {
    WriteContent("data/paths/Given.json", R"({"type": "ServerPathSO", "serverDbName": "Given",
        "baseServerList": [{"name": "web", "pathType": "CustomWebPath", "postPathRelease": "http://fixed:1/",
                            "addressOption": "--server"}],
        "serverPathList": [{"name": "Data", "basePathName": "web", "postPath": "Residence/"}]})");
    // Loaded once and asked in each case below, so the option has to be read at the lookup and not
    // when the table is loaded.
    const auto table = Engine::LoadAsset<ServerPathSO>("data/paths/Given");
    struct Case {
        std::vector<std::string> arguments;
        std::string path;
    };
    for (const Case& c : std::vector<Case>{
             {{}, "http://fixed:1/Residence/"},
             {{"--server", "http://127.0.0.1:40123/"}, "http://127.0.0.1:40123/Residence/"},
             // The separator is the base's to give, so an address without one gets it.
             {{"--demo", "--server", "http://127.0.0.1:40123"}, "http://127.0.0.1:40123/Residence/"},
             // An option without its value changes nothing.
             {{"--server"}, "http://fixed:1/Residence/"},
         }) {
        CommandLineParser::Instance().args = c.arguments;
        // The program's name comes first, as in a real argument list, and the case's own arguments
        // follow it.
        CommandLineParser::Instance().args.insert(CommandLineParser::Instance().args.begin(), "morvane");
        EXPECT_EQ(table->GetPath("Data"), c.path) << testing::PrintToString(c.arguments);
    }
}

TEST_F(ServerPathTest, TheVersionLabelShowsWhatItIsAskedFor) {
    WriteContent(
        "AppInfo.json",
        R"({"type": "AppInfoSO", "major": 1, "minor": 2, "patch": 3, "build": 42, "buildDate": "2026-12-28"})");
    const auto info = AppInfoSO::Info();
    ASSERT_TRUE(info);
    // The first flag adds the build number, padded to four digits so that 42 reads 0042, and the
    // second adds the date.
    EXPECT_EQ(info->Label(true, true), "Version 1.2.3 - 0042 2026-12-28");
    EXPECT_EQ(info->Label(false, true), "Version 1.2.3 2026-12-28");
    EXPECT_EQ(info->Label(true, false), "Version 1.2.3 - 0042");

    // The component writes into the label that its "text" path names, here on its own object. The
    // build number is not asked for in the JSON and still appears, so it is shown by default.
    Make(R"({"name": "Version", "components": [{"type": "Label"},
        {"type": "UiAppInfoText", "text": "/Version", "displayBuildDate": true}]})");
    RunFrames();
    EXPECT_EQ(At<Engine::Label>("/Version").Text(), "Version 1.2.3 - 0042 2026-12-28");
}

}  // namespace
}  // namespace Morvane
