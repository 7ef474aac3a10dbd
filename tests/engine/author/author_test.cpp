/*
 * Drives the authoring commands inside the test process and judges them by exit status, the text
 * on the two output streams and the files left behind. Survey, Tally and Diary are registered with
 * the engine so that JSON written by a test can name them as asset or component types. A test
 * writes such content below its temporary folder, passes command-line words to the Author helper,
 * then inspects the outcome and reads the files back. Operations change objects in memory, so a
 * changed file shows that the command also saved.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/author/author.h"
#include "engine/core/assets/content.h"
#include "engine/core/behaviour.h"
#include "engine/io/folders.h"
#include "support/paths.h"

namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

/// A survey that an authoring-time operation fills in, at once or over a few seconds.
class Survey : public Engine::DataAsset {
public:
    // These strings are the names used from outside: "rooms" is the key in the JSON files, and
    // "AddRooms" is the word that follows the asset in an apply command. The listing of types is
    // expected to show them too, so renaming one here breaks tests that spell it in text.
    static void Describe(Engine::TypeBuilder<Survey>& type) {
        type.Field("rooms", &Survey::rooms)
            .Field("area", &Survey::area)
            .Operation("Count", &Survey::Count)
            .Operation("AddRooms", &Survey::AddRooms)
            .Operation("Measure", &Survey::Measure);
    }

    // Assigns instead of adding, so the result is 3 whatever the file held.
    void Count() { rooms = 3; }
    // Adds to the loaded value, so a right sum shows that the file was read before the operation
    // ran: 1 room in "South" and an argument of 4 give 5.
    void AddRooms(int more) { rooms += more; }
    // The area is set only after the wait. A caller that saved as soon as the routine had started
    // would still write the old value, and one that gives up after 1 second never reaches the
    // assignment.
    Engine::Routine Measure() {
        co_await Engine::Seconds(2);
        area = 120.5f;
    }

    int rooms = 0;
    // While this is 0, the tests that compare a whole saved survey expect no "area" key in it.
    float area = 0;
};

/// A component with an operation for authoring time, which fills a survey too when it has one.
class Tally : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<Tally>& type) {
        type.Field("count", &Tally::count).Field("survey", &Tally::survey).Operation("Bump", &Tally::Bump);
    }
    // Counts first and copies afterwards, so the survey receives the new number: a count of 2
    // leaves 3 in both. The survey is optional, and a desk without one only counts.
    void Bump() {
        ++count;
        if (survey) survey->rooms = count;
    }
    int count = 0;
    Engine::Asset<Survey> survey;
};

/// A component that keeps a note in the application's data folder as soon as it is enabled, as settings do.
class Diary : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<Diary>&) {}
    // Asks for the folder at the moment of enabling, so the note goes wherever the service points
    // then. The directories are created first because an ofstream does not create them and would
    // fail without a sound.
    void OnEnable() override {
        const std::filesystem::path folder = Engine::Service<Engine::Folders>().persistent;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "diary.txt") << "enabled";
    }
};

// Makes the type names known to the loader. Spellings such as "Surevy" and "Taly" in the tests
// count on not being registered.
ENGINE_REGISTER(Survey, Tally, Diary);

struct Outcome {
    int status;
    std::string out;
    std::string errors;
};

// Keeps the two streams apart, so a test can demand that nothing at all was reported as an error.
// Since no child process is started, the command sees the environment and the process id of the
// test.
Outcome Author(std::vector<std::string> arguments) {
    std::ostringstream out;
    std::ostringstream errors;
    const int status = Engine::Author::Run(arguments, out, errors);
    return {status, out.str(), errors.str()};
}

class AuthorTest : public testing::Test {
protected:
    std::string Content() const { return (folder / "content").string(); }

    // GoogleTest builds a new fixture for each test, so each one starts with its own folder
    // object.
    Testing::TempFolder folder;
};

TEST_F(AuthorTest, CheckListsEveryProblemWithItsFile) {
    // Three faults are planted: an unknown field, an unknown type and a catalog entry whose asset
    // does not exist. The sound survey and the plain text file must not add to that count.
    folder.Write("content/data/Sound.json", R"({"type": "Survey", "rooms": 2})");
    folder.Write("content/data/Typo.json", R"({"type": "Survey", "roms": 2})");
    folder.Write("content/data/Unknown.json", R"({"type": "Surevy"})");
    folder.Write("content/texts/notes.txt", "anything");
    folder.Write("content/catalog.json", R"({"entries": [{"address": "surveys/main", "asset": "data/Gone"}]})");

    const Outcome checked = Author({"check", Content()});
    EXPECT_EQ(checked.status, 1);
    EXPECT_THAT(checked.errors,
                AllOf(HasSubstr("data/Typo.json"), HasSubstr("roms"), HasSubstr("data/Unknown.json"),
                      HasSubstr("Surevy"), HasSubstr("surveys/main"), HasSubstr("data/Gone"), HasSubstr("3 problems")));
    EXPECT_THAT(checked.errors, testing::Not(HasSubstr("Sound.json")));

    // Two faults are removed and the third is cured by supplying the asset. The error stream must
    // then be empty, without even a summary line.
    std::filesystem::remove(folder / "content/data/Typo.json");
    std::filesystem::remove(folder / "content/data/Unknown.json");
    folder.Write("content/data/Gone.json", R"({"type": "Survey"})");
    const Outcome sound = Author({"check", Content()});
    EXPECT_EQ(sound.status, 0) << sound.errors;
    EXPECT_EQ(sound.errors, "");
}

TEST_F(AuthorTest, CheckGivesEachBrokenModelOneLineAndPassesTheSoundOne) {
    std::vector<std::string> broken;
    // The cases are shared with the fuzz tests, and the file name decides what is expected: a
    // "broken_" prefix means exactly one problem, any other name means none. A case added to that
    // folder takes part here at once.
    for (const auto& entry : std::filesystem::directory_iterator(Testing::SourceDir() / "tests/fuzz/cases/gltf")) {
        const std::string name = entry.path().filename().string();
        // Write leaves an empty file and gives its path, which serves as the target. Without
        // overwrite_existing, copy_file would throw because that file is already there.
        std::filesystem::copy_file(entry.path(), folder.Write("content/models/" + name, ""),
                                   std::filesystem::copy_options::overwrite_existing);
        if (name.starts_with("broken_")) broken.push_back(name);
    }
    // Stops the test from passing on a mere handful of names if the cases are moved or renamed.
    ASSERT_GE(broken.size(), 5u);

    const Outcome checked = Author({"check", Content()});
    EXPECT_EQ(checked.status, 1);
    std::vector<std::string> lines;
    std::istringstream in(checked.errors);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // One line for each broken model plus the closing summary, so 5 models give 6 lines. The
    // assertion ends the test on a mismatch, which also keeps lines.back() below from being called
    // on an empty list.
    ASSERT_EQ(lines.size(), broken.size() + 1) << checked.errors;
    for (const std::string& name : broken) {
        // Matches the name anywhere in the line, so a case whose name is contained in another's
        // would be counted twice.
        const auto naming = [&](const std::string& line) { return line.find(name) != std::string::npos; };
        EXPECT_EQ(std::ranges::count_if(lines, naming), 1) << name << "\n" << checked.errors;
    }
    EXPECT_EQ(lines.back(), fmt::format("{} problems in {}", broken.size(), Content()));
    EXPECT_THAT(checked.errors, testing::Not(HasSubstr("triangle.gltf")));
}

TEST_F(AuthorTest, CheckLoadsEveryScene) {
    folder.Write("content/scenes/Sound.json", R"({"objects": [{"name": "Desk", "components": [{"type": "Tally"}]}]})");
    folder.Write("content/scenes/Broken.json", R"({"objects": [{"name": "Desk", "components": [{"type": "Taly"}]}]})");

    const Outcome checked = Author({"check", Content()});
    EXPECT_EQ(checked.status, 1);
    EXPECT_THAT(checked.errors, AllOf(HasSubstr("scenes/Broken.json"), HasSubstr("Taly")));
    EXPECT_THAT(checked.errors, testing::Not(HasSubstr("Sound.json")));
}

TEST_F(AuthorTest, WhatASceneWritesWhileItIsCheckedStaysOutOfTheUsersFolders) {
    folder.Write("content/scenes/Desk.json", R"({"objects": [{"name": "Desk", "components": [{"type": "Diary"}]}]})");
    const std::filesystem::path home = folder / "home";
    const char* before = std::getenv("XDG_DATA_HOME");
    // Copied into a string because the pointer from getenv may no longer be valid after setenv.
    // The optional tells a variable that was unset from one that was empty.
    const std::optional<std::string> kept = before ? std::optional<std::string>(before) : std::nullopt;
    setenv("XDG_DATA_HOME", home.c_str(), 1);

    const Outcome checked = Author({"check", Content()});
    // Put back before the expectations, and removed again if it was not set before, since later
    // tests run in the same process.
    kept ? setenv("XDG_DATA_HOME", kept->c_str(), 1) : unsetenv("XDG_DATA_HOME");

    // A clean status matters here: the scene loaded with its Diary, so the missing folder below is
    // not due to a failed load.
    EXPECT_EQ(checked.status, 0) << checked.errors;
    EXPECT_FALSE(std::filesystem::exists(home)) << "the check wrote into the user's data folder";
    // The process id is the same on both sides because the command ran in this process. Its
    // scratch folder has to be gone once the check returns.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path() /
                                         ("morvane-author-" + std::to_string(::getpid()))));
}

TEST_F(AuthorTest, CheckReadsTermTablesAsTablesAndIndexWritesASortedTree) {
    folder.Write("content/terms/Main.json", R"({"languages": [{"code": "en", "name": "English"}],
        "terms": {"OK": {"en": "OK"}}})");
    // A term must map languages to texts, and here it is a number. Neither table has a "type" key,
    // yet only this one may be reported.
    folder.Write("content/terms/Broken.json", R"({"languages": [{"code": "en"}], "terms": {"OK": 3}})");
    const Outcome checked = Author({"check", Content()});
    EXPECT_EQ(checked.status, 1);
    EXPECT_THAT(checked.errors, AllOf(HasSubstr("terms/Broken.json"), HasSubstr("1 problem")));

    // Written in reverse order, so that the order of creation cannot pass for sorting.
    folder.Write("tree/b.txt", "");
    folder.Write("tree/a.txt", "");
    folder.Write("tree/Inner/c.txt", "");
    const Outcome indexed = Author({"index", (folder / "tree").string(), (folder / "index.json").string(), "--asset",
                                    "FolderMap", "--field", "json"});
    EXPECT_EQ(indexed.status, 0) << indexed.errors;
    EXPECT_THAT(folder.Read("index.json"), HasSubstr(R"("type": "FolderMap")"));
    // The tree is stored as JSON text inside a string field, so its quotes are escaped in the
    // file. The backslashes in this raw string are therefore literal characters.
    EXPECT_THAT(
        folder.Read("index.json"),
        HasSubstr(R"({\"name\":\"Inner\",\"folders\":[],\"files\":[\"c.txt\"]}],\"files\":[\"a.txt\",\"b.txt\"]})"));
}

TEST_F(AuthorTest, ApplyWorksOnAnObjectOfAScene) {
    folder.Write("content/scenes/Office.json",
                 R"({"objects": [{"name": "Desk", "components": [{"type": "Tally", "count": 2}]}]})");

    const Outcome applied = Author({"apply", Content(), "scenes/Office", "Bump", "--object", "/Desk"});
    EXPECT_EQ(applied.status, 0) << applied.errors;
    const Engine::Json saved = Engine::ParseJson(folder.Read("content/scenes/Office.json"), "saved");
    EXPECT_EQ(saved["objects"][0]["name"], "Desk");
    EXPECT_EQ(saved["objects"][0]["components"][0]["count"], 3);

    EXPECT_EQ(Author({"apply", Content(), "scenes/Office", "Bump", "--object", "/Chair"}).status, 1);
}

TEST_F(AuthorTest, ApplySavesTheAssetsItAlsoFillsInTheFolderThatHoldsThem) {
    // A working copy of a scene, made from content that the operation fills as well.
    folder.Write("content/scenes/Office.json",
                 R"({"objects": [{"name": "Desk", "components": [{"type": "Tally", "count": 2, "survey": "data/Survey"}]}]})");
    // The note is not a field of Survey. It has to survive loading and saving, as the comparison
    // below checks.
    folder.Write("shared/data/Survey.json", R"({"type": "Survey", "note": "Filled by the desk."})");
    const std::string shared = (folder / "shared").string();

    // The survey is found through the folder given with --using, and --also names it as a further
    // asset to save.
    const Outcome applied = Author(
        {"apply", Content(), "scenes/Office", "Bump", "--object", "/Desk", "--using", shared, "--also", "data/Survey"});
    EXPECT_EQ(applied.status, 0) << applied.errors;
    EXPECT_EQ(Engine::ParseJson(folder.Read("content/scenes/Office.json"), "saved")["objects"][0]["components"][0]["count"],
              3);
    EXPECT_EQ(Engine::ParseJson(folder.Read("shared/data/Survey.json"), "saved"),
              Engine::ParseJson(R"({"type": "Survey", "rooms": 3, "note": "Filled by the desk."})", "expected"));
    // The survey is saved where it was found, and no copy may appear beside the scene.
    EXPECT_FALSE(std::filesystem::exists(folder / "content/data/Survey.json"));
}

TEST_F(AuthorTest, CheckFollowsReferencesIntoOtherContent) {
    folder.Write("content/data/Local.json", R"({"type": "Survey"})");
    folder.Write("content/catalog.json", R"({"entries": [{"address": "shared", "asset": "data/Shared"}]})");
    folder.Write("application/data/Shared.json", R"({"type": "Survey"})");

    // Fails first without the other folder, which shows that the reference is really followed and
    // that --using is what cures it.
    EXPECT_EQ(Author({"check", Content()}).status, 1);
    const Outcome checked = Author({"check", Content(), "--using", (folder / "application").string()});
    EXPECT_EQ(checked.status, 0) << checked.errors;
}

TEST_F(AuthorTest, TypesShowsFieldsAndOperations) {
    const Outcome listed = Author({"types"});
    EXPECT_EQ(listed.status, 0);
    const std::size_t survey = listed.out.find("Survey  (");
    ASSERT_NE(survey, std::string::npos) << listed.out;
    // Cuts out the text from the Survey heading to the end of the line with "Measure", so that
    // another type's fields cannot satisfy the expectations. An operation listed after Measure
    // would fall outside the cut.
    const std::string entry =
        listed.out.substr(survey, listed.out.find("\n", listed.out.find("Measure", survey)) - survey);
    EXPECT_THAT(entry, AllOf(HasSubstr(": DataAsset"), HasSubstr("rooms: int"), HasSubstr("area: float"),
                             HasSubstr("AddRooms(int)"), HasSubstr("Count()")));
    EXPECT_THAT(listed.out, HasSubstr("TextAsset"));
}

TEST_F(AuthorTest, PackWritesAPackOfTheFolder) {
    folder.Write("content/data/Main.json", R"({"type": "Survey"})");
    const Outcome packed = Author({"pack", Content(), (folder / "out/main.pack").string()});
    EXPECT_EQ(packed.status, 0) << packed.errors;
    EXPECT_THAT(Engine::OpenPack(folder / "out/main.pack")->List(""), ElementsAre("data/Main.json"));
    EXPECT_EQ(Author({"check", (folder / "out/main.pack").string()}).status, 0) << "A pack is checked like a folder.";
    EXPECT_EQ(Author({"pack", (folder / "missing").string(), (folder / "x.pack").string()}).status, 1);
}

TEST_F(AuthorTest, ApplyCallsAnOperationWaitsForItAndSaves) {
    folder.Write("content/data/Survey.json", R"({"type": "Survey", "note": "Made by hand."})");
    // One file holds two surveys, and the part after # in the command picks one. "North" must
    // still be an empty object after "South" is saved.
    folder.Write("content/data/many.json", R"({"type": "Survey", "assets": {"North": {}, "South": {"rooms": 1}}})");

    EXPECT_EQ(Author({"apply", Content(), "data/Survey", "Count"}).status, 0);
    EXPECT_EQ(Engine::ParseJson(folder.Read("content/data/Survey.json"), "saved"),
              Engine::ParseJson(R"({"type": "Survey", "rooms": 3, "note": "Made by hand."})", "expected"));

    const Outcome measured = Author({"apply", Content(), "data/Survey", "Measure"});
    EXPECT_EQ(measured.status, 0) << measured.errors;
    EXPECT_THAT(folder.Read("content/data/Survey.json"), HasSubstr("120.5")) << "It waited for the routine.";

    EXPECT_EQ(Author({"apply", Content(), "data/many#South", "AddRooms", "--with", "4"}).status, 0);
    EXPECT_EQ(Engine::ParseJson(folder.Read("content/data/many.json"), "saved"),
              Engine::ParseJson(R"({"type": "Survey", "assets": {"North": {}, "South": {"rooms": 5}}})", "expected"));
}

TEST_F(AuthorTest, ApplySavesNothingWhenItFails) {
    // Compared as text below, not as parsed JSON, so even a rewrite with equal values but other
    // spacing would be noticed.
    const std::string original = R"({"type": "Survey", "rooms": 2})";
    folder.Write("content/data/Survey.json", original);

    // Each entry pairs a command with a text its error must contain. For "Cuont" that is the
    // correct spelling, which the mistyped word does not contain, so echoing the input is not
    // enough. The last one allows 1 second for a routine that waits 2.
    const std::pair<std::vector<std::string>, std::string> failures[] = {
        {{"apply", Content(), "data/Survey", "Cuont"}, "Count"},
        {{"apply", Content(), "data/Survey", "AddRooms", "--with", "\"many\""}, "AddRooms"},
        {{"apply", Content(), "data/Nothing", "Count"}, "data/Nothing"},
        {{"apply", Content(), "data/Survey", "Measure", "--timeout", "1"}, "1 seconds"},
    };
    for (const auto& [arguments, part] : failures) {
        const Outcome failed = Author(arguments);
        EXPECT_EQ(failed.status, 1) << arguments[3];
        EXPECT_THAT(failed.errors, HasSubstr(part)) << arguments[3];
        EXPECT_EQ(folder.Read("content/data/Survey.json"), original) << arguments[3];
    }
    // Asks only for a failure and leaves the exact status open, unlike the cases above, which must
    // give 1.
    EXPECT_NE(Author({"apply", Content()}).status, 0) << "Arguments are missing.";
}

}  // namespace
