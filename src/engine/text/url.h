#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Web addresses as text.
namespace Engine {

using FormFields = std::vector<std::pair<std::string, std::string>>;

/// For one value inside an address: percent-encodes all but letters, digits and "-._~".
std::string EscapeUrlComponent(std::string_view text);

/// For a whole address: percent-encodes spaces, accents and whatever else no address may hold. Separators and existing
/// escapes stay.
std::string EscapeUrl(std::string_view url);

/// "a=1%202&b=x%26y", for a query or the body of a form.
std::string EncodeForm(const FormFields& fields);

/// The address of a local file as other programs want it: "file:///a%20b/%231.pdf".
std::string FileUrl(std::string_view path);

/// An address as it stands, and an absolute local path as its FileUrl.
std::string AddressOf(std::string_view pathOrUrl);

/// The address without its query, its fragment and any "user:password@": the form that may be logged.
std::string UrlWithoutSecrets(std::string_view url);

/// The ASCII form of an international domain name; nothing when the name is not valid.
std::optional<std::string> DomainToAscii(std::string_view domain);

}  // namespace Engine
