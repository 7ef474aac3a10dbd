#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace VornTools {

using Bytes = std::vector<std::uint8_t>;

enum class HashAlgorithm { MD5, SHA1, SHA256, SHA384, SHA512 };

/// Digests and the Triple-DES cipher that stored logins, project files, cache names and plan tags are made with.
///
/// Texts are taken as UTF-8. Nothing here holds a key: every caller passes its own, from its settings. The cipher is
/// Triple-DES in ECB mode with PKCS#7 padding and, unless told otherwise, a key that is the MD5 digest of the key
/// text: weak by today's measure, and kept because what was stored with it must still open. Failures (text that is
/// not Base64, damaged or wrongly keyed cipher text, a key of the wrong length or a weak one) throw Engine::Error.
class CrytographyTools {
public:
    static Bytes GetHash(HashAlgorithm hash, std::string_view input);
    static Bytes GetHash(HashAlgorithm hash, std::span<const std::uint8_t> data);
    /// Lower-case hexadecimal, two digits a byte.
    static std::string GetHashString(HashAlgorithm hash, std::string_view input);

    static Bytes GetMd5Hash(std::string_view input);
    static std::string GetMd5HashString(std::string_view input);
    static Bytes GetSHA256(std::span<const std::uint8_t> data);

    /// The cipher text in Base64.
    static std::string EncryptTDES(std::string_view toEncrypt, std::string_view key, bool useHashing = true);
    /// Without hashing, the key text itself is the key and must be 16 or 24 bytes long.
    static Bytes EncryptTDES(std::span<const std::uint8_t> toEncryptArray, std::string_view key,
                             bool useHashing = true);

    static std::string Decrypt(std::string_view cipherString, std::string_view key, bool useHashing = true);
    static Bytes Decrypt(std::span<const std::uint8_t> cipherArray, std::string_view key, bool useHashing = true);
};

}  // namespace VornTools
