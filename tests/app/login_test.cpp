/*
 * Tests sign-in against a local scripted web service and against a fixed list of password hashes.
 * The fixture puts data, settings and HTTP under the test's control; MakePanel builds a panel and
 * counts its outcomes, and Login runs one attempt to its end. Between attempts a test changes the
 * service's reply, then checks what is remembered, replayed or forgotten. The entered login, the
 * password and the first-session flag are static and outlive a panel, so a test that plays a new
 * start has to reset them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "app/products/login.h"
#include "app/products/product_manager.h"
#include "engine/core/files.h"
#include "engine/io/device.h"
#include "engine/io/folders.h"
#include "engine/io/settings_store.h"
#include "engine/ui/controls.h"
#include "foundation/security/cryptography_tools.h"
#include "support/engine_test.h"
#include "support/servers.h"

namespace Morvane {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

/// A login panel in front of a login service whose answers the test chooses.
class LoginTest : public Testing::EngineTest {
protected:
    LoginTest() {
        // The data folder and the settings store both move into the test's folder before a panel
        // exists, so what a panel keeps lands where a test can search it.
        Engine::Service<Engine::Folders>().KeepDataIn(folder.Path());
        Engine::ProvideService<Engine::SettingsStore>(
            std::make_shared<Engine::SettingsStore>(folder / "data/settings.json"));
        Engine::ProvideService<Engine::HttpClient>(std::make_shared<Engine::HttpClient>());
        Engine::Service<Engine::Device>().PretendReachability(true);
        messages = &LoggedMessages::Install();
        // The handler runs beside the test's own thread. The flag silent is atomic for that
        // reason, while status and answer are plain strings, to be changed only between attempts.
        server = std::make_unique<Testing::ScriptedServer>([this](int socket, const std::atomic<bool>& stopping) {
            // Takes the request first, then holds the connection while silent is set. The loop
            // also watches stopping, since a test may end with silent still true and the wait
            // would otherwise have no end.
            Testing::ScriptedServer::ReadHeaders(socket);
            while (silent && !stopping) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // One copy serves for both the Content-Length and the body, so the two agree.
            const std::string body = answer;
            Testing::ScriptedServer::Send(socket, "HTTP/1.1 " + status +
                                                      "\r\nContent-Length: " + std::to_string(body.size()) +
                                                      "\r\nConnection: close\r\n\r\n" + body);
        });
        WriteContent("data/LoginSettings.json", R"({"type": "LoginSettingsSO", "rememberedValueKey": "test key"})");
        // The server has to exist by now, because its address goes into this file. The base path
        // "/" and the post path "login" join to the address that the cache check below builds with
        // Url("/login").
        WriteContent("data/paths/Login.json", R"({"type": "ServerPathSO", "serverDbName": "Login",
            "baseServerList": [{"name": "web", "pathType": "CustomWebPath", "postPathRelease": ")" +
                                                  server->Url("/") + R"("}],
            "serverPathList": [{"name": "Login", "basePathName": "web", "postPath": "login"}]})");
    }

    MorvanProductLoginBehaviour& MakePanel() {
        auto& made = Make(R"({"name": "Panel", "components": [
            {"type": "WebServiceCacheFactory", "cacheFolderSource": "Login"},
            {"type": "MorvanProductLoginBehaviour", "settings": "data/LoginSettings",
             "server": {"serverKeyName": "Login"}, "wsCacheFactory": "/Panel"}]})");
        auto& panel = made.Require<MorvanProductLoginBehaviour>();
        // The counters belong to the fixture and not to the panel, so they go on adding up when a
        // test destroys one panel and makes another.
        panel.onLoginSucces.Subscribe([this] { ++successes; }).Detach();
        panel.onLoginFail.Subscribe([this] { ++failures; }).Detach();
        return panel;
    }

    // Waits for either outcome, so the caller has to check which one came. A failed ASSERT here
    // leaves only this helper, and the calling test goes on.
    void Login(MorvanProductLoginBehaviour& panel, const std::string& login, const std::string& password) {
        const int before = successes + failures;
        panel.SetLoginField(login);
        panel.SetPasswordField(password);
        panel.StartLogin();
        ASSERT_TRUE(RunUntil([&] { return successes + failures > before; }));
    }

    std::string status = "200 OK";
    std::string answer = R"({"name": "Durand", "firstName": "Anne"})";
    std::atomic<bool> silent = false;  ///< The service takes the request and never answers.
    std::unique_ptr<Testing::ScriptedServer> server;
    LoggedMessages* messages = nullptr;
    int successes = 0;
    int failures = 0;
};

TEST_F(LoginTest, ASuccessIsRememberedEncryptedAndLogsInByItselfAtTheNextStartEvenOffline) {
    auto& panel = MakePanel();
    Login(panel, "anne", "s3cret pw");
    EXPECT_EQ(successes, 1);
    ASSERT_TRUE(MorvanProductApplicationBehaviour::USER_INFO());
    EXPECT_EQ((*MorvanProductApplicationBehaviour::USER_INFO())["firstName"], "Anne");

    // Writes the settings to disk, so that the search below covers them along with the other files
    // under data.
    Engine::Service<Engine::SettingsStore>().Save();
    std::string everything;
    for (const auto& entry : fs::recursive_directory_iterator(folder / "data")) {
        if (entry.is_regular_file()) everything += Engine::ReadFile(entry.path());
    }
    EXPECT_THAT(everything, Not(HasSubstr("s3cret")));
    for (const auto& line : log.Lines()) EXPECT_THAT(line.text, Not(HasSubstr("s3cret")));

    // The next start of the application, with the service gone.
    server.reset();
    Engine::DestroyNow(ObjectAt("/Panel"));
    // The static fields still hold the pair just typed. Unless they are cleared, the next panel
    // could show "anne" without having read the store. The flag set below makes that panel count
    // as the first of a session.
    AbstractMorvanProductLoginBehaviour::loginField().clear();
    AbstractMorvanProductLoginBehaviour::passwordField().clear();
    AbstractMorvanProductLoginBehaviour::isFirstConnectSession() = true;
    MakePanel();
    EXPECT_EQ(AbstractMorvanProductLoginBehaviour::loginField(), "anne");
    RunFrames(2);
    EXPECT_EQ(successes, 1);  // three ends of frame first
    // The server is gone, so this second success can come only from the answer kept on the device.
    ASSERT_TRUE(RunUntil([&] { return successes == 2; }));
    EXPECT_EQ(failures, 0);
}

TEST_F(LoginTest, ARefusalFailsAndForgetsTheStoredAnswer) {
    auto& panel = MakePanel();
    Login(panel, "anne", "pw");
    ASSERT_EQ(successes, 1);

    struct Case {
        std::string status, answer, dialog;
    };
    // Four kinds of refusal: an HTTP error over a body that would otherwise pass, an error field
    // in a 200 reply, a page that is not JSON, and JSON that is not an object. An empty dialog
    // means that no message text is checked for that case.
    const std::vector<Case> cases{
        {"401 Unauthorized", R"({"name": "Durand", "firstName": "Anne"})", "LOGIN_CONNEXION_FAILED"},
        {"200 OK", R"({"error": "Unknown account"})", "Unknown account"},
        {"200 OK", "<html>Sign in to the hotel network</html>", ""},
        {"200 OK", "[1, 2]", ""},
    };
    for (const Case& test : cases) {
        status = test.status;
        answer = test.answer;
        // Later cases start with failures already counted, so the check is on the difference.
        const int before = failures;
        Login(panel, "anne", "pw");
        EXPECT_EQ(failures, before + 1) << test.answer;
        // Whatever the failure, the user of the earlier success is gone, and the answer is in the log.
        EXPECT_FALSE(MorvanProductApplicationBehaviour::USER_INFO()) << test.answer;
        EXPECT_TRUE(std::ranges::any_of(log.Lines(), [&](const auto& line) {
            return line.text.starts_with("Server Response") && line.text.find(test.answer) != std::string::npos;
        })) << test.answer;
        if (!test.dialog.empty()) EXPECT_THAT(messages->All().back().text, HasSubstr(test.dialog)) << test.answer;
        TakeErrors();
        // The refused pair leaves no stored answer that could be replayed offline.
        const VornTools::WebServiceTools::WebServiceItemUrl request{server->Url("/login"),
                                                                    {{"login", "anne"}, {"pwd", "pw"}}};
        // The request has to match what the panel sends, address and both fields, or the lookup
        // would miss for the wrong reason.
        EXPECT_FALSE(At<VornTools::WebServiceTools::WebServiceCacheFactory>("/Panel").HasCacheEntry(request))
            << test.answer;
        // Signs in again with a good reply, so that the next case too has a user and a stored
        // answer to lose.
        status = "200 OK";
        answer = R"({"name": "Durand", "firstName": "Anne"})";
        Login(panel, "anne", "pw");
        // The pointer difference is the index of the case. With one success before the loop, the
        // count is 2 after the first case and 5 after the fourth.
        EXPECT_EQ(successes, 2 + (&test - cases.data())) << test.answer;
    }
}

TEST_F(LoginTest, AVisitorWhoStopsWaitingForASilentServiceGoesOnWithWhatTheDeviceKept) {
    auto& panel = MakePanel();
    Login(panel, "anne", "pw");
    ASSERT_EQ(successes, 1);
    int started = 0;
    panel.onLoginStarted.Subscribe([&] { ++started; }).Detach();

    // Set after the first sign-in, so the device holds an answer for "anne" and none for "paul".
    silent = true;
    for (const std::string pair : {"anne", "paul"}) {
        panel.SetLoginField(pair);
        panel.SetPasswordField("pw");
        const int before = successes + failures;
        panel.StartLogin();
        // Checked before a frame has run, so the started event has to come from within StartLogin.
        // The subscription came after the first sign-in, which is why the count begins at 1.
        EXPECT_EQ(started, pair == "anne" ? 1 : 2);
        // Ten frames without an outcome show that the attempt is really waiting, so what ends it
        // below is the cancel and not a reply.
        RunFrames(10);
        ASSERT_EQ(successes + failures, before) << "still waiting for " << pair;
        // Remembers how many messages there were, so that only those added by the stop are looked
        // at.
        const std::size_t shown = messages->All().size();
        panel.CancelLogin();
        // The equality asks for a single outcome per cancelled attempt, not merely for one at
        // least.
        ASSERT_TRUE(RunUntil([&] { return successes + failures == before + 1; }));
        if (pair == "anne") {
            EXPECT_EQ(successes, 2) << "the answer kept from the first sign-in lets the visitor in offline";
        } else {
            EXPECT_EQ(failures, 1);
            for (std::size_t i = shown; i < messages->All().size(); ++i)
                EXPECT_FALSE(messages->All()[i].dialog) << "a stop is no error: " << messages->All()[i].text;
        }
    }
}

TEST_F(LoginTest, RememberedValuesThatDoNotDecryptCountAsAbsent) {
    auto& panel = MakePanel();
    auto& store = Engine::Service<Engine::SettingsStore>();
    store.SetString(AbstractMorvanProductLoginBehaviour::loginStoredSettingKey, "not base64 at all");
    // This value decrypts with the key from LoginSettings, but its text lacks the prefix the panel
    // expects. Decrypting is thus not enough for a value to count.
    store.SetString(AbstractMorvanProductLoginBehaviour::pwdStoredSettingKey,
                    VornTools::CrytographyTools::EncryptTDES("no prefix here", "test key"));
    std::string value;
    EXPECT_FALSE(panel.ReadStoredSetting(AbstractMorvanProductLoginBehaviour::loginStoredSettingKey, value));
    EXPECT_FALSE(panel.ReadStoredSetting(AbstractMorvanProductLoginBehaviour::pwdStoredSettingKey, value));
    EXPECT_FALSE(panel.ReadLogin());
    // Replaces the broken login with a good one, which then reads back as "anne". The stored
    // password is still the broken one, so ReadLogin goes on failing.
    panel.SaveStoredSetting(AbstractMorvanProductLoginBehaviour::loginStoredSettingKey, "anne");
    EXPECT_TRUE(panel.ReadStoredSetting(AbstractMorvanProductLoginBehaviour::loginStoredSettingKey, value));
    EXPECT_EQ(value, "anne");
    EXPECT_FALSE(panel.ReadLogin());  // one of the two is not enough

    panel.SetLoginField("anne");
    panel.SetPasswordField("");
    panel.StartLogin();
    // No frame runs between StartLogin and this check, so an empty password has to be turned down
    // at once, without waiting for the service.
    EXPECT_EQ(messages->All().back().text, "EMPTY_LOGIN_PWD");
}

TEST_F(LoginTest, TheFieldsShowTheRememberedPairAndClearLoginEmptiesThePassword) {
    // Returns a pointer because the test makes the panel three times and assigns it again.
    const auto makePanel = [&] {
        return &Make(R"({"name": "Static", "components": [{"type": "MorvanProductLoginStaticBehaviour",
            "settings": "data/LoginSettings", "inputLoginField": "./Name", "inputPasswordField": "./Password"}],
            "children": [{"name": "Name", "components": [{"type": "InputField"}]},
                         {"name": "Password", "components": [{"type": "InputField"}]}]})")
                    .Require<MorvanProductLoginStaticBehaviour>();
    };
    const auto shown = [&](const std::string& field) { return At<Engine::InputField>("/Static/" + field).Text(); };
    auto* panel = makePanel();
    // Stores the pair without signing in. The panel is then destroyed, so the next one cannot take
    // the pair from its predecessor's input fields.
    panel->SaveLogin("anne", "pw");
    Engine::DestroyNow(ObjectAt("/Static"));

    // The next start: the remembered pair is read into the fields.
    AbstractMorvanProductLoginBehaviour::isFirstConnectSession() = true;
    panel = makePanel();
    EXPECT_EQ(shown("Name"), "anne");
    EXPECT_EQ(shown("Password"), "pw");

    // Clears the password from the field and leaves the name. The stored pair no longer reads back
    // either.
    panel->ClearLogin();
    EXPECT_EQ(shown("Name"), "anne");
    EXPECT_EQ(shown("Password"), "");
    EXPECT_FALSE(panel->ReadLogin());

    // Met again later in the run, as after signing out, a panel shows what was entered.
    Engine::DestroyNow(ObjectAt("/Static"));
    // The first-session flag is not set again here, so this panel shows the static fields as
    // ClearLogin left them: the name and an empty password.
    makePanel();
    EXPECT_EQ(shown("Name"), "anne");
    EXPECT_EQ(shown("Password"), "");
}

TEST_F(LoginTest, TheStaticListMatchesActiveEntriesExactly) {
    // Both entries get the same hash, so paul differs from anne in his name and in being inactive,
    // and his refusal cannot be put down to a wrong password.
    const std::string hash = VornTools::CrytographyTools::GetHashString(VornTools::HashAlgorithm::SHA256, "pw");
    auto& panel = Make(R"({"name": "Static", "components": [{"type": "MorvanProductLoginStaticBehaviour",
        "settings": "data/LoginSettings", "loginList": [
            {"login": "anne", "passwordHash": ")" +
                       hash + R"("},
            {"login": "paul", "passwordHash": ")" +
                       hash + R"(", "active": false}]}]})")
                      .Require<MorvanProductLoginStaticBehaviour>();
    int ok = 0;
    int refused = 0;
    // This panel is not made by MakePanel, so the test counts its outcomes itself.
    panel.onLoginSucces.Subscribe([&] { ++ok; }).Detach();
    panel.onLoginFail.Subscribe([&] { ++refused; }).Detach();
    // One pair passes. "Anne" and "PW" each differ from it only in case, and paul has the right
    // password on an inactive entry.
    for (const auto& [login, password, accepted] : std::vector<std::tuple<std::string, std::string, bool>>{
             {"anne", "pw", true}, {"Anne", "pw", false}, {"anne", "PW", false}, {"paul", "pw", false}}) {
        panel.SetLoginField(login);
        panel.SetPasswordField(password);
        const int before = ok;
        panel.StartLogin();
        // Read straight after StartLogin with no frame in between, so the list has to be checked
        // within the call.
        EXPECT_EQ(ok, before + (accepted ? 1 : 0)) << login << " " << password;
    }
    EXPECT_EQ(refused, 3);
    EXPECT_EQ(messages->All().back().text, "WRONG_LOGIN");
}

}  // namespace
}  // namespace Morvane
