#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/loop/task.h"

/// Sending mail over SMTP: plain values, one blocking call for any thread, and its task for the main thread.
namespace Engine {

enum class MailSecurity {
    StartTls,  ///< Upgrade with STARTTLS, and refuse to go on without it.
    Tls,       ///< TLS from the first byte, as on port 465.
    Plain,     ///< No encryption, only when asked for: a test server, or a relay on the same machine.
};

/// Where mail goes. Certificates are checked against `caFile`, or the system's store when it is empty, and must be
/// made out to `host`.
struct MailServer {
    std::string host;
    int port = 587;
    MailSecurity security = MailSecurity::StartTls;
    std::string user;  ///< No authentication when empty.
    std::string password;
    std::filesystem::path caFile;
    std::chrono::milliseconds timeout = std::chrono::seconds(100);  ///< For the whole exchange.
    /// When above zero, the send fails once nothing has moved for this long, and `timeout` no longer bounds the
    /// whole: a slow server that keeps taking the message is given the time it needs.
    std::chrono::milliseconds stallTimeout{0};
};

struct MailAttachment {
    std::string fileName;  ///< As the recipient sees it; any language.
    std::string contentType = "application/octet-stream";
    std::string bytes;
};

/// Addresses are plain, such as "anne@example.com". Texts are UTF-8.
struct MailMessage {
    std::string from;
    std::vector<std::string> to;
    std::vector<std::string> cc;
    std::vector<std::string> bcc;  ///< In the envelope only: no recipient sees them.
    std::string subject;
    std::string body;
    bool bodyIsHtml = false;
    std::vector<MailAttachment> attachments;
};

struct MailResult {
    bool sent = false;
    std::string error;  ///< Why not, for a person. It never holds the password.
};

/// The message as it travels: MIME with UTF-8 texts, the attachments base64-encoded. Throws std::invalid_argument
/// for an address that is empty or holds a line break or angle brackets, and for a message without recipients.
std::string ComposeMail(const MailMessage& message);

/// Blocks until the server has taken the message or refused it, at the latest after the server's time-out.
MailResult SendMail(const MailServer& server, const MailMessage& message);

/// Sends on a worker; the task completes on the main thread, at a frame after this call, whatever the outcome.
Task<MailResult> SendMailOnWorker(MailServer server, MailMessage message);

}  // namespace Engine
