/*
 * Percent-encodes addresses and takes them apart; the encoders share one routine that goes byte by
 * byte, each passing the set of characters it lets through, and no function keeps state between
 * calls.
 */
#include "engine/text/url.h"

#include <fmt/core.h>
#include <unicode/idna.h>

#include <cctype>
#include <memory>

#include "engine/text/icu_text.h"

namespace Engine {
namespace {

bool IsEscape(std::string_view text) {
    const auto isHex = [](unsigned char c) { return std::isxdigit(c) != 0; };
    return text.size() >= 3 && text[0] == '%' && isHex(text[1]) && isHex(text[2]);
}

/// A "%" among the `kept` characters keeps it only where it starts an escape.
std::string PercentEncode(std::string_view text, std::string_view kept) {
    std::string encoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool isPlain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             std::string_view("-._~").find(c) != text.npos;
        // With "%" kept, "50%25" stays whole, while the "%" of "50% off" becomes "%25".
        const bool isKept = kept.find(c) != kept.npos && (c != '%' || IsEscape(text.substr(i)));
        // The cast keeps a byte above 127 from printing as a negative number: "é" in UTF-8 becomes
        // "%C3%A9".
        encoded += isPlain || isKept ? std::string(1, c) : fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
    return encoded;
}

}  // namespace

std::string EscapeUrlComponent(std::string_view text) {
    return PercentEncode(text, "");
}

std::string EscapeUrl(std::string_view url) {
    return PercentEncode(url, ":/?#[]@!$&'()*+,;=%");
}

std::string EncodeForm(const FormFields& fields) {
    std::string form;
    for (const auto& [name, value] : fields) {
        form += fmt::format("{}{}={}", form.empty() ? "" : "&", EscapeUrlComponent(name), EscapeUrlComponent(value));
    }
    return form;
}

std::string FileUrl(std::string_view path) {
    return "file://" + PercentEncode(path, "/");
}

std::string AddressOf(std::string_view pathOrUrl) {
    return pathOrUrl.find("://") != std::string_view::npos ? std::string(pathOrUrl) : FileUrl(pathOrUrl);
}

std::string UrlWithoutSecrets(std::string_view url) {
    std::string plain(url.substr(0, url.find_first_of("?#")));
    const std::size_t schemeEnd = plain.find("://");
    const std::size_t host = schemeEnd == plain.npos ? 0 : schemeEnd + 3;
    const std::size_t at = plain.rfind('@', plain.find('/', host));
    if (at != plain.npos && at >= host) plain.erase(host, at + 1 - host);
    return plain;
}

std::optional<std::string> DomainToAscii(std::string_view domain) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::IDNA> mapping(icu::IDNA::createUTS46Instance(UIDNA_CHECK_BIDI, status));
    if (!mapping) return std::nullopt;
    icu::UnicodeString ascii;
    icu::IDNAInfo info;
    mapping->nameToASCII(ToIcu(domain), ascii, info, status);
    // ICU reports a faulty name in the info and can leave the status at success, so both are
    // asked.
    if (U_FAILURE(status) || info.hasErrors()) return std::nullopt;
    return FromIcu(ascii);
}

}  // namespace Engine
