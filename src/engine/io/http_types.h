#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/text/url.h"

/// Plain values that describe one HTTP exchange. They carry no thread and no handle, so any thread may hold them.
namespace Engine {

enum class HttpMethod { Get, Head, Post };

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

/// What to send. Build it with the functions below and adjust the fields.
struct HttpRequest {
    std::string url;  ///< As the caller wrote it; bytes that no address may hold are escaped for the transfer only.
    HttpMethod method = HttpMethod::Get;
    HttpHeaders headers;  ///< Sent as they stand, after those that the transfer sets itself.
    std::string body;     ///< For Post: the bytes, sent as they are.
    std::string user;     ///< Credentials go with the request only when both are non-empty.
    std::string password;

    /// When set, a successful answer's body goes to this file instead of memory. It is written beside and renamed,
    /// so the file is either the whole new body or what it was before.
    std::optional<std::filesystem::path> bodyFile;
    /// Polled requests read "file://" addresses too; the rest of such an address is a plain path, not escaped.
    bool allowFileUrls = false;

    /// Also how long a connected exchange may go without a byte moving either way before it ends as Stalled.
    std::chrono::milliseconds connectTimeout = std::chrono::seconds(60);
    std::chrono::milliseconds totalTimeout = std::chrono::minutes(10);  ///< For an exchange that keeps moving.

    bool HasCredentials() const { return !user.empty() && !password.empty(); }
};

HttpRequest HttpGet(std::string url);
HttpRequest HttpHead(std::string url);
/// A form: the fields are encoded and the content type is application/x-www-form-urlencoded.
HttpRequest HttpPostForm(std::string url, const FormFields& fields);
/// Exactly these bytes, with no content type of its own: add one with the headers if the server wants it.
HttpRequest HttpPostRaw(std::string url, std::string body);

/// How an exchange ended. Only Answered means that an answer arrived whole; its status may still be an error.
enum class HttpEnd {
    Answered,
    Aborted,             ///< By the caller, or because the client shut down.
    ConnectTimedOut,     ///< No connection within the connect time-out.
    TimedOut,            ///< Connected, but the whole exchange took longer than the total time-out.
    Stalled,             ///< Connected, but no byte moved for the connect time-out: the server stopped answering.
    Unreachable,         ///< The name did not resolve, or nobody listened.
    CertificateRefused,  ///< The server's certificate was not trusted, was made out to another host, or could not be
                         ///< checked.
    Cut,                 ///< The connection closed before the answer was whole.
    Refused,             ///< The address or a redirect went to a scheme that is not allowed, or was malformed.
    DiskFull,            ///< The body file could not be written for want of room.
    NotWritable,         ///< The body file's folder cannot be written.
    Failed,              ///< Anything else; the message tells.
};

std::string_view ToString(HttpEnd end);

/// What came back. Also filled in part when the exchange failed after the headers.
struct HttpResponse {
    HttpEnd end = HttpEnd::Failed;
    int status = -1;            ///< The final answer's status; -1 when none arrived.
    std::string statusMessage;  ///< Such as "Not Found"; the usual phrase when the server sent none.
    HttpHeaders headers;        ///< Of the final answer, after any redirects, in the order received.
    std::string body;           ///< Empty when it went to the request's body file.
    std::string effectiveUrl;   ///< Where the answer came from, after redirects.
    /// Why it failed, for a person: what went wrong, in a sentence. It never quotes the address's query or password.
    std::string error;

    /// The exchange ended with an answer whose status is 2xx or 304.
    bool Succeeded() const { return end == HttpEnd::Answered && ((status >= 200 && status < 300) || status == 304); }
    /// A status line arrived, though the exchange may have failed after it (Cut, Stalled, DiskFull...).
    bool HasAnswer() const { return status >= 0; }

    /// The body as UTF-8, without a byte-order mark; a UTF-16 body is converted.
    std::string Text() const;

    /// The first value of a header, the name compared without regard to case.
    std::optional<std::string_view> Header(std::string_view name) const;
};

/// The phrase that usually goes with a status, such as "Not Found"; empty for unknown ones.
std::string_view StandardStatusMessage(int status);

}  // namespace Engine
