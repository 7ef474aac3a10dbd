#include "engine/io/http_types.h"

#include "engine/text/strings.h"

namespace Engine {

HttpRequest HttpGet(std::string url) {
    return {.url = std::move(url)};
}

HttpRequest HttpHead(std::string url) {
    return {.url = std::move(url), .method = HttpMethod::Head};
}

HttpRequest HttpPostForm(std::string url, const FormFields& fields) {
    return {.url = std::move(url),
            .method = HttpMethod::Post,
            .headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
            .body = EncodeForm(fields)};
}

HttpRequest HttpPostRaw(std::string url, std::string body) {
    return {.url = std::move(url), .method = HttpMethod::Post, .body = std::move(body)};
}

std::string_view ToString(HttpEnd end) {
    switch (end) {
        case HttpEnd::Answered:
            return "answered";
        case HttpEnd::Aborted:
            return "aborted";
        case HttpEnd::ConnectTimedOut:
            return "connect timed out";
        case HttpEnd::TimedOut:
            return "timed out";
        case HttpEnd::Unreachable:
            return "unreachable";
        case HttpEnd::CertificateRefused:
            return "certificate refused";
        case HttpEnd::Cut:
            return "cut";
        case HttpEnd::Stalled:
            return "stalled";
        case HttpEnd::Refused:
            return "refused";
        case HttpEnd::DiskFull:
            return "disk full";
        case HttpEnd::NotWritable:
            return "not writable";
        case HttpEnd::Failed:
            return "failed";
    }
    return "failed";
}

std::string HttpResponse::Text() const {
    return DecodeText(body);
}

std::optional<std::string_view> HttpResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (EqualsIgnoringCase(key, name)) return value;
    }
    return std::nullopt;
}

std::string_view StandardStatusMessage(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 202:
            return "Accepted";
        case 204:
            return "No Content";
        case 206:
            return "Partial Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 304:
            return "Not Modified";
        case 307:
            return "Temporary Redirect";
        case 308:
            return "Permanent Redirect";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 410:
            return "Gone";
        case 413:
            return "Payload Too Large";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            return "";
    }
}

}  // namespace Engine
