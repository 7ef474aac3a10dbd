/*
 * Sends a sample message through the mail client to small servers run by the tests, then checks
 * both the returned result and what the server received. Visit supplies the message, and the tests
 * vary the server settings or a few of its fields. MailCatcher hands back what it kept as JSON
 * texts, which are parsed to look at envelope, headers, body and attachments. ScriptedServer runs
 * a handler on the socket instead, for servers that stay silent or answer slowly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/socket.h>

#include "engine/core/runtime.h"
#include "engine/io/mail.h"
#include "support/servers.h"

namespace Engine {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::UnorderedElementsAre;
using namespace std::chrono_literals;

// The accents, dash and superscript push non-ASCII text through the subject, the body and a file
// name. The first attachment gives its length, 19, because its bytes hold a zero: built from a
// plain C string it would end after 9 bytes.
MailMessage Visit() {
    return {.from = "agence@example.com",
            .to = {"anne@example.com"},
            .cc = {"bruno@example.com"},
            .bcc = {"archive@example.com"},
            .subject = "Visite du bâtiment B — étage 3",
            .body = "Bonjour,\nvoici les notes de la visite : 12 m², façade côté cour.\n",
            .attachments = {{.fileName = "notes de visite é.pdf",
                             .contentType = "application/pdf",
                             .bytes = std::string("%PDF-1.4\n\0\xff\x80 binary", 19)},
                            {.fileName = "plan.png", .contentType = "image/png", .bytes = "png"}}};
}

// Each header is a name and value pair in a list, so a name that occurs twice is returned twice.
std::vector<std::string> HeaderNames(const nlohmann::json& kept) {
    std::vector<std::string> names;
    for (const auto& header : kept["headers"]) names.push_back(header[0]);
    return names;
}

TEST(Mail, PlainWhenAskedWithUtf8TextsAttachmentsAndHiddenBlindCopies) {
    Testing::MailCatcher catcher({});
    const MailResult result =
        SendMail({.host = "127.0.0.1", .port = catcher.Port(), .security = MailSecurity::Plain}, Visit());
    ASSERT_TRUE(result.sent) << result.error;

    const std::vector<std::string> messages = catcher.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const auto kept = nlohmann::json::parse(messages[0]);
    EXPECT_EQ(kept["from"], "agence@example.com");
    // The envelope must hold the blind copy too, or it would not be delivered; the headers must
    // not, or the other recipients could read it.
    EXPECT_THAT(kept["recipients"],
                UnorderedElementsAre("anne@example.com", "bruno@example.com", "archive@example.com"));
    EXPECT_THAT(HeaderNames(kept), Not(testing::Contains(testing::StrCaseEq("Bcc"))));
    // Searches the values as well as the names, since the address could also leak under a header
    // other than Bcc.
    EXPECT_THAT(kept["headers"].dump(), Not(HasSubstr("archive@")));
    EXPECT_FALSE(kept["encrypted"]);

    std::map<std::string, std::string> headers;
    // A repeated header name would keep its last value only.
    for (const auto& header : kept["headers"]) headers[header[0]] = header[1];
    EXPECT_EQ(headers["Subject"], "Visite du bâtiment B — étage 3");
    EXPECT_EQ(headers["To"], "anne@example.com");
    EXPECT_EQ(headers["Cc"], "bruno@example.com");
    EXPECT_EQ(kept["bodyType"], "text/plain");
    EXPECT_EQ(kept["body"], "Bonjour,\nvoici les notes de la visite : 12 m², façade côté cour.\n");

    ASSERT_EQ(kept["attachments"].size(), 2u);
    EXPECT_EQ(kept["attachments"][0]["name"], "notes de visite é.pdf");
    EXPECT_EQ(kept["attachments"][0]["type"], "application/pdf");
    // Base64 of the 19 bytes: 28 characters, two of them padding. The group AP+A is the run 0x00
    // 0xFF 0x80, so neither the zero nor the high bytes were altered on the way.
    EXPECT_EQ(kept["attachments"][0]["bytes"], "JVBERi0xLjQKAP+AIGJpbmFyeQ==");
    EXPECT_EQ(kept["attachments"][1]["name"], "plan.png");
}

TEST(Mail, StartTlsIsRequiredAndChecked) {
    const Testing::TestCertificates certificates({"localhost"});
    Testing::MailCatcher secure({.certificates = &certificates, .login = "agence:clé secrète"});
    // No security mode is given here, so this test also fixes what the default demands: an
    // encrypted connection and a certificate that checks out.
    const MailServer server{.host = "localhost",
                            .port = secure.Port(),
                            .user = "agence",
                            .password = "clé secrète",
                            .caFile = certificates.authority};

    const MailResult sent = SendMail(server, Visit());
    ASSERT_TRUE(sent.sent) << sent.error;
    ASSERT_EQ(secure.Messages().size(), 1u);
    EXPECT_TRUE(nlohmann::json::parse(secure.Messages()[0])["encrypted"]);

    MailServer wrongPassword = server;
    wrongPassword.password = "guess";
    const MailResult refused = SendMail(wrongPassword, Visit());
    EXPECT_FALSE(refused.sent);
    EXPECT_THAT(refused.error, HasSubstr("Login denied"));
    // An error text may end up in a log or on screen, so it must not repeat the password.
    EXPECT_THAT(refused.error, Not(HasSubstr("guess")));

    // The certificate is made out to "localhost". The same server reached by its number has a name
    // that does not match, even though its authority is known.
    MailServer wrongName = server;
    wrongName.host = "127.0.0.1";
    EXPECT_FALSE(SendMail(wrongName, Visit()).sent);
    // Without the test's authority file nothing vouches for the certificate, so the name alone is
    // not enough.
    MailServer untrusted = server;
    untrusted.caFile.clear();
    EXPECT_FALSE(SendMail(untrusted, Visit()).sent);
    // Still the one message from the first sending: none of the three refused attempts left
    // anything behind.
    EXPECT_EQ(secure.Messages().size(), 1u);

    // A server without certificates cannot offer STARTTLS. The client must give up rather than
    // carry on in plain text, which would expose the login and the message.
    Testing::MailCatcher plainOnly({});
    MailServer downgraded = server;
    downgraded.port = plainOnly.Port();
    const MailResult unencrypted = SendMail(downgraded, Visit());
    EXPECT_FALSE(unencrypted.sent);
    EXPECT_THAT(unencrypted.error, HasSubstr("STARTTLS"));
    EXPECT_THAT(plainOnly.Messages(), IsEmpty());
}

TEST(Mail, SilentServersTimeOutAndBadAddressesAreRefused) {
    // Accepts the connection but never sends the greeting that a mail client waits for first,
    // until the test stops it.
    Testing::ScriptedServer silent([](int, const std::atomic<bool>& stopping) {
        while (!stopping) std::this_thread::sleep_for(10ms);
    });
    const MailResult late = SendMail({.host = "127.0.0.1", .port = silent.Port(), .timeout = 300ms}, Visit());
    EXPECT_FALSE(late.sent);
    EXPECT_THAT(late.error, HasSubstr("in time"));

    // The total limit of one hour cannot be what ends this attempt, so the 300 ms without progress
    // must be.
    const MailResult stalled =
        SendMail({.host = "127.0.0.1", .port = silent.Port(), .timeout = 1h, .stallTimeout = 300ms}, Visit());
    EXPECT_FALSE(stalled.sent);
    EXPECT_THAT(stalled.error, HasSubstr("in time"));

    std::vector<MailMessage> bad(3, Visit());
    // A line break inside an address would start a header of its own and add a recipient, so such
    // an address must be refused.
    bad[0].to = {"anne@example.com\r\nBcc: everyone@example.com"};
    bad[1].from = "";
    // One recipient in any of the three lists could be enough to send; here all three are emptied.
    bad[2].to = bad[2].cc = bad[2].bcc = {};
    for (const MailMessage& message : bad) {
        const MailResult result = SendMail({.host = "127.0.0.1", .port = silent.Port()}, message);
        EXPECT_FALSE(result.sent);
        EXPECT_THAT(result.error, Not(IsEmpty()));
    }
}

TEST(Mail, SendingFromTheMainThreadCompletesAtALaterFrame) {
    Testing::MailCatcher catcher({});
    Runtime runtime;
    const Task<MailResult> sending =
        SendMailOnWorker({.host = "127.0.0.1", .port = catcher.Port(), .security = MailSecurity::Plain}, Visit());
    // The task is not done on return: its end is seen only once the runtime has run frames, as the
    // loop below does.
    EXPECT_FALSE(sending.IsDone());
    // The bound makes a task that never ends fail the test after some 100 seconds instead of
    // hanging it.
    for (int frame = 0; frame < 100'000 && !sending.IsDone(); ++frame) {
        runtime.RunFrame();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(sending.Succeeded());
    EXPECT_TRUE(sending.Result().sent) << sending.Result().error;
    EXPECT_EQ(catcher.Messages().size(), 1u);
}

TEST(Mail, AStallTimeOutGivesASlowServerThatStillAnswersTheTimeItNeeds) {
    // A plain SMTP server that takes 80 ms over every reply: the whole exchange takes longer than `timeout`.
    Testing::ScriptedServer slow([](int socket, const std::atomic<bool>& stopping) {
        // The handler answers one command at a time, so the delays add up: the greeting and a
        // single reply already take 160 ms, more than the 100 ms of `timeout`.
        auto reply = [&](std::string_view line) {
            std::this_thread::sleep_for(80ms);
            Testing::ScriptedServer::Send(socket, line);
        };
        reply("220 slow.example ESMTP\r\n");
        // Bytes received but not yet handled. One read may bring half a line or several lines, so
        // the commands are cut out of this buffer and an unfinished line waits for the next read.
        std::string pending;
        bool inData = false;
        char buffer[4096];
        while (!stopping) {
            const ssize_t got = recv(socket, buffer, sizeof buffer, 0);
            // Zero means that the client closed the connection, a negative value that reading
            // failed.
            if (got <= 0) return;
            pending.append(buffer, static_cast<std::size_t>(got));
            for (auto end = pending.find("\r\n"); end != std::string::npos; end = pending.find("\r\n")) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 2);
                // Between DATA and the lone dot the lines are message text and get no reply.
                // Testing this first keeps a body line that begins with DATA or QUIT from being
                // taken for a command.
                if (inData) {
                    if (line == ".") {
                        inData = false;
                        reply("250 kept\r\n");
                    }
                } else if (line.starts_with("DATA")) {
                    inData = true;
                    reply("354 go on\r\n");
                } else if (line.starts_with("QUIT")) {
                    reply("221 bye\r\n");
                    return;
                } else {
                    // Greets, sender and recipient commands all get the same bare approval, with
                    // no extension announced.
                    reply("250 ok\r\n");
                }
            }
        }
    });
    // Each reply comes well within the 5 s stall limit, so the sending succeeds although it
    // outlasts `timeout`.
    const MailResult result = SendMail({.host = "127.0.0.1",
                                        .port = slow.Port(),
                                        .security = MailSecurity::Plain,
                                        .timeout = 100ms,
                                        .stallTimeout = 5s},
                                       Visit());
    EXPECT_TRUE(result.sent) << result.error;
}

}  // namespace
}  // namespace Engine
