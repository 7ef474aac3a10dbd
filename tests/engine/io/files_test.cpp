#include <gtest/gtest.h>

#include "engine/io/child_process.h"
#include "engine/io/folders.h"

namespace Engine {
namespace {

using namespace std::string_view_literals;

TEST(Folders, AnOutsideNameCannotLeaveItsFolder) {
    EXPECT_EQ(JoinInside("/data", "plans/a..b é.xml"), "/data/plans/a..b é.xml");
    for (const std::string_view bad :
         {""sv, "."sv, "./"sv, ".."sv, "a/../../b"sv, "a\\..\\b"sv, "/etc/passwd"sv, "a\0b"sv}) {
        EXPECT_FALSE(JoinInside("/data", bad)) << bad;
    }
}

TEST(ChildProcesses, TakeArgumentsLiterallyAndPipeBothWays) {
    EXPECT_EQ(ChildProcess({"printf", "%s", "a b; $HOME"}, {.output = true}).ReadToEnd(), "a b; $HOME");

    ChildProcess cat({"cat"}, {.input = true, .output = true});
    cat.Write("one\ntwo");
    EXPECT_EQ(cat.ReadLine(), "one");
    EXPECT_FALSE(cat.ExitStatus());
    EXPECT_EQ(cat.Wait(), 0);
    EXPECT_EQ(cat.ReadLine(), "two");
    EXPECT_FALSE(cat.ReadLine());
}

TEST(ChildProcesses, FailuresAreExceptionsAndNotSignals) {
    EXPECT_THROW(ChildProcess({"no-such-program-anywhere"}), std::system_error);
    ChildProcess deaf({"false"}, {.input = true});
    EXPECT_THROW(deaf.Write(std::string(10'000'000, 'x')), std::system_error);
    EXPECT_EQ(deaf.Wait(), 1);
}

}  // namespace
}  // namespace Engine
