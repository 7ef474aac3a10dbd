#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/io/mail.h"
#include "engine/ui/controls.h"
#include "foundation/data/references.h"
#include "foundation/localisation/localized_string.h"
#include "ui/notices/info_notification.h"

/// Mail from a product scene. Server, port, login and password are settings of the scene, which holds no password:
/// with no server set, a send fails and says so.
namespace Morvane {

enum class SenderDataType { TEXT = 0, PHONE = 1, MAIL = 2 };

/// One field of a contact form: what the visitor typed, how it is checked, and the mark in the subject and body
/// templates that it replaces.
struct SenderData {
    static void Describe(Engine::TypeBuilder<SenderData>& type);

    std::string key = "[[SENDER_SOMETHING]]";  ///< Replaced in subject and body; an empty key replaces nothing.
    bool customRegex = false;
    SenderDataType type = SenderDataType::TEXT;
    std::string regex;  ///< With customRegex: the value must hold a match, ignoring case; empty accepts anything.
    DataType::StringReference value;
    Engine::Handle<Engine::SceneObject> errorGo;  ///< Shown while the field is not valid.

    bool IsValid() const;
};

/// What both senders share: the server, the objects shown while and after sending, and the success event. Server,
/// port, login and password are settings; a scene holds no password.
class MailSenderBase : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MailSenderBase>& type);

    DataType::StringReference serverAdress;
    DataType::IntReference serverPort{587};
    DataType::StringReference login;
    DataType::StringReference password;
    /// Authorities trusted for the server's certificate, for a server with a private one; the system's when empty.
    DataType::StringReference certificateAuthority;
    Engine::Handle<Engine::SceneObject> sendWheel_Node;      ///< Optional: shown while sending.
    Engine::Handle<Engine::SceneObject> sendDone_PageNode;   ///< Optional.
    Engine::Handle<Engine::SceneObject> sendError_PageNode;  ///< Optional.
    bool showNotification = true;
    Engine::DesignerEvent<> successEvent;

    bool IsSending() const { return sending.IsRunning(); }
    /// Why the last send failed; empty after a success.
    const std::string& LastError() const { return errorText; }

protected:
    /// The server as the settings give it. A send fails once it has made no progress for `timeoutSeconds`.
    Engine::MailServer Server(bool tls, int timeoutSeconds, bool withCredentials) const;
    void ShowOnly(Engine::Handle<Engine::SceneObject> page) const;
    /// What ends a send in every way: the wait notification and the wheel go.
    struct SendingScope {
        Engine::Handle<MailSenderBase> sender;
        InfoNotifHandle wait;
        ~SendingScope();
    };

    Engine::RoutineHandle sending;
    std::string errorText;
};

/// Puts subject and addresses in a form that cannot add lines to a mail's header: line breaks in the subject become
/// blanks, and an address holding one, or that is no mail address, is refused with the reason.
std::string SafeSubject(std::string subject);
std::optional<std::string> CheckAddresses(const Engine::MailMessage& message);

/// The contact form: its fields are checked as the visitor types, the send button works only while they all hold,
/// and a press sends one mail over SMTP (STARTTLS required) whose templates carry the fields' values, then shows the
/// page of success or of failure. One send at a time; a press meanwhile shows the busy notice.
class MailSender : public MailSenderBase {
public:
    static void Describe(Engine::TypeBuilder<MailSender>& type);

    std::vector<SenderData> datas;
    Engine::Handle<Engine::Button> sendButton;
    DataType::StringReference emailFrom;
    std::vector<DataType::StringReference> emailRecipient;
    std::vector<DataType::StringReference> ccEmailRecipient;
    std::vector<DataType::StringReference> cciEmailRecipient;
    DataType::StringReference emailSubject;
    DataType::StringReference emailBody;
    /// Seconds without progress after which a send fails; a slow send that goes on is not cut off.
    int timeout = 100;

    void SendEmail();
    void OnUserInputChange();
    /// The mail as the form would send it now, the fields' values in place.
    Engine::MailMessage BuildMessage() const;

private:
    void OnEnable() override;
    void OnDisable() override;
    Engine::Routine SendEmailRoutine();

    std::vector<Engine::Subscription> inputs;
    Engine::Subscription clicked;
};

/// A base for senders that compute their addresses, texts and attachments in code, with four waiting steps around
/// the send.
class AbstractMailSender : public MailSenderBase {
public:
    static void Describe(Engine::TypeBuilder<AbstractMailSender>& type);

    Engine::DesignerEvent<> errorEvent;
    DataType::BooleanReference useSSL{true};  ///< STARTTLS, required; off sends in the clear.
    DataType::IntReference timeout{100};      ///< Seconds without progress after which a send fails.
    Loc::LocalizedString sendingInProgress{"Send in progress, please wait"};
    Loc::LocalizedString sendingWaitNotification{"Envoie de l'email ..."};
    Loc::LocalizedString sendErrorNotification{"Send Mail error : {[ERROR]}"};  ///< "{[ERROR]}" takes the reason.
    Loc::LocalizedString sendDoneNotification{"Send Mail Done"};

    void SendEmail();

protected:
    void OnEnable() override;
    virtual std::string GetEmailFrom() = 0;
    virtual std::vector<std::string> GetEmailRecipient() = 0;
    virtual std::vector<std::string> GetCcEmailRecipient() { return {}; }
    virtual std::vector<std::string> GetBccEmailRecipient() { return {}; }
    virtual std::vector<Engine::MailAttachment> GetEmailAttachement() { return {}; }
    virtual std::string GetMailBody() = 0;
    virtual std::string GetMailSubject() = 0;
    virtual Engine::Routine OnWillStartSendEmailRoutine() { co_return; }
    virtual Engine::Routine OnSendEmailRoutineStarted() { co_return; }
    virtual Engine::Routine OnWillEndSendEmailRoutine() { co_return; }
    virtual Engine::Routine OnSendEmailRoutineEnded() { co_return; }

private:
    Engine::Routine SendEmailRoutine();
};

/// Opens the visitor's mail program on a prepared mail: "mailto:" with the addresses, copies, subject and body.
class MailLink : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MailLink>& type);

    std::vector<std::string> adresses;
    std::vector<std::string> cc;
    std::vector<std::string> cci;
    std::string subject;  ///< A text, or a term with useTranslation.
    std::string body;
    bool useTranslation = false;

    /// The link that SendMail opens.
    std::string BuildLink() const;
    void SendMail();
    /// Percent-encodes what a link's value must not hold as it is, "&", "#", "%", "=" and "?" included.
    static std::string EscapeValue(std::string_view text);
};

}  // namespace Morvane
