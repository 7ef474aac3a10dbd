#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/error.h"
#include "engine/core/runtime.h"
#include "engine/io/device.h"
#include "support/paths.h"

namespace Engine {
namespace {

using testing::ElementsAre;

/// A stand-in for a desktop program: it writes its arguments, one a line, to "<program>.args", prints `answer` and
/// ends with `status`.
std::filesystem::path FakeProgram(const Testing::TempFolder& folder, std::string_view name,
                                  std::string_view answer = "", int status = 0) {
    const auto program =
        folder.Write(std::string(name), fmt::format("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.new\"\n"
                                                    "mv \"$0.new\" \"$0.args\"\nprintf '{}'\nexit {}\n",
                                                    answer, status));
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
}

std::vector<std::string> ArgumentsOf(const std::filesystem::path& program) {
    auto file = program;
    file += ".args";
    // The opener returns before the program has run; wait for it to have written.
    for (int attempt = 0; attempt < 1000 && !std::filesystem::exists(file); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(Device, OpensAnAddressAsOneArgumentAndNeverThroughAShell) {
    const Testing::TempFolder folder;
    const auto program = FakeProgram(folder, "opener");
    DesktopUrlOpener opener(program.string());
    const std::string url = "https://example.com/plan 1.pdf?a=1&b=$(touch pwned);`id`";
    opener.Open(url);
    EXPECT_THAT(ArgumentsOf(program), ElementsAre(url));
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));

    for (const std::string_view bad : {"--help", "no scheme", "https://example.com/\nsecond", ""}) {
        EXPECT_THROW(opener.Open(bad), Error) << bad;
    }
    EXPECT_THROW(DesktopUrlOpener("no-such-opener-anywhere").Open("https://example.com"), Error);

    Device device;
    auto recorded = std::make_shared<DesktopUrlOpener>(FakeProgram(folder, "batch").string());
    device.SetUrlOpener(recorded);
    device.SetBatchMode(true);
    device.OpenUrl("mailto:anne@example.com");
    device.SetBatchMode(false);
    device.OpenUrl("mailto:bruno@example.com");
    EXPECT_THAT(ArgumentsOf(folder / "batch"), ElementsAre("mailto:bruno@example.com"));
}

TEST(Device, TheSaveDialogGetsItsQuestionAsArgumentsAndTellsCancelFromFailure) {
    const Testing::TempFolder folder;
    const SaveQuestion question{.title = "Exporter les notes",
                                .suggestedName = "Visite \"B\" $HOME.pdf",
                                .kinds = {{"PDF documents", "*.pdf"}}};

    const auto chosen = FakeProgram(folder, "chooses", "/home/anne/Visite B.pdf\\n");
    EXPECT_EQ(ZenitySaveDialog(chosen.string()).Ask(question), std::filesystem::path("/home/anne/Visite B.pdf"));
    EXPECT_THAT(ArgumentsOf(chosen),
                ElementsAre("--file-selection", "--save", "--confirm-overwrite", "--title=Exporter les notes",
                            "--filename=Visite \"B\" $HOME.pdf", "--file-filter=PDF documents | *.pdf"));

    EXPECT_EQ(ZenitySaveDialog(FakeProgram(folder, "cancels", "", 1).string()).Ask(question), std::nullopt);
    EXPECT_THROW(ZenitySaveDialog(FakeProgram(folder, "breaks", "", 255).string()).Ask(question), Error);
    EXPECT_THROW(ZenitySaveDialog("no-such-dialog-anywhere").Ask(question), Error);

    Runtime runtime;
    Device device;
    device.SetSaveDialog(std::make_shared<ZenitySaveDialog>(chosen.string()));
    const auto asked = device.AskWhereToSave(question);
    EXPECT_FALSE(asked.IsDone()) << "the dialog is shown from a worker";
    for (int frame = 0; frame < 100'000 && !asked.IsDone(); ++frame) {
        runtime.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(asked.Result(), std::filesystem::path("/home/anne/Visite B.pdf"));
    device.SetBatchMode(true);
    EXPECT_EQ(device.AskWhereToSave(question).Result(), std::nullopt);
}

TEST(Device, TestsCanPretendAnotherPlatformAndNetwork) {
    Device device;
    EXPECT_EQ(device.Platform(), PlatformKind::Linux);
    EXPECT_FALSE(device.IsMobile());
    device.SetPlatform(PlatformKind::Android);
    EXPECT_TRUE(device.IsMobile());
    EXPECT_EQ(ToString(device.Platform()), "Android");

    EXPECT_TRUE(device.IsNetworkReachable()) << "loopback is up";
    device.PretendReachability(false);
    EXPECT_FALSE(device.IsNetworkReachable());
    device.PretendReachability(std::nullopt);
    EXPECT_TRUE(device.IsNetworkReachable());

    EXPECT_THAT(std::string(device.Version()), testing::MatchesRegex("[0-9]+\\.[0-9]+\\.[0-9]+"));
    EXPECT_THROW(device.Java().FindClass("android.content.Intent"), Error);
}

}  // namespace
}  // namespace Engine
