/*
 * Pins down basics that other engine code builds on: handles to destroyed objects, log captures
 * across threads, the logging of caught failures, atomic file writes and the check of outside
 * paths. The tests share no variables, so they can run in any order. The file tests take a write
 * through its outcomes, from success through refusal to a killed process, and read the target back
 * to show that it holds one complete text.
 */
#include <gtest/gtest.h>

#include <thread>
#include <tuple>
#include <unordered_map>

#include "engine/core/error.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "support/paths.h"

namespace Engine {
namespace {

using namespace std::string_view_literals;

struct Door : Object {};

TEST(Handles, TestFalseAfterDestructionAndStayUsableAsKeys) {
    auto door = std::make_unique<Door>();
    Handle<Door> handle = door.get();
    Handle<Object> general = handle;
    // The key goes in while the door lives and is looked up after its death, so neither hash nor
    // equality may depend on the object still being there.
    std::unordered_map<Handle<Door>, int> notes{{handle, 7}};
    EXPECT_NE(door->Serial(), Door().Serial());

    door.reset();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(general);
    // Tells a handle whose object has died from one that never had an object; both test false.
    EXPECT_TRUE(handle.WasSet());
    EXPECT_EQ(handle, general);
    EXPECT_EQ(notes.at(handle), 7);
    try {
        handle->IsAlive();
        FAIL() << "going through an empty handle must throw";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("Door"), std::string::npos) << error.what();
    }
}

TEST(Log, CapturesLinesOfEveryThreadByLevel) {
    Log::Capture outer(Log::Capture::Printing::Stops);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i) Log::Warning("thread {} line {}", t, i);
        });
    }
    // The joins come before the count, or some of the 400 lines could still be on their way.
    for (auto& thread : threads) thread.join();
    {
        // Captures nest: the inner one sees just the two lines logged while it lives, and the
        // outer one receives them too.
        Log::Capture inner;
        Log::Error("one error");
        // Braces inside an argument are plain text and are not formatted a second time.
        Log::Info("{} braces stay as they are", "{}");
        EXPECT_EQ(inner.Lines().size(), 2u);
    }
    Log::Info("after");
    EXPECT_EQ(outer.Take(Log::Level::Warning).size(), 400u);
    EXPECT_TRUE(outer.Contains("{} braces"));
    EXPECT_EQ(outer.Take(Log::Level::Error), std::vector<std::string>{"one error"});
    // Take removes what it returns. Of 400 warnings, one error and two infos, just the infos are
    // left.
    EXPECT_EQ(outer.Lines().size(), 2u);
}

TEST(Failures, AreLoggedWithTheirPlaceExceptCancellations) {
    Log::Capture log(Log::Capture::Printing::Stops);
    try {
        throw Error("Cannot open {}: {}.", "plan.json", "no such file");
    } catch (...) {
        // Given no exception, it takes the one being handled, so this form belongs inside a catch
        // block.
        LogFailure("Loading the plan");
    }
    LogFailure("Waiting", std::make_exception_ptr(Cancelled()));
    // An int carries no message, so the line falls back to a fixed text.
    LogFailure("Other", std::make_exception_ptr(42));
    EXPECT_EQ(log.Take(Log::Level::Error),
              (std::vector<std::string>{"Loading the plan: Cannot open plan.json: no such file.",
                                        "Other: An unknown failure."}));
}

TEST(Files, AreWrittenWholeOrNotAtAll) {
    Testing::TempFolder folder;
    // Neither of the two folders exists yet, so the first write has to create them.
    const auto file = folder / "notes/today/plan.txt";
    WriteFileAtomically(file, "first");
    WriteFileAtomically(file, "second");
    EXPECT_EQ(ReadFile(file), "second");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1) << "a part file was left";

    // A file where a folder should be makes both fail with a message naming the file.
    folder.Write("blocked", "x");
    EXPECT_THROW(WriteFileAtomically(folder / "blocked/plan.txt", "lost"), Error);
    try {
        ReadFile(folder / "missing.txt");
        FAIL();
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("missing.txt"), std::string::npos);
    }
    // A folder is an error as well, not an empty text.
    EXPECT_THROW(ReadFile(folder.Path()), Error);
}

TEST(Files, AFullOrReadOnlyDiskIsSaidSoAndTheEarlierFileStays) {
    using Kind = Testing::RefusingFolder::Kind;
    for (const auto& [kind, trouble, says] : {std::tuple{Kind::Full, WriteTrouble::DiskFull, "The disk is full"},
                                              std::tuple{Kind::ReadOnly, WriteTrouble::NotWritable, "cannot be written"}}) {
        // The earlier file has to be in place before the folder starts to refuse, since a
        // read-only one would not take it.
        const Testing::RefusingFolder refusing(
            kind, [](const std::filesystem::path& root) { WriteFileAtomically(root / "plan.xml", "earlier"); });
        // GTEST_SKIP returns from the whole test, so the second kind is not tried if the first
        // cannot be made.
        if (!refusing.Available()) GTEST_SKIP() << "no small or read-only file system can be made here";
        try {
            WriteFileAtomically(refusing / "plan.xml", std::string(256 * 1024, 'p'));
            FAIL() << "the write went through";
        } catch (const WriteError& refused) {
            EXPECT_EQ(refused.Trouble(), trouble);
            EXPECT_NE(std::string(refused.what()).find(says), std::string::npos) << refused.what();
        }
        EXPECT_EQ(ReadFile(refusing / "plan.xml"), "earlier");
        EXPECT_EQ(RemoveUnfinishedWrites(refusing.Path()), 0) << "a part file was left";
    }
}

TEST(Files, AWriteKilledHalfwayLeavesTheEarlierFileWholeAndItsLeftoverGoesAtTheNextStart) {
    Testing::TempFolder folder;
    // Different letters and lengths, 1 MiB and 4 MiB, so a cut-off or mixed file equals neither
    // text.
    const std::string earlier(1 << 20, 'e');
    const std::string later(4 << 20, 'l');
    WriteFileAtomically(folder / "plan.xml", earlier);
    // Two decoys with ".part-" in their names; the clean-up below may neither count nor remove
    // them.
    folder.Write("notes.part-of-the-name.txt", "not ours");
    folder.Write("sub/settings.json.part-1-2", "another process's, still running: the first one never ends");

    const auto leftover = Testing::KillWhileWriting([&] { WriteFileAtomically(folder / "plan.xml", later); },
                                                    folder.Path());
    const std::string kept = ReadFile(folder / "plan.xml");
    // The kill may fall before or after the new file takes the old one's place, so both texts are
    // right.
    EXPECT_TRUE(kept == earlier || kept == later) << "the plan is torn: " << kept.size() << " bytes";

    EXPECT_EQ(RemoveUnfinishedWrites(folder.Path()), 1);
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_EQ(ReadFile(folder / "plan.xml"), kept);
    EXPECT_TRUE(std::filesystem::exists(folder / "notes.part-of-the-name.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder / "sub/settings.json.part-1-2"));
}

TEST(Files, AnOutsidePathStaysInsideOnlyWithoutRootsOrParents) {
    // Dots matter only when a whole path component is "..", so "a..b" and "..." pass.
    for (const auto good : {"a"sv, "a/b.json"sv, "a..b/c"sv, "./a"sv, "a/.../b"sv})
        EXPECT_TRUE(StaysInside(good)) << good;
    // Backslashes count as separators and a drive letter as a root. The sv suffix keeps the text
    // behind the embedded zero; a plain C string would end there and read as the harmless "a".
    for (const auto bad : {""sv, ".."sv, "a/../../b"sv, "a\\..\\b"sv, "/etc/passwd"sv, "\\share"sv, "C:/x"sv, "a\0b"sv})
        EXPECT_FALSE(StaysInside(bad)) << bad;
}

}  // namespace
}  // namespace Engine
