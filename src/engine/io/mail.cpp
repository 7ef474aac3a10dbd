#include "engine/io/mail.h"

#include <curl/curl.h>
#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <random>
#include <stdexcept>

#include "engine/core/loop/workers.h"
#include "engine/io/curl_global.h"
#include "engine/text/strings.h"
#include "engine/text/url.h"

namespace Engine {
namespace {

std::string Base64(std::string_view bytes, bool wrapLines) {
    static constexpr std::string_view digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    encoded.reserve(bytes.size() * 4 / 3 + bytes.size() / 38 + 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const auto at = [&](std::size_t k) { return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0u; };
        const unsigned triple = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        encoded += digits[triple >> 18 & 63];
        encoded += digits[triple >> 12 & 63];
        encoded += i + 1 < bytes.size() ? digits[triple >> 6 & 63] : '=';
        encoded += i + 2 < bytes.size() ? digits[triple & 63] : '=';
        if (wrapLines && (i / 3 + 1) % 19 == 0 && i + 3 < bytes.size()) encoded += "\r\n";
    }
    return encoded;
}

bool IsPlainAscii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c >= 0x20 && c < 0x7f; });
}

/// A header text in encoded words where it is not plain ASCII, cut only between characters.
std::string HeaderText(std::string_view text) {
    const std::string flat = ReplaceAll(ReplaceAll(text, "\r", " "), "\n", " ");
    if (IsPlainAscii(flat)) return flat;
    std::string encoded;
    std::size_t start = 0;
    while (start < flat.size()) {
        std::size_t end = std::min(start + 45, flat.size());
        while (end < flat.size() && (static_cast<unsigned char>(flat[end]) & 0xC0) == 0x80) --end;
        encoded += fmt::format("{}=?UTF-8?B?{}?=", encoded.empty() ? "" : "\r\n ",
                               Base64(std::string_view(flat).substr(start, end - start), false));
        start = end;
    }
    return encoded;
}

const std::string& CheckedAddress(const std::string& address) {
    if (address.empty() || address.find_first_of("\r\n<>") != address.npos) {
        throw std::invalid_argument(fmt::format("\"{}\" is not a mail address.", address));
    }
    return address;
}

std::string AddressList(const std::vector<std::string>& addresses) {
    std::string list;
    for (const std::string& address : addresses) list += (list.empty() ? "" : ",\r\n ") + CheckedAddress(address);
    return list;
}

/// As RFC 5322 wants it, whatever the process's locale.
std::string MailDate() {
    static constexpr std::array<const char*, 7> days{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    return fmt::format("{}, {:02} {} {} {:02}:{:02}:{:02} +0000", days[utc.tm_wday], utc.tm_mday, months[utc.tm_mon],
                       utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

std::string RandomToken() {
    std::random_device device;
    return fmt::format("{:08x}{:08x}{:08x}", device(), device(), device());
}

std::string FileNameParameter(std::string_view name) {
    const std::string flat = ReplaceAll(ReplaceAll(std::string(name), "\r", ""), "\n", "");
    if (IsPlainAscii(flat) && flat.find_first_of("\"\\") == flat.npos) return fmt::format("filename=\"{}\"", flat);
    return "filename*=UTF-8''" + EscapeUrlComponent(flat);
}

std::string BodyPart(const MailMessage& message) {
    return fmt::format("Content-Type: text/{}; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n{}\r\n",
                       message.bodyIsHtml ? "html" : "plain", Base64(message.body, true));
}

struct Upload {
    std::string text;
    std::size_t sent = 0;

    std::chrono::milliseconds stallTimeout{0};
    std::chrono::steady_clock::time_point lastMove = std::chrono::steady_clock::now();
    curl_off_t lastTotal = -1;
    bool stalled = false;

    /// Any line or data that passes, the dialogue's included, counts as movement.
    static int Moved(CURL*, curl_infotype kind, char*, size_t, void* self) {
        if (kind != CURLINFO_TEXT) static_cast<Upload*>(self)->lastMove = std::chrono::steady_clock::now();
        return 0;
    }

    /// Gives up once neither direction has moved for the stall time-out.
    static int Progress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
        auto& upload = *static_cast<Upload*>(self);
        const auto now = std::chrono::steady_clock::now();
        if (downloaded + uploaded != upload.lastTotal) {
            upload.lastTotal = downloaded + uploaded;
            upload.lastMove = now;
            return 0;
        }
        upload.stalled = now - upload.lastMove >= upload.stallTimeout;
        return upload.stalled ? 1 : 0;
    }

    static size_t Read(char* buffer, size_t size, size_t count, void* self) {
        auto& upload = *static_cast<Upload*>(self);
        const std::size_t length = std::min(size * count, upload.text.size() - upload.sent);
        std::copy_n(upload.text.data() + upload.sent, length, buffer);
        upload.sent += length;
        return length;
    }
};

}  // namespace

std::string ComposeMail(const MailMessage& message) {
    if (message.to.empty() && message.cc.empty() && message.bcc.empty()) {
        throw std::invalid_argument("The mail has no recipient.");
    }
    for (const std::string& address : message.bcc) CheckedAddress(address);

    std::string mail = fmt::format("Date: {}\r\nFrom: {}\r\n", MailDate(), CheckedAddress(message.from));
    if (!message.to.empty()) mail += "To: " + AddressList(message.to) + "\r\n";
    if (!message.cc.empty()) mail += "Cc: " + AddressList(message.cc) + "\r\n";
    const std::string_view domain = std::string_view(message.from).substr(message.from.rfind('@') + 1);
    mail += fmt::format("Message-ID: <{}@{}>\r\nSubject: {}\r\nMIME-Version: 1.0\r\n", RandomToken(),
                        domain.empty() ? "morvane" : domain, HeaderText(message.subject));

    if (message.attachments.empty()) return mail + BodyPart(message);

    const std::string boundary = "=_part_" + RandomToken();
    mail += fmt::format("Content-Type: multipart/mixed; boundary=\"{}\"\r\n\r\n--{}\r\n{}", boundary, boundary,
                        BodyPart(message));
    for (const MailAttachment& attachment : message.attachments) {
        if (attachment.contentType.find_first_of("\r\n") != attachment.contentType.npos) {
            throw std::invalid_argument("An attachment's content type holds a line break.");
        }
        mail += fmt::format(
            "--{}\r\nContent-Type: {}\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; "
            "{}\r\n\r\n{}\r\n",
            boundary, attachment.contentType, FileNameParameter(attachment.fileName), Base64(attachment.bytes, true));
    }
    return mail + "--" + boundary + "--\r\n";
}

MailResult SendMail(const MailServer& server, const MailMessage& message) {
    Upload upload;
    try {
        upload.text = ComposeMail(message);
    } catch (const std::invalid_argument& bad) {
        return {.error = bad.what()};
    }
    if (server.host.empty() || server.host.find_first_of("/@:?# \r\n") != server.host.npos) {
        return {.error = fmt::format("\"{}\" is not a mail server's name.", server.host)};
    }

    Detail::InitialiseCurlOnce();
    CURL* easy = curl_easy_init();
    if (!easy) return {.error = "Cannot start a mail transfer."};
    curl_slist* recipients = nullptr;
    for (const auto* list : {&message.to, &message.cc, &message.bcc}) {
        for (const std::string& address : *list)
            recipients = curl_slist_append(recipients, ("<" + address + ">").c_str());
    }

    const std::string scheme = server.security == MailSecurity::Tls ? "smtps" : "smtp";
    const std::string url = fmt::format("{}://{}:{}", scheme, server.host, server.port);
    const std::string from = "<" + message.from + ">";
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USE_SSL,
                     server.security == MailSecurity::Plain ? static_cast<long>(CURLUSESSL_NONE)
                                                            : static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!server.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, server.caFile.c_str());
    if (server.stallTimeout.count() > 0) {
        upload.stallTimeout = server.stallTimeout;
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(server.stallTimeout.count()));
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Upload::Progress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &upload);
        // The dialogue is seen only through the debug callback, which then prints nothing.
        curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &Upload::Moved);
        curl_easy_setopt(easy, CURLOPT_DEBUGDATA, &upload);
        curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(server.timeout.count()));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(server.timeout.count()));
    }
    if (!server.user.empty()) {
        curl_easy_setopt(easy, CURLOPT_USERNAME, server.user.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, server.password.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Upload::Read);
    curl_easy_setopt(easy, CURLOPT_READDATA, &upload);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload.text.size()));

    const CURLcode code = curl_easy_perform(easy);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(easy);
    if (code == CURLE_OK) return {.sent = true};

    std::string reason = errorText[0] ? errorText : curl_easy_strerror(code);
    if (code == CURLE_USE_SSL_FAILED) reason = "The mail server does not offer encryption (STARTTLS).";
    if (code == CURLE_OPERATION_TIMEDOUT || upload.stalled) reason = "The mail server did not answer in time.";
    if (!server.password.empty()) reason = ReplaceAll(reason, server.password, "***");
    return {.error = fmt::format("Cannot send the mail through {}:{}: {}", server.host, server.port, reason)};
}

Task<MailResult> SendMailOnWorker(MailServer server, MailMessage message) {
    return RunOnWorker(
        [server = std::move(server), message = std::move(message)] { return SendMail(server, message); });
}

}  // namespace Engine
