/*
 * Sends mail from a scene in two ways: over SMTP from a routine, or by handing a prepared
 * "mailto:" link to the platform. Both SMTP senders follow one path: build the message, let
 * CheckAddresses refuse it, describe the server, await the worker, then report through
 * notification, page and event. They share errorText, where empty means success, and the running
 * routine, which keeps a second send from starting. The form sender gets its texts from templates
 * and checked fields, the abstract one from virtual getters with hooks to wait on between the
 * steps.
 */
#include "export/mail/mail_sender.h"

#include "app/shell/plugins.h"
#include "engine/core/log.h"
#include "engine/text/localisation.h"
#include "engine/text/strings.h"
#include "foundation/patterns/regex_utilities.h"

namespace Morvane {

using namespace Engine;
using Notification = InfoNotificationSingleton::NotificationType;

namespace {

/// Long enough never to end a send that still moves: only the stall time-out does.
constexpr std::chrono::hours kWholeSend{24};

// An empty text counts as blank too, since the search then finds nothing and returns npos.
bool Blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

// Fields

void SenderData::Describe(TypeBuilder<SenderData>& type) {
    type.Field("key", &SenderData::key)
        .Field("customRegex", &SenderData::customRegex)
        .Field("type", &SenderData::type)
        .Field("regex", &SenderData::regex)
        .Field("value", &SenderData::value)
        .Field("errorGo", &SenderData::errorGo);
}

// A custom pattern takes the place of the check by type, it does not add to it. With customRegex
// on and no pattern, even an empty value passes, whereas a TEXT field without customRegex needs at
// least one character.
bool SenderData::IsValid() const {
    const std::string& text = value.Value();
    if (customRegex) {
        if (regex.empty()) return true;
        // The pattern is data of the scene, so a malformed one shows up only here, as an
        // exception. It is logged with the field's key and the field counts as not valid, which
        // keeps the form's button off.
        try {
            return !RegexUtilities::Extract(text, regex).empty();
        } catch (const std::exception& error) {
            Log::Error("[MailSender] The pattern of {} does not work: {}", key, error.what());
            return false;
        }
    }
    switch (type) {
        case SenderDataType::TEXT:
            return !text.empty();
        case SenderDataType::PHONE:
            return RegexUtilities::IsValidPhoneNumber(text);
        case SenderDataType::MAIL:
            return RegexUtilities::IsValidEmail(text);
    }
    // Reached only when type holds a number outside the three enumerators; such a field never
    // passes.
    return false;
}

// Each break becomes one blank, so the length stays the same: "a\r\nb" turns into "a", two blanks
// and "b".
std::string SafeSubject(std::string subject) {
    std::ranges::replace(subject, '\r', ' ');
    std::ranges::replace(subject, '\n', ' ');
    return subject;
}

// Returns the reason for a refusal, or nullopt when the mail may go out. One recipient in any of
// the three lists is enough, but a single bad address in any of them, or in the sender, stops the
// whole mail.
std::optional<std::string> CheckAddresses(const MailMessage& message) {
    if (message.to.empty() && message.cc.empty() && message.bcc.empty()) return "The mail has no recipient.";
    // Pointers into the message spare copying the strings; they stay valid because the message
    // outlives this call and is not changed in it.
    std::vector<const std::string*> all{&message.from};
    for (const auto* list : {&message.to, &message.cc, &message.bcc}) {
        for (const std::string& address : *list) all.push_back(&address);
    }
    for (const std::string* address : all) {
        // The search for line breaks stands on its own, so refusing them does not hang on how
        // strict IsValidEmail is.
        if (address->find_first_of("\r\n") != std::string::npos || !RegexUtilities::IsValidEmail(*address)) {
            return fmt::format("\"{}\" is not a mail address.", *address);
        }
    }
    return std::nullopt;
}

// Both senders

void MailSenderBase::Describe(TypeBuilder<MailSenderBase>& type) {
    type.Field("serverAdress", &MailSenderBase::serverAdress)
        .Field("serverPort", &MailSenderBase::serverPort)
        .Field("login", &MailSenderBase::login)
        .Field("password", &MailSenderBase::password)
        .Field("certificateAuthority", &MailSenderBase::certificateAuthority)
        .Field("sendWheel_Node", &MailSenderBase::sendWheel_Node)
        .Field("sendDone_PageNode", &MailSenderBase::sendDone_PageNode)
        .Field("sendError_PageNode", &MailSenderBase::sendError_PageNode)
        .Field("showNotification", &MailSenderBase::showNotification)
        .Field("successEvent", &MailSenderBase::successEvent)
        .Property("sending", &MailSenderBase::IsSending)
        .Property("lastError", [](const MailSenderBase& sender) { return sender.errorText; });
}

// Two time limits go in: the whole send gets the fixed 24 hours, while timeoutSeconds limits only
// a stall. A limit of 0 or less is raised to 1 second. Without credentials, user and password keep
// the defaults of MailServer.
MailServer MailSenderBase::Server(bool tls, int timeoutSeconds, bool withCredentials) const {
    MailServer server{.host = serverAdress.Value(),
                      .port = serverPort.Value(),
                      .security = tls ? MailSecurity::StartTls : MailSecurity::Plain,
                      .caFile = certificateAuthority.Value(),
                      .timeout = kWholeSend,
                      .stallTimeout = std::chrono::seconds(std::max(timeoutSeconds, 1))};
    if (withCredentials) {
        server.user = login.Value();
        server.password = password.Value();
    }
    return server;
}

void MailSenderBase::ShowOnly(Handle<SceneObject> page) const {
    if (page) page->SetActive(true);
}

// Runs however the routine's frame ends, including by an exception. The sender is tested first
// because it may be gone by then. Hide must bear an empty handle, which is what wait holds with
// showNotification off, and a repeated call, since the abstract sender hides the notice itself
// before its last hook.
MailSenderBase::SendingScope::~SendingScope() {
    wait.Hide();
    if (sender && sender->sendWheel_Node) sender->sendWheel_Node->SetActive(false);
}

// MailSender

void MailSender::Describe(TypeBuilder<MailSender>& type) {
    type.Base<MailSenderBase>()
        .Field("datas", &MailSender::datas)
        .Field("sendButton", &MailSender::sendButton)
        .Field("emailFrom", &MailSender::emailFrom)
        .Field("emailRecipient", &MailSender::emailRecipient)
        .Field("ccEmailRecipient", &MailSender::ccEmailRecipient)
        .Field("cciEmailRecipient", &MailSender::cciEmailRecipient)
        .Field("emailSubject", &MailSender::emailSubject)
        .Field("emailBody", &MailSender::emailBody)
        .Field("timeout", &MailSender::timeout)
        .Operation("SendEmail", &MailSender::SendEmail)
        .Operation("OnUserInputChange", &MailSender::OnUserInputChange);
}

void MailSender::OnEnable() {
    // Starting from an empty list keeps a sender that is enabled again from listening twice to the
    // same variable.
    inputs.clear();
    for (const SenderData& field : datas) {
        // A field whose value is not bound to a variable has no change to listen to; it is still
        // checked whenever another field changes.
        if (field.value.HasValidVariable()) {
            inputs.push_back(field.value.Variable->onChanged.Subscribe([this](auto&&...) { OnUserInputChange(); }));
        }
    }
    if (sendButton) {
        sendButton->SetInteractable(false);
        clicked = sendButton->onClick.Subscribe([this] { SendEmail(); });
    }
    for (const auto& page : {sendWheel_Node, sendDone_PageNode, sendError_PageNode}) {
        if (page) page->SetActive(false);
    }
}

void MailSender::OnDisable() {
    inputs.clear();
    clicked = {};
}

// Runs on each change of a bound field and again at the end of a send. The loop does not stop at
// the first bad field, because every errorGo has to be brought up to date.
void MailSender::OnUserInputChange() {
    bool valid = true;
    for (const SenderData& field : datas) {
        const bool ok = field.IsValid();
        if (!ok) Log::Info("{} Error : {}", field.key, field.value.Value());
        if (field.errorGo) field.errorGo->SetActive(!ok);
        valid = valid && ok;
    }
    if (sendButton) sendButton->SetInteractable(valid);
}

void MailSender::SendEmail() {
    if (!sending.IsRunning()) {
        sending = StartRoutine(SendEmailRoutine());
    } else if (showNotification) {
        InfoNotificationSingleton::ShowNotication("Send in progress, please wait");
    }
}

// Keys are replaced in the order of datas, each step working on the result of the one before. With
// key "[[NAME]]" and value "Ann", the subject "From [[NAME]]" becomes "From Ann".
MailMessage MailSender::BuildMessage() const {
    MailMessage message{.from = emailFrom.Value()};
    for (const auto& address : emailRecipient) message.to.push_back(address.Value());
    for (const auto& address : ccEmailRecipient) message.cc.push_back(address.Value());
    for (const auto& address : cciEmailRecipient) message.bcc.push_back(address.Value());
    std::string subject = emailSubject.Value();
    std::string body = emailBody.Value();
    for (const SenderData& field : datas) {
        subject = Engine::ReplaceAll(subject, field.key, field.value.Value());
        body = Engine::ReplaceAll(body, field.key, field.value.Value());
    }
    // Has to come after the replacements, so that line breaks brought in by a field's value are
    // flattened as well. The body keeps its breaks.
    message.subject = SafeSubject(std::move(subject));
    message.body = std::move(body);
    return message;
}

Routine MailSender::SendEmailRoutine() {
    // A change of a field during the send can enable the button again through OnUserInputChange;
    // what holds sends to one at a time is the IsRunning test in SendEmail.
    if (sendButton) sendButton->SetInteractable(false);
    // Set up before the notice and the wheel appear, so both are taken down on any way out.
    SendingScope scope{this, {}};
    if (showNotification) {
        scope.wait = InfoNotificationSingleton::ShowNotication("Envoie de l'email ...", Notification::WaitNotification);
    }
    if (sendWheel_Node) sendWheel_Node->SetActive(true);

    // The outcome is read from this text further down, so the reason left by an earlier send must
    // go first.
    errorText.clear();
    // The mail is put together before the wait, so what is typed while it is being sent does not
    // alter it.
    const MailMessage message = BuildMessage();
    if (auto refused = CheckAddresses(message)) {
        errorText = *refused;
    } else {
        Log::Info("Connecting to SMTP server");
        MailServer server = Server(true, timeout, true);
        Log::Info("Sending message");
        const MailResult result = co_await SendMailOnWorker(std::move(server), message);
        if (!result.sent) errorText = result.error;
    }
    if (errorText.empty()) {
        Log::Info("Message sent.");
        if (showNotification) InfoNotificationSingleton::ShowNotication("Send Mail Done");
        ShowOnly(sendDone_PageNode);
        successEvent.Raise();
    } else {
        Log::Error("Send Mail error : {}", errorText);
        if (showNotification) InfoNotificationSingleton::ShowNotication("Send Mail error : " + errorText);
        ShowOnly(sendError_PageNode);
    }
    // Checks the fields afresh, which gives the button back after success and failure alike,
    // provided they still hold.
    OnUserInputChange();
}

// AbstractMailSender

void AbstractMailSender::Describe(TypeBuilder<AbstractMailSender>& type) {
    type.Base<MailSenderBase>()
        .Field("errorEvent", &AbstractMailSender::errorEvent)
        .Field("useSSL", &AbstractMailSender::useSSL)
        .Field("timeout", &AbstractMailSender::timeout)
        .Field("sendingInProgress", &AbstractMailSender::sendingInProgress)
        .Field("sendingWaitNotification", &AbstractMailSender::sendingWaitNotification)
        .Field("sendErrorNotification", &AbstractMailSender::sendErrorNotification)
        .Field("sendDoneNotification", &AbstractMailSender::sendDoneNotification)
        .Operation("SendEmail", &AbstractMailSender::SendEmail);
}

void AbstractMailSender::OnEnable() {
    for (const auto& page : {sendWheel_Node, sendDone_PageNode, sendError_PageNode}) {
        if (page) page->SetActive(false);
    }
}

void AbstractMailSender::SendEmail() {
    if (!sending.IsRunning()) {
        sending = StartRoutine(SendEmailRoutine());
    } else if (showNotification) {
        InfoNotificationSingleton::ShowNotication(sendingInProgress.ToString());
    }
}

Routine AbstractMailSender::SendEmailRoutine() {
    // Comes before the scope, so while this hook waits there is no wheel or wait notice yet, and
    // LastError still tells of the previous send.
    co_await OnWillStartSendEmailRoutine();
    SendingScope scope{this, {}};
    if (showNotification) {
        scope.wait = InfoNotificationSingleton::ShowNotication(sendingWaitNotification.ToString(),
                                                               Notification::WaitNotification);
    }
    if (sendWheel_Node) sendWheel_Node->SetActive(true);
    // Awaited before the getters below are called, so a subclass can use it to prepare the
    // addresses, texts or attachments they return.
    co_await OnSendEmailRoutineStarted();

    errorText.clear();
    MailMessage message{.from = GetEmailFrom(),
                        .to = GetEmailRecipient(),
                        .cc = GetCcEmailRecipient(),
                        .bcc = GetBccEmailRecipient(),
                        .subject = SafeSubject(GetMailSubject()),
                        .body = GetMailBody(),
                        .attachments = GetEmailAttachement()};
    if (auto refused = CheckAddresses(message)) {
        errorText = *refused;
    } else {
        Log::Info("Connecting to SMTP server");
        // Both must be filled in, or the server is addressed without a login; a login with a blank
        // password counts as none.
        const bool credentials = !Blank(login.Value()) && !Blank(password.Value());
        MailServer server = Server(useSSL.Value(), timeout.Value(), credentials);
        Log::Info("Sending message");
        const MailResult result = co_await SendMailOnWorker(std::move(server), std::move(message));
        if (!result.sent) errorText = result.error;
    }
    if (errorText.empty()) {
        Log::Info("Message sent.");
        if (showNotification) InfoNotificationSingleton::ShowNotication(sendDoneNotification.ToString());
    } else {
        Log::Error("Send Mail error : {}", errorText);
        if (showNotification) {
            std::string text = sendErrorNotification.ToString();
            // The mark is filled in after ToString has produced the text, so wordings can place it
            // anywhere. "Send Mail error : {[ERROR]}" with no recipient gives "Send Mail error :
            // The mail has no recipient."
            text = Engine::ReplaceAll(text, "{[ERROR]}", errorText);
            InfoNotificationSingleton::ShowNotication(text);
        }
    }
    // The result has been announced by now, but the page and the event wait for this hook, and the
    // wheel still shows.
    co_await OnWillEndSendEmailRoutine();
    // Tested anew after the hook: errorText is protected, so a subclass that changes it there
    // decides which page and event follow.
    if (errorText.empty()) {
        ShowOnly(sendDone_PageNode);
        successEvent.Raise();
    } else {
        ShowOnly(sendError_PageNode);
        errorEvent.Raise();
    }
    // Done by hand rather than left to the scope, which lives until the routine ends; otherwise
    // notice and wheel would stay up throughout the last hook.
    scope.wait.Hide();
    if (sendWheel_Node) sendWheel_Node->SetActive(false);
    co_await OnSendEmailRoutineEnded();
}

// MailLink

void MailLink::Describe(TypeBuilder<MailLink>& type) {
    type.Field("adresses", &MailLink::adresses)
        .Field("cc", &MailLink::cc)
        .Field("cci", &MailLink::cci)
        .Field("subject", &MailLink::subject)
        .Field("body", &MailLink::body)
        .Field("useTranslation", &MailLink::useTranslation)
        .Property("link", &MailLink::BuildLink)
        .Operation("SendMail", &MailLink::SendMail);
}

// Works byte by byte, so a UTF-8 character outside ASCII becomes several codes: "é" gives
// "%C3%A9", and "A & B" gives "A%20%26%20B".
std::string MailLink::EscapeValue(std::string_view text) {
    // What a link may carry as it is; every other byte, and these five that would end the value, is encoded.
    constexpr std::string_view kept = "-_.~!*'();:@+$,/[]";
    std::string out;
    for (const char c : text) {
        // The cast matters twice: isalnum is undefined for negative values, and a negative char
        // would not format as two hex digits.
        const auto byte = static_cast<unsigned char>(c);
        // The limit keeps a locale that counts higher bytes as letters from letting them through
        // unencoded.
        if (std::isalnum(byte) && byte < 0x80) {
            out += c;
        } else if (kept.find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += fmt::format("%{:02X}", byte);
        }
    }
    return out;
}

// With adresses A and B, C in cc and the subject "Hi you", the part after the scheme reads
// "A,B?cc=C&subject=Hi%20you". Empty lists and texts add no part.
std::string MailLink::BuildLink() const {
    auto join = [](const std::vector<std::string>& list) {
        std::string joined;
        for (const std::string& address : list) joined += (joined.empty() ? "" : ",") + address;
        return joined;
    };
    std::string link = "mailto:" + join(adresses) + "?";
    // Tells whether a part is already there, so "&" goes between parts and not before the first,
    // whichever that is.
    bool part = false;
    auto add = [&](std::string_view name, const std::string& value) {
        if (part) link += "&";
        link += std::string(name) + "=" + value;
        part = true;
    };
    if (!cc.empty()) add("cc", join(cc));
    if (!cci.empty()) add("bcc", join(cci));
    auto text = [this](const std::string& value) {
        return useTranslation ? Service<Localisation>().Translate(value, {.applyParameters = false}) : value;
    };
    // The test for empty looks at the translated text, and escaping comes last so that it covers
    // the wording the visitor gets, not the term.
    if (const std::string s = text(subject); !s.empty()) add("subject", EscapeValue(s));
    if (const std::string b = text(body); !b.empty()) add("body", EscapeValue(b));
    return link;
}

void MailLink::SendMail() {
    MorvanePlugins::MorvaneWebLinkPlugin::Implementation().Open(BuildLink());
}

ENGINE_REGISTER(MailSenderBase, MailSender, AbstractMailSender, MailLink);

}  // namespace Morvane
