/*
 * Computes digests and runs Triple DES through OpenSSL's EVP interface. The text overloads only
 * convert, to byte views or to and from Base64, and pass on to the byte overloads. Digests end in
 * the byte form of GetHash, and both cipher directions end in RunCipher. RunCipher builds a
 * CipherKey, which may itself call GetMd5Hash, and keeps it for the whole operation. Failures are
 * thrown as Engine::Error.
 */
#include "foundation/security/cryptography_tools.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <memory>

#include "engine/core/error.h"
#include "foundation/security/base64.h"

namespace VornTools {
namespace {

// Views the text without copying it, so the text must outlive the span.
std::span<const std::uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

const EVP_MD* DigestOf(HashAlgorithm hash) {
    switch (hash) {
        case HashAlgorithm::MD5:
            return EVP_md5();
        case HashAlgorithm::SHA1:
            return EVP_sha1();
        case HashAlgorithm::SHA256:
            return EVP_sha256();
        case HashAlgorithm::SHA384:
            return EVP_sha384();
        case HashAlgorithm::SHA512:
            return EVP_sha512();
    }
    // Reached by a value that no case names, such as a number cast to the enum.
    throw Engine::Error("Unknown hash algorithm {}.", static_cast<int>(hash));
}

std::string Hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    // The upper four bits come first, so 0xAB gives "ab".
    for (const std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

/// The three DES keys, wiped when done with.
class CipherKey {
public:
    CipherKey(std::string_view key, bool useHashing) {
        // An MD5 digest has 16 bytes, so a hashed key passes the length check whatever its text.
        // An unhashed key must itself have 16 or 24 bytes.
        Bytes given = useHashing ? CrytographyTools::GetMd5Hash(key) : Bytes(BytesOf(key).begin(), BytesOf(key).end());
        if (given.size() != 16 && given.size() != 24) {
            // The destructor does not run when the constructor throws, and it would not cover this
            // local copy, so the key bytes are wiped by hand before each throw.
            OPENSSL_cleanse(given.data(), given.size());
            throw Engine::Error("A Triple-DES key is 16 or 24 bytes long; this one has {}.", given.size());
        }
        std::copy(given.begin(), given.end(), bytes.begin());
        // A two-part key uses its first part again as the third.
        if (given.size() == 16) std::copy(given.begin(), given.begin() + 8, bytes.begin() + 16);
        OPENSSL_cleanse(given.data(), given.size());

        // The cipher encrypts, decrypts and encrypts again, so two equal neighbouring parts would
        // cancel out and leave single DES. The first and third parts are not compared, because a
        // 16-byte key makes them equal on purpose.
        if (SameApartFromParity(0, 8) || SameApartFromParity(8, 16)) {
            OPENSSL_cleanse(bytes.data(), bytes.size());
            throw Engine::Error("The Triple-DES key is weak: two of its parts are equal. Choose another key.");
        }
    }
    ~CipherKey() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
    // Not copyable, so no second copy of the key bytes arises from passing the object around.
    CipherKey(const CipherKey&) = delete;
    CipherKey& operator=(const CipherKey&) = delete;

    const unsigned char* Data() const { return bytes.data(); }

private:
    bool SameApartFromParity(std::size_t first, std::size_t second) const {
        for (std::size_t i = 0; i < 8; ++i) {
            // The lowest bit of each DES key byte is parity, which the cipher ignores; 0x10 and
            // 0x11 therefore count as equal.
            if ((bytes[first + i] & 0xFE) != (bytes[second + i] & 0xFE)) return false;
        }
        return true;
    }

    std::array<unsigned char, 24> bytes{};
};

Bytes RunCipher(std::span<const std::uint8_t> input, std::string_view key, bool useHashing, bool encrypt) {
    if (!encrypt && input.size() % 8 != 0) {
        throw Engine::Error("The cipher text is {} bytes long, which is no whole number of 8-byte blocks.",
                            input.size());
    }
    const CipherKey cipherKey(key, useHashing);
    const std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // ECB mode takes no initialization vector, hence the null after the key.
    if (!context || EVP_CipherInit_ex(context.get(), EVP_des_ede3_ecb(), nullptr, cipherKey.Data(), nullptr,
                                      encrypt ? 1 : 0) != 1) {
        throw Engine::Error("The Triple-DES cipher is not available.");
    }

    // Encrypting adds 1 to 8 bytes of padding: 16 bytes become 24, and empty input becomes 8. The
    // resize at the end cuts the buffer to what was written.
    Bytes output(input.size() + 8);
    int written = 0;
    int last = 0;
    const bool ok =
        EVP_CipherUpdate(context.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) == 1 &&
        EVP_CipherFinal_ex(context.get(), output.data() + written, &last) == 1;
    if (!ok) {
        // The update step may already have written plain text by the time the final step rejects
        // the padding.
        OPENSSL_cleanse(output.data(), output.size());
        throw Engine::Error("The cipher text does not decrypt: the key is wrong or the data is damaged.");
    }
    output.resize(static_cast<std::size_t>(written + last));
    return output;
}

}  // namespace

Bytes CrytographyTools::GetHash(HashAlgorithm hash, std::string_view input) {
    return GetHash(hash, BytesOf(input));
}

Bytes CrytographyTools::GetHash(HashAlgorithm hash, std::span<const std::uint8_t> data) {
    // Room for the longest digest, cut afterwards to the real size, such as 16 bytes for MD5 or 32
    // for SHA-256.
    Bytes digest(EVP_MAX_MD_SIZE);
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &size, DigestOf(hash), nullptr) != 1) {
        throw Engine::Error("The digest could not be computed.");
    }
    digest.resize(size);
    return digest;
}

std::string CrytographyTools::GetHashString(HashAlgorithm hash, std::string_view input) {
    return Hex(GetHash(hash, input));
}

Bytes CrytographyTools::GetMd5Hash(std::string_view input) {
    return GetHash(HashAlgorithm::MD5, input);
}

std::string CrytographyTools::GetMd5HashString(std::string_view input) {
    return GetHashString(HashAlgorithm::MD5, input);
}

Bytes CrytographyTools::GetSHA256(std::span<const std::uint8_t> data) {
    return GetHash(HashAlgorithm::SHA256, data);
}

std::string CrytographyTools::EncryptTDES(std::string_view toEncrypt, std::string_view key, bool useHashing) {
    return ToBase64(EncryptTDES(BytesOf(toEncrypt), key, useHashing));
}

Bytes CrytographyTools::EncryptTDES(std::span<const std::uint8_t> toEncryptArray, std::string_view key,
                                    bool useHashing) {
    return RunCipher(toEncryptArray, key, useHashing, true);
}

std::string CrytographyTools::Decrypt(std::string_view cipherString, std::string_view key, bool useHashing) {
    // The decoded bytes are a temporary that lives until the end of this statement, long enough
    // for the span that Decrypt takes.
    const Bytes plain = Decrypt(FromBase64(cipherString), key, useHashing);
    return {plain.begin(), plain.end()};
}

Bytes CrytographyTools::Decrypt(std::span<const std::uint8_t> cipherArray, std::string_view key, bool useHashing) {
    return RunCipher(cipherArray, key, useHashing, false);
}

}  // namespace VornTools
