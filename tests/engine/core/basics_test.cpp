#include <gtest/gtest.h>

#include <thread>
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
    std::unordered_map<Handle<Door>, int> notes{{handle, 7}};
    EXPECT_NE(door->Serial(), Door().Serial());

    door.reset();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(general);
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
    for (auto& thread : threads) thread.join();
    {
        Log::Capture inner;
        Log::Error("one error");
        Log::Info("{} braces stay as they are", "{}");
        EXPECT_EQ(inner.Lines().size(), 2u);
    }
    Log::Info("after");
    EXPECT_EQ(outer.Take(Log::Level::Warning).size(), 400u);
    EXPECT_TRUE(outer.Contains("{} braces"));
    EXPECT_EQ(outer.Take(Log::Level::Error), std::vector<std::string>{"one error"});
    EXPECT_EQ(outer.Lines().size(), 2u);
}

TEST(Failures, AreLoggedWithTheirPlaceExceptCancellations) {
    Log::Capture log(Log::Capture::Printing::Stops);
    try {
        throw Error("Cannot open {}: {}.", "plan.json", "no such file");
    } catch (...) {
        LogFailure("Loading the plan");
    }
    LogFailure("Waiting", std::make_exception_ptr(Cancelled()));
    LogFailure("Other", std::make_exception_ptr(42));
    EXPECT_EQ(log.Take(Log::Level::Error),
              (std::vector<std::string>{"Loading the plan: Cannot open plan.json: no such file.",
                                        "Other: An unknown failure."}));
}

TEST(Files, AreWrittenWholeOrNotAtAll) {
    Testing::TempFolder folder;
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
    EXPECT_THROW(ReadFile(folder.Path()), Error);
}

TEST(Files, AnOutsidePathStaysInsideOnlyWithoutRootsOrParents) {
    for (const auto good : {"a"sv, "a/b.json"sv, "a..b/c"sv, "./a"sv, "a/.../b"sv})
        EXPECT_TRUE(StaysInside(good)) << good;
    for (const auto bad : {""sv, ".."sv, "a/../../b"sv, "a\\..\\b"sv, "/etc/passwd"sv, "\\share"sv, "C:/x"sv, "a\0b"sv})
        EXPECT_FALSE(StaysInside(bad)) << bad;
}

}  // namespace
}  // namespace Engine
