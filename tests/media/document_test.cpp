/*
 * Follows documents being shown, shared, copied and picked, from the behaviour in a scene, through
 * the plugin that is current, down to a link recorder on the desktop or a recording Java bridge on
 * Android. The engine's folders point into the test's own folder, and the Java calls are compared
 * as text. Plugins sit in a registry where the higher priority wins, so a test puts its double in
 * place by registering it with a larger number. Answers often come some frames after the request,
 * so several tests look once straight after the call and again after running frames.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/io/device.h"
#include "engine/io/folders.h"
#include "media/android/android_bridges.h"
#include "media/documents/document_behaviour.h"
#include "recording_java_bridge.h"
#include "support/engine_test.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using VornPlugins::VornDocumentPlugin;

struct LinkRecorder : MorvanePlugins::IMorvaneWebLinkPlugin {
    void Open(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

/// A plugin that writes down the order of what it is asked.
struct OrderPlugin : VornPlugins::VornDocumentStandalonePlugin {
    // The step is noted during the call, and the empty routine leaves nothing to run later; the
    // result callback is not used.
    Engine::Routine ShareDocument(std::string filePath, std::string, std::string, VornPlugins::BoolResult) override {
        steps->push_back("share " + filePath);
        return {};
    }
    bool SetPopupOver(int x, int y) override {
        steps->push_back(fmt::format("popup {} {}", x, y));
        return true;
    }
    // Belongs to the test, which must set it before the plugin is asked anything, since both
    // methods write through it. The test adds its own "end" to the same list, so one list shows
    // the order of plugin calls and events.
    std::vector<std::string>* steps = nullptr;
};

class DocumentTest : public Testing::EngineTest {
protected:
    DocumentTest() {
        Engine::Folders& folders = Engine::Service<Engine::Folders>();
        // The three folders lie side by side in the test's folder, so one step up from the
        // packaged folder reaches files that the test puts next to it, such as secret.txt.
        folders.packaged = folder / "packaged";
        folders.temporary = folder / "temporary";
        folders.persistent = folder / "persistent";
        links = std::make_shared<LinkRecorder>();
        // The priority of 100 makes this recorder the current opener; a test that needs another
        // one registers it higher still, as the refusing one does with 200.
        MorvanePlugins::MorvaneWebLinkPlugin::Register(links, 100);
    }

    VornDocumentBehaviour& MakeDocument(std::string_view extra = "") {
        // The extra text is pasted straight after the type, so it has to begin with a comma, as in
        // , "popupPosition": "/Anchor". The doubled braces are how fmt writes a single one.
        return Make(fmt::format(R"({{"name": "Docs", "components": [{{"type": "VornDocumentBehaviour"{}}}]}})", extra))
            .Require<VornDocumentBehaviour>();
    }

    /// Makes Android's plugin current, over a recording Java side.
    std::shared_ptr<Testing::RecordingJavaBridge> UseAndroid() {
        auto bridge = std::make_shared<Testing::RecordingJavaBridge>();
        // Answers are looked up by the Java member's full name. They are laid down before the
        // plugin is registered, so that whatever is read while it is being made finds its value.
        bridge->answers["android.os.Build$VERSION.SDK_INT"] = std::int32_t{30};
        bridge->answers["android.content.Intent.FLAG_GRANT_READ_URI_PERMISSION"] = std::int32_t{1};
        bridge->answers["android.content.Intent.ACTION_VIEW"] = std::string("android.intent.action.VIEW");
        bridge->answers["android.content.Intent.ACTION_PICK"] = std::string("android.intent.action.PICK");
        bridge->answers["activity.getApplicationContext"] = bridge->Object("context");
        // The two ways of making a URI answer with differently named objects, so a test can tell
        // from the later calls which way was taken.
        bridge->answers["androidx.core.content.FileProvider.getUriForFile"] = bridge->Object("contentUri");
        bridge->answers["android.net.Uri.fromFile"] = bridge->Object("fileUri");
        bridge->answers["com.morvane.host.RequestDataActivity.RequestFolderName"] = std::string("Requested");
        Engine::Device& device = Engine::Service<Engine::Device>();
        device.SetJavaBridge(bridge);
        device.SetPlatform(Engine::PlatformKind::Android);
        // Has to follow SetPlatform, because it registers the plugin of the platform that the
        // device reports at that moment.
        VornDocumentPlugin::RegisterStandard();
        return bridge;
    }

    std::shared_ptr<LinkRecorder> links;
};

TEST_F(DocumentTest, EachPlatformMakesItsOwnPluginCurrentWhateverTheOrder) {
    EXPECT_TRUE(log.Contains("[AutoRegister => VornDocumentStandalonePlugin[0]]"));
    // The cast gives null when the current plugin is of another class, so this checks the concrete
    // type and not just that some plugin is there.
    EXPECT_NE(dynamic_cast<VornPlugins::VornDocumentStandalonePlugin*>(VornDocumentPlugin::Current().get()), nullptr);
    UseAndroid();
    EXPECT_TRUE(log.Contains("[AutoRegister => VornDocumentAndroidPlugin[10]]"));
    EXPECT_NE(dynamic_cast<VornPlugins::VornDocumentAndroidPlugin*>(VornDocumentPlugin::Current().get()), nullptr);
    // The desktop's again, or a second one of equal priority, does not take it back.
    VornDocumentPlugin::Register(std::make_shared<VornPlugins::VornDocumentStandalonePlugin>(), 0);
    // A newcomer has to beat the current priority, not just match it: 0 loses to 10, and a second
    // 10 leaves the first one in place.
    VornDocumentPlugin::Register(std::make_shared<VornPlugins::VornDocumentIOSPlugin>(), 10);
    EXPECT_NE(dynamic_cast<VornPlugins::VornDocumentAndroidPlugin*>(VornDocumentPlugin::Current().get()), nullptr);
}

TEST(DocumentPlugins, WhatAPlatformLacksThrowsAtTheCall) {
    // This test has no fixture, so it brings up a runtime of its own and calls the plugins
    // directly, without going through the registry.
    Engine::Runtime runtime;
    VornPlugins::VornDocumentIOSPlugin phone;
    // The returned routine is thrown away without being run, so the exception has to leave the
    // call itself. A body that started only when the routine is run would throw too late for this
    // check.
    EXPECT_THROW((void)phone.ShowDocument("a.pdf", "", "", nullptr), VornPlugins::NotImplementedError);
    EXPECT_THROW((void)phone.ShareDocument("a.pdf", "", "", nullptr), VornPlugins::NotImplementedError);
    EXPECT_THROW(phone.SetPopupOver(1, 2), VornPlugins::NotImplementedError);
    VornPlugins::VornDocumentStandalonePlugin desktop;
    EXPECT_THROW((void)desktop.RequestDocument("*/*", nullptr), VornPlugins::NotImplementedError);
}

TEST_F(DocumentTest, TheDesktopOpensTheFileLinkAndAnswersAFrameLater) {
    VornDocumentBehaviour& docs = MakeDocument();
    struct Case {
        Engine::PlatformKind platform;
        std::string path;
        std::string link;
    };
    for (const Case& c : {Case{Engine::PlatformKind::Linux, "/tmp/a b.pdf", "file:///tmp/a b.pdf"},
                          Case{Engine::PlatformKind::Linux, "https://x.org/a.pdf", "https://x.org/a.pdf"},
                          Case{Engine::PlatformKind::MacOs, "/tmp/a b.pdf", "file:///tmp/a%20b.pdf"}}) {
        Engine::Service<Engine::Device>().SetPlatform(c.platform);
        links->opened.clear();
        std::optional<bool> answer;
        docs.ShowDocument(c.path, [&](bool result) { answer = result; });
        EXPECT_THAT(links->opened, ElementsAre(c.link));
        // The link is already open at this point, but the answer is held back until the next
        // frame, so a caller must not expect it when ShowDocument returns.
        EXPECT_EQ(answer, std::nullopt);
        RunFrames();
        EXPECT_EQ(answer, true);
    }
    // What a failed copy passes on opens nothing and says so.
    links->opened.clear();
    std::optional<bool> answer;
    docs.ShowDocument("", [&](bool result) { answer = result; });
    RunFrames();
    EXPECT_THAT(links->opened, IsEmpty());
    EXPECT_EQ(answer, false);
    EXPECT_EQ(TakeErrors().size(), 1U);
}

TEST_F(DocumentTest, WhenTheSystemCannotOpenTheFileTheAnswerStillComes) {
    struct Refusing : MorvanePlugins::IMorvaneWebLinkPlugin {
        // Throws from inside the opener, to show that the exception stops at the plugin or the
        // behaviour: the caller gets false and a logged error instead.
        void Open(const std::string&) override { throw Engine::Error("No program opens PDF files here."); }
    };
    MorvanePlugins::MorvaneWebLinkPlugin::Register(std::make_shared<Refusing>(), 200);
    VornDocumentBehaviour& docs = MakeDocument();
    std::optional<bool> answer;
    docs.ShowDocument("/tmp/a.pdf", [&](bool result) { answer = result; });
    int ends = 0;
    const Engine::Subscription counting = docs.endShareAction.Subscribe([&] { ++ends; });
    docs.ShareDocument("/tmp/a.pdf");
    // No frame has run yet, so the end is raised within ShareDocument itself, even though the
    // opener threw.
    EXPECT_EQ(ends, 1) << "after the share was tried";
    RunFrames();
    EXPECT_EQ(answer, false);
    // The same message is there twice, once for the show and once for the share.
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("No program opens PDF files here."),
                                          testing::HasSubstr("No program opens PDF files here.")));
}

TEST_F(DocumentTest, AShareAimsThePopupFirstAndRaisesItsEndOnce) {
    std::vector<std::string> steps;
    auto plugin = std::make_shared<OrderPlugin>();
    plugin->steps = &steps;
    // 50 is above the desktop plugin's 0, so the behaviours made below ask this plugin.
    VornDocumentPlugin::Register(plugin, 50);
    VornDocumentBehaviour& plain = MakeDocument();
    const Engine::Subscription plainEnd = plain.endShareAction.Subscribe([&] { steps.push_back("end"); });
    // The path names no real file: the behaviour hands it on unchecked and leaves that question to
    // the plugin. Without a popupPosition there is no popup step either.
    plain.ShareDocument("/missing.pdf");
    EXPECT_THAT(steps, ElementsAre("share /missing.pdf", "end"));

    steps.clear();
    // The x of 100.5 lies exactly between two whole numbers and reaches the plugin as 100, the
    // even one.
    Make(R"({"name": "Anchor", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "position": [100.5, 40]}})");
    VornDocumentBehaviour& anchored = MakeDocument(R"(, "popupPosition": "/Anchor")");
    const Engine::Subscription anchoredEnd = anchored.endShareAction.Subscribe([&] { steps.push_back("end"); });
    anchored.ShareDocument("/b.pdf");
    // Without a screen the height counts as 0, so y is the point's height negated.
    EXPECT_THAT(steps, ElementsAre("popup 100 -40", "share /b.pdf", "end"));
    // The point's height is turned over against the screen's: 100 - 10.5 = 89.5, which goes to 90,
    // while 2.5 goes to 2. Ordinary rounding up of halves would give 3 for x.
    EXPECT_EQ(VornDocumentBehaviour::PopupAnchor({2.5f, 10.5f}, 100), Engine::IVec2(2, 90));  // halves to even
}

TEST_F(DocumentTest, PackagedFilesAreCopiedWholeAndPathsThatLeaveAreRefused) {
    folder.Write("packaged/Docs/Brochure.pdf", "%PDF short");
    // The old copy is longer than the new file on purpose: if the copy wrote over it without
    // emptying it first, the old tail would follow "%PDF short".
    folder.Write("temporary/Docs/Brochure.pdf", "an older and much longer copy of the brochure");
    folder.Write("secret.txt", "not to be read");
    VornDocumentBehaviour& docs = MakeDocument();
    std::map<std::string, std::optional<std::string>> results;
    // One good path, one file that is not there, and three ways out of the packaged folder:
    // straight up, up through a subfolder (Docs/.. cancels out and the second .. leaves), and an
    // absolute path.
    for (const std::string& path : std::vector<std::string>{"Docs/Brochure.pdf", "Docs/Missing.pdf", "../secret.txt",
                                                            "Docs/../../secret.txt", (folder / "secret.txt").string()}) {
        // The path is captured by value because the callback may run after the loop, when the list
        // of paths is gone. Keying the results by path makes the order of the answers irrelevant.
        docs.CopyFromPackagedDataToTemporaryCache(path, [&results, path](std::string result) { results[path] = result; });
    }
    ASSERT_TRUE(RunUntil([&] { return results.size() == 5; }));
    EXPECT_EQ(results["Docs/Brochure.pdf"], (folder / "temporary/Docs/Brochure.pdf").string());
    EXPECT_EQ(folder.Read("temporary/Docs/Brochure.pdf"), "%PDF short");
    EXPECT_EQ(results["Docs/Missing.pdf"], "");
    EXPECT_EQ(results["../secret.txt"], "");
    EXPECT_EQ(results["Docs/../../secret.txt"], "");
    EXPECT_EQ(results[(folder / "secret.txt").string()], "");
    // Four of the five answers are empty but only three errors are expected, which matches the
    // three paths that lead out of the folder.
    EXPECT_EQ(TakeErrors().size(), 3U);
    EXPECT_FALSE(std::filesystem::exists(folder / "temporary/secret.txt"));

    // Showing a packaged file hands its copy to the opener.
    docs.ShowDocumentFromPackagedData("Docs/Brochure.pdf");
    ASSERT_TRUE(RunUntil([&] { return !links->opened.empty(); }));
    EXPECT_THAT(links->opened, ElementsAre("file://" + (folder / "temporary/Docs/Brochure.pdf").string()));
}

TEST_F(DocumentTest, AWriteThatFailsIsLoggedAndAnswersNothing) {
    folder.Write("packaged/Docs/Plan.pdf", "%PDF");
    // A plain file takes the name that the copy needs for its folder, so Docs cannot be created
    // and the write fails.
    folder.Write("temporary/Docs", "a file where the folder should be");
    VornDocumentBehaviour& docs = MakeDocument();
    bool answered = false;
    docs.CopyFromPackagedDataToTemporaryCache("Docs/Plan.pdf", [&](std::string) { answered = true; });
    ASSERT_TRUE(RunUntil([&] { return log.Contains("[DocPlugin error]"); }));
    // Three more frames give a late callback the chance to show itself before the test concludes
    // that none comes.
    RunFrames(3);
    // A failed write differs from a source that is not there: the latter answers with an empty
    // path, the former calls nobody back. Code that waits for the copy cannot count on an answer.
    EXPECT_FALSE(answered);
    EXPECT_EQ(TakeErrors().size(), 1U);
}

TEST_F(DocumentTest, AndroidShowsThroughAViewRequestMadeCallByCall) {
    struct Case {
        int sdk;
        std::vector<std::string> uriCalls;
        std::string uri;
    };
    const std::string file = folder.Write("temporary/a.pdf", "%PDF").string();
    auto bridge = UseAndroid();
    VornDocumentBehaviour& docs = MakeDocument();
    // The two cases sit on either side of the change at SDK 24: up to 23 the URI is made from the
    // file directly, and from 24 on it comes from the FileProvider, which needs the application
    // context first.
    for (const Case& c :
         {Case{23, {"android.net.Uri.fromFile(File)"}, "fileUri"},
          Case{24,
               {"activity.getApplicationContext()",
                "androidx.core.content.FileProvider.getUriForFile(context, \"com.morvane.app\", File)"},
               "contentUri"}}) {
        AndroidShareBridge::Instance().apiLevel = c.sdk;  // read once, when the bridge is made
        // Drops the calls made while setting up and in the previous pass, since the whole list is
        // compared below.
        bridge->calls.clear();
        std::optional<bool> answer;
        docs.ShowDocument(file, "", [&](bool result) { answer = result; });
        // Reading a Java constant counts as a call of its own, so the constants stand in the list
        // between the method calls that use them. New objects are written by the last part of
        // their class name.
        std::vector<std::string> expected = {"new android.content.Intent()",
                                             "android.content.Intent.FLAG_GRANT_READ_URI_PERMISSION",
                                             "Intent.addFlags(1)",
                                             "android.content.Intent.ACTION_VIEW",
                                             "Intent.setAction(\"android.intent.action.VIEW\")",
                                             fmt::format("new java.io.File(\"{}\")", file)};
        expected.insert(expected.end(), c.uriCalls.begin(), c.uriCalls.end());
        expected.push_back("Intent.setType(\"*/*\")");
        expected.push_back(fmt::format("Intent.setData({})", c.uri));
        expected.push_back("activity.startActivity(Intent)");
        // Compares the complete list in order, so an extra, absent or moved call fails the test.
        EXPECT_EQ(bridge->calls, expected) << "SDK " << c.sdk;
        RunFrames();
        EXPECT_EQ(answer, true);

        bridge->calls.clear();
        // The answer still holds true from the first half, so finding false afterwards proves that
        // the callback ran again. An empty path is turned down before any Java call is made.
        docs.ShowDocument("", "", [&](bool result) { answer = result; });
        RunFrames();
        EXPECT_THAT(bridge->calls, IsEmpty());
        EXPECT_EQ(answer, false);
        EXPECT_EQ(TakeErrors().size(), 1U);
    }
}

TEST_F(DocumentTest, AndroidSharesExistingFilesAndSaysNoForMissingOnes) {
    auto bridge = UseAndroid();
    const std::string file = folder.Write("temporary/a.pdf", "%PDF").string();
    VornDocumentBehaviour& docs = MakeDocument(R"(, "shareTitle": "Partager la brochure")");
    int ends = 0;
    const Engine::Subscription counting = docs.endShareAction.Subscribe([&] { ++ends; });
    docs.ShareDocument(file, "application/pdf");
    // The file and its MIME type travel in two separate lists, and the shareTitle from the scene
    // fills the last place. The empty strings are values that were not set.
    EXPECT_EQ(bridge->calls.back(), fmt::format("com.morvane.share.ShareSheet.Share(activity, \"\", \"\", [\"{}\"], "
                                                "[\"application/pdf\"], \"\", \"\", \"Partager la brochure\")",
                                                file));
    EXPECT_EQ(ends, 1);

    // A file that is not there: the bridge's messages, no sheet, the end raised, and the answer false.
    bridge->calls.clear();
    std::optional<bool> answer;
    auto& plugin = *VornDocumentPlugin::Current();
    // The plugin is asked directly here to get at its answer; the call through the behaviour on
    // the next line passes no callback.
    docs.StartRoutine(plugin.ShareDocument("/nowhere.pdf", "t", "", [&](bool result) { answer = result; }));
    docs.ShareDocument("/nowhere.pdf");
    RunFrames();
    EXPECT_EQ(answer, false);
    // It was 1 before, so only the share through the behaviour raised the end; the direct plugin
    // call does not.
    EXPECT_EQ(ends, 2);
    EXPECT_THAT(bridge->calls, IsEmpty());
    EXPECT_THAT(TakeErrors(), ElementsAre("Cannot share missing or unreadable file: /nowhere.pdf",
                                          "Cannot share missing or unreadable file: /nowhere.pdf"));
    EXPECT_THAT(TakeWarnings(), ElementsAre("Nothing to share", "Nothing to share"));
}

TEST_F(DocumentTest, AndroidPickingEmptiesTheRequestFolderAndListsItThreeFramesLater) {
    auto bridge = UseAndroid();
    // Left by an earlier pick; if it survived, it would be listed together with the file chosen
    // now.
    folder.Write("persistent/Requested/old.pdf", "from an earlier pick");
    VornDocumentBehaviour& docs = MakeDocument();
    std::optional<std::vector<std::string>> picked;
    docs.RequestDocument("application/pdf", [&](std::vector<std::string> paths) { picked = paths; });
    // The folder is removed during the request, before any frame runs, so it is gone before a new
    // pick can arrive.
    EXPECT_FALSE(std::filesystem::exists(folder / "persistent/Requested"));
    EXPECT_EQ(bridge->calls.back(),
              "com.morvane.host.RequestDataActivity.RequestSharedFile(\"android.intent.action.PICK\", "
              "\"application/pdf\")");
    // Plays the part of the picker, which puts the chosen file into the request folder while the
    // routine is waiting.
    folder.Write("persistent/Requested/chosen.pdf", "the user's pick");
    // After two frames there is no answer yet; the third one lists the folder and calls back.
    RunFrames(2);
    EXPECT_EQ(picked, std::nullopt);
    RunFrames();
    ASSERT_TRUE(picked);
    EXPECT_THAT(*picked, ElementsAre((folder / "persistent/Requested/chosen.pdf").string()));

    // Without a callback the folder is still emptied and the picker opened.
    bridge->calls.clear();
    docs.RequestDocument("*/*", nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder / "persistent/Requested"));
    // Three calls fit the folder's name, the ACTION_PICK constant and the request itself.
    EXPECT_EQ(bridge->calls.size(), 3U);

    // A folder name that is not one of its own deletes nothing.
    for (const std::string name : {"", "..", "/"}) {
        // Changing the answer halfway works because the folder's name is read again for each
        // request.
        bridge->answers["com.morvane.host.RequestDataActivity.RequestFolderName"] = name;
        docs.RequestDocument("*/*", nullptr);
        EXPECT_TRUE(std::filesystem::exists(folder / "persistent"));
        EXPECT_EQ(TakeErrors().size(), 1U) << name;
    }
}

TEST_F(DocumentTest, TheShareBridgeKeepsWhatWasSetAndReadsTargetAnswers) {
    auto bridge = UseAndroid();
    AndroidShareBridge& share = AndroidShareBridge::Instance();
    share.SetTarget("com.mail", "Compose");
    // An empty package makes the whole call count for nothing: the class stays "Compose" instead
    // of becoming "Other". The next call gives a package alone and leaves the class as it was.
    share.SetTarget("", "Other");
    share.SetTarget("com.chat");
    EXPECT_EQ(share.targetPackage, "com.chat");
    EXPECT_EQ(share.targetClass, "Compose");
    share.Reset().AddFile("");
    EXPECT_THAT(TakeErrors(), ElementsAre("Cannot share missing or unreadable file: "));
    // A subject is enough to open the sheet, even with no files. The call shows neither com.chat
    // nor Compose, so Reset has cleared the target as well.
    share.SetSubject("Résidence").Share();
    EXPECT_EQ(bridge->calls.back(),
              "com.morvane.share.ShareSheet.Share(activity, \"\", \"\", [], [], \"Résidence\", \"\", \"\")");

    struct Case {
        std::string answer;
        bool found;
        std::optional<std::string> package, className;
    };
    // The answer is split at ">", and both sides need some text: "a>b" gives a and b, while ">b",
    // "a>", an empty answer and "ab" all count as not found.
    for (const Case& c : {Case{"a>b", true, "a", "b"}, Case{">b", false, {}, {}}, Case{"a>", false, {}, {}},
                          Case{"", false, {}, {}}, Case{"ab", false, {}, {}}}) {
        bridge->answers["com.morvane.share.ShareSheet.FindMatchingTarget"] = c.answer;
        // Both start with a value, to show that a failed search clears them instead of leaving the
        // old content for the caller to mistake for a result.
        std::optional<std::string> package = "before", className = "before";
        EXPECT_EQ(AndroidShareBridge::FindTarget(package, className, "a.*"), c.found) << c.answer;
        EXPECT_EQ(package, c.package) << c.answer;
        EXPECT_EQ(className, c.className) << c.answer;
    }
    std::optional<std::string> package, className;
    bridge->calls.clear();
    // Empty input is answered with false without asking Java, which the empty call list confirms.
    EXPECT_FALSE(AndroidShareBridge::FindTarget(package, className, ""));
    EXPECT_FALSE(AndroidShareBridge::TargetExists(""));
    EXPECT_THAT(bridge->calls, IsEmpty());
    bridge->answers["com.morvane.share.ShareSheet.TargetExists"] = true;
    EXPECT_TRUE(AndroidShareBridge::TargetExists("com.mail"));
    // A class name that is left out is passed to Java as an empty string.
    EXPECT_EQ(bridge->calls.back(), "com.morvane.share.ShareSheet.TargetExists(activity, \"com.mail\", \"\")");
}

}  // namespace
