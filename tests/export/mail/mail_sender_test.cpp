// The contact form and the mail link as a visitor uses them, against a real mail server on loopback.

#include <nlohmann/json.hpp>

#include "../../ui/ui_root_fixture.h"
#include "app/shell/plugins.h"
#include "export/mail/mail_sender.h"
#include "foundation/data/variables.h"
#include "support/servers.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;
using testing::HasSubstr;
using testing::Not;

// The variables written here are the link between a test and the form: Fill() sets them, and the
// sender made by MakeForm() reads them through its datas. The test then follows the send through
// the page nodes, the button and the sender's state.
class ContactForm : public UiRootTest {
protected:
    ContactForm() {
        for (const char* name : {"Name", "Mail", "Phone"}) {
            WriteContent(fmt::format("data/{}.json", name), R"({"type": "StringVariable"})");
        }
        WriteContent("data/Sent.json", R"({"type": "BooleanVariable"})");
        MakeRoot();
    }

    /// A form on a server at `port`, with that login; `changes` replace fields of the sender.
    MailSender& MakeForm(int port, const std::string& changes = "{}") {
        // The node paths are relative to the Sender object, so "../Send" is its sibling. The
        // subject carries a line break on purpose, and the body uses one key twice, so that both
        // the header and repeated keys are covered.
        auto sender = nlohmann::ordered_json::parse(R"({"type": "MailSender", "sendButton": "../Send",
            "sendWheel_Node": "../Wheel", "sendDone_PageNode": "../Done", "sendError_PageNode": "../Failed",
            "serverAdress": "localhost", "login": "agence", "password": "clé secrète",
            "emailFrom": "site@example.com", "emailRecipient": ["agence@example.com"],
            "emailSubject": "Contact [[NAME]]\r\nBcc: everyone@example.com",
            "emailBody": "[[NAME]] ([[MAIL]], [[PHONE]]) asks about [[NAME]]'s visit.",
            "successEvent": [{"target": "data/Sent", "call": "SetValue", "with": true}],
            "datas": [
              {"key": "[[NAME]]", "value": {"UseConstant": false, "Variable": "data/Name"}},
              {"key": "[[MAIL]]", "type": "MAIL", "value": {"UseConstant": false, "Variable": "data/Mail"}},
              {"key": "[[PHONE]]", "type": "PHONE", "value": {"UseConstant": false, "Variable": "data/Phone"},
               "errorGo": "../PhoneError"}]})");
        sender["serverPort"] = port;
        sender["certificateAuthority"] = authority.string();
        // The changes come last, so they win over the port and authority too. The update is
        // shallow: a given field replaces the old one whole, so an empty recipient list really
        // leaves none.
        sender.update(nlohmann::ordered_json::parse(changes));
        // The doubled braces are literal ones for fmt. The sender's own JSON goes in as an
        // argument, so its braces need no doubling.
        Make(fmt::format(
            R"({{"name": "Form", "rect": {{"size": [400, 400]}}, "components": [{{"type": "Canvas"}}], "children": [
          {{"name": "Send", "rect": {{"size": [100, 40]}}, "components": [{{"type": "Image"}}, {{"type": "Button"}}]}},
          {{"name": "Wheel", "active": false}}, {{"name": "Done", "active": false}}, {{"name": "Failed", "active": false}},
          {{"name": "PhoneError", "active": false}},
          {{"name": "Sender", "components": [{}]}}]}})",
            sender.dump()));
        return At<MailSender>("/Form/Sender");
    }

    // The values are set one after the other, so the form sees states in between where only some
    // fields are filled.
    void Fill(const std::string& name, const std::string& mail, const std::string& phone) {
        LoadAsset<DataType::StringVariable>("data/Name")->SetValue(name);
        LoadAsset<DataType::StringVariable>("data/Mail")->SetValue(mail);
        LoadAsset<DataType::StringVariable>("data/Phone")->SetValue(phone);
    }

    bool Active(std::string_view path) { return ObjectAt(path).IsActive(); }
    bool ButtonOn() { return At<Button>("/Form/Send").IsInteractable(); }

    // This must stay above the authority, which is initialised from it: members are initialised in
    // the order of their declaration.
    TestCertificates certificates{{"localhost"}};
    std::filesystem::path authority = certificates.authority;
};

TEST_F(ContactForm, SendsOneMailOverStartTlsWithTheFieldsFilledIn) {
    MailCatcher catcher({.certificates = &certificates, .login = "agence:clé secrète"});
    MailSender& form = MakeForm(catcher.Port());
    EXPECT_FALSE(ButtonOn()) << "disabled until the first change";

    // The phone number has only eight digits. That alone keeps the button off and shows the
    // field's own error object; the ten digits below clear both without a frame being run.
    Fill("Anne Leroy", "anne@example.com", "06 12 34 56");
    EXPECT_FALSE(ButtonOn());
    EXPECT_TRUE(Active("/Form/PhoneError"));
    LoadAsset<DataType::StringVariable>("data/Phone")->SetValue("06 12 34 56 78");
    EXPECT_TRUE(ButtonOn());
    EXPECT_FALSE(Active("/Form/PhoneError"));

    At<Button>("/Form/Send").Press();
    EXPECT_TRUE(Active("/Form/Wheel"));
    // This call must change nothing. The single message counted below shows that it neither starts
    // nor queues another mail.
    form.SendEmail();  // a second press while it sends
    ASSERT_TRUE(RunUntil([&] { return !form.IsSending(); }));
    EXPECT_TRUE(Active("/Form/Done"));
    EXPECT_FALSE(Active("/Form/Failed"));
    EXPECT_FALSE(Active("/Form/Wheel"));
    EXPECT_TRUE(LoadAsset<DataType::BooleanVariable>("data/Sent")->Value());
    EXPECT_TRUE(ButtonOn()) << "validated again";

    const auto messages = catcher.Messages();
    ASSERT_EQ(messages.size(), 1u);
    // The catcher hands over each mail as JSON text, with its headers as pairs of name and value.
    const auto kept = nlohmann::json::parse(messages[0]);
    EXPECT_TRUE(kept["encrypted"]);
    EXPECT_EQ(kept["body"], "Anne Leroy (anne@example.com, 06 12 34 56 78) asks about Anne Leroy's visit.");
    std::map<std::string, std::string> headers;
    for (const auto& header : kept["headers"]) headers[header[0]] = header[1];
    // The carriage return and the line feed each become a space, hence the two spaces. Left in,
    // they would end the subject and turn the rest into a header of its own.
    EXPECT_EQ(headers["Subject"], "Contact Anne Leroy  Bcc: everyone@example.com") << "no header added";
    EXPECT_EQ(headers.count("Bcc"), 0u);
    // The match is exact, so an address from the subject would show up here as an extra recipient.
    EXPECT_THAT(kept["recipients"], testing::ElementsAre("agence@example.com"));
}

TEST_F(ContactForm, AServerWithAWrongCertificateGetsNoPassword) {
    // This certificate names the same host, but belongs to another set than the one whose
    // authority the form is given. The name matches, so the refusal has to come from the
    // authority.
    const TestCertificates other({"localhost"});
    MailCatcher impostor({.certificates = &other, .login = "agence:clé secrète"});
    MailSender& form = MakeForm(impostor.Port());
    Fill("Anne", "anne@example.com", "0612345678");
    form.SendEmail();
    ASSERT_TRUE(RunUntil([&] { return !form.IsSending(); }));
    EXPECT_TRUE(Active("/Form/Failed"));
    EXPECT_FALSE(Active("/Form/Done"));
    EXPECT_THAT(form.LastError(), Not(HasSubstr("clé secrète")));
    // The failure is logged exactly once.
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(HasSubstr("Send Mail error : ")));
    EXPECT_TRUE(impostor.Messages().empty());
}

TEST_F(ContactForm, WhatCannotBeSentEndsAsAFailedSendAndLeavesTheFormIdle) {
    struct Case {
        const char* about;
        std::string fields;
        const char* reason;
    };
    const Case cases[] = {
        {"no server set", R"({"serverAdress": ""})", "not a mail server"},
        {"an invalid sender", R"({"emailFrom": "site at example"})", "not a mail address"},
        {"a recipient with a line break", R"({"emailRecipient": ["a@example.com\nBcc: b@example.com"]})",
         "not a mail address"},
        {"no recipient", R"({"emailRecipient": []})", "no recipient"},
    };
    for (const Case& c : cases) {
        // Nothing is meant to answer on this port. The expected reasons are about the fields
        // themselves, so a connection error in their place would fail the test.
        MailSender& form = MakeForm(1, c.fields);
        Fill("Anne", "anne@example.com", "0612345678");
        form.SendEmail();
        ASSERT_TRUE(RunUntil([&] { return !form.IsSending(); })) << c.about;
        EXPECT_TRUE(Active("/Form/Failed")) << c.about;
        EXPECT_THAT(form.LastError(), HasSubstr(c.reason)) << c.about;
        // Taking the errors also empties the list, so each case sees only its own.
        EXPECT_THAT(TakeErrors(), testing::ElementsAre(HasSubstr(c.reason))) << c.about;
        // The next case makes another form under the same path, so this one has to be gone before
        // the lookups by path.
        DestroyNow(ObjectAt("/Form"));
    }
}

TEST_F(ContactForm, SwitchedOffDuringASendItForgetsItAndSendsAgainLater) {
    // The server accepts the connection but never says a word, which keeps the send waiting for as
    // long as the test needs. The short sleeps let it notice when it is to stop.
    ScriptedServer silent([](int, const std::atomic<bool>& stopping) {
        while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    MailSender& form = MakeForm(silent.Port(), R"({"serverAdress": "127.0.0.1"})");
    Fill("Anne", "anne@example.com", "0612345678");
    form.SendEmail();
    RunFrames(2);
    ASSERT_TRUE(form.IsSending());
    ObjectAt("/Form").SetActive(false);
    // The state is cleared by the switch itself, with no frame in between, although the server has
    // still not answered.
    EXPECT_FALSE(form.IsSending());
    EXPECT_FALSE(Active("/Form/Wheel"));
    ObjectAt("/Form").SetActive(true);
    form.SendEmail();
    EXPECT_TRUE(form.IsSending()) << "a new send, not the busy notice";
    EXPECT_TRUE(Active("/Form/Wheel"));
    // The second send would wait on the silent server too, so it is ended the same way.
    ObjectAt("/Form").SetActive(false);
}

/// A sender that computes its mail, and writes down the steps around the send.
class VisitSender : public AbstractMailSender {
public:
    std::vector<std::string> steps;
    std::vector<std::string> to{"agence@example.com"};

protected:
    std::string GetEmailFrom() override { return "site@example.com"; }
    std::vector<std::string> GetEmailRecipient() override { return to; }
    std::string GetMailBody() override { return "Corps"; }
    std::string GetMailSubject() override { return "Visite\nBcc: x@example.com"; }
    Routine OnWillStartSendEmailRoutine() override { return Step("will start"); }
    Routine OnSendEmailRoutineStarted() override { return Step("started"); }
    Routine OnWillEndSendEmailRoutine() override { return Step("will end"); }
    Routine OnSendEmailRoutineEnded() override { return Step("ended"); }

private:
    // The name is taken by value because a coroutine keeps its own copy of such a parameter; a
    // reference to the caller's temporary could outlive it. Waiting for the next frame makes each
    // step last, so a sender that did not wait for its steps would run past them.
    Routine Step(std::string name) {
        steps.push_back(name);
        co_await NextFrame();
    }
};

TEST_F(ContactForm, ASenderThatComputesItsMailWaitsForEachOfItsStepsAndSendsInTheClearOnlyWhenAsked) {
    MailCatcher plain({});
    auto& object = Make(R"({"name": "Computed", "children": [{"name": "Failed", "active": false}]})");
    // Only the error node is set. The button, wheel and done node stay unset, and the send has to
    // work without them.
    auto& sender = object.Add<VisitSender>([&](VisitSender& s) {
        s.serverAdress = std::string("127.0.0.1");
        s.serverPort = plain.Port();
        s.useSSL = false;
        s.login = std::string("  ");  // blank: no authentication is tried
        s.password = std::string("secret");
        s.sendError_PageNode = object.Find("Failed");
    });
    sender.SendEmail();
    ASSERT_TRUE(RunUntil([&] { return !sender.IsSending(); }));
    // The steps are read as soon as the sender is idle, so the last one must have run before it
    // counts as no longer sending.
    EXPECT_EQ(sender.steps, (std::vector<std::string>{"will start", "started", "will end", "ended"}));
    EXPECT_TRUE(sender.LastError().empty()) << sender.LastError();
    ASSERT_EQ(plain.Messages().size(), 1u);
    // The subject's line break is a single line feed here, so it becomes one space. The search
    // runs over the JSON text of the whole message.
    EXPECT_THAT(plain.Messages()[0], HasSubstr("Visite Bcc: x@example.com"));

    sender.to.clear();
    sender.steps.clear();
    sender.SendEmail();
    ASSERT_TRUE(RunUntil([&] { return !sender.IsSending(); }));
    EXPECT_TRUE(object.Find("Failed")->IsActive());
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(HasSubstr("no recipient")));
    // A send that fails for want of a recipient still goes through all four steps, so cleanup
    // placed in the later ones runs after a failure too.
    EXPECT_EQ(sender.steps.size(), 4u);
    EXPECT_EQ(plain.Messages().size(), 1u);
}

TEST(MailLinkTest, BuildsTheLinkWithItsPartsEncoded) {
    struct Case {
        std::vector<std::string> to, cc, bcc;
        std::string subject, body, link;
    };
    // The parts follow in the order cc, bcc, subject, body. An empty part is left out with its
    // name, but the question mark stays even when nothing follows it. Addresses keep their "@" and
    // the commas between them, while the texts are encoded byte by byte in UTF-8: "É" becomes
    // %C3%89, and the "&" of "R&D" becomes %26, as it would otherwise start a new part.
    const Case cases[] = {
        {{"a@example.com", "b@example.com"},
         {},
         {},
         "Visite du site",
         "",
         "mailto:a@example.com,b@example.com?subject=Visite%20du%20site"},
        {{}, {}, {}, "", "", "mailto:?"},
        {{"a@example.com"},
         {"c@example.com"},
         {"d@example.com", "e@example.com"},
         "R&D",
         "No. #2 = 100% ?",
         "mailto:a@example.com?cc=c@example.com&bcc=d@example.com,e@example.com&subject=R%26D"
         "&body=No.%20%232%20%3D%20100%25%20%3F"},
        {{}, {}, {"d@example.com"}, "Été", "", "mailto:?bcc=d@example.com&subject=%C3%89t%C3%A9"},
    };
    for (const Case& c : cases) {
        MailLink link;
        link.adresses = c.to;
        link.cc = c.cc;
        // The blind copies go by the name cci in the component and come out as bcc in the link.
        link.cci = c.bcc;
        link.subject = c.subject;
        link.body = c.body;
        EXPECT_EQ(link.BuildLink(), c.link);
    }
}

}  // namespace
}  // namespace Testing
