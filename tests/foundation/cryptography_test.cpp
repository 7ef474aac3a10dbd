/*
 * Checks digests, Triple DES and Base64 against known values and against the openssl command, so
 * that the results agree with another implementation and not merely with themselves. Each text is
 * written to a temporary file, openssl is run on that file, and its first word of output is
 * compared with what the library gives for the same bytes. Failures are expected as thrown errors
 * whose message names the cause.
 */
#include <gmock/gmock.h>

#include "engine/core/error.h"
#include "foundation/security/base64.h"
#include "foundation/security/cryptography_tools.h"
#include "support/paths.h"

namespace VornTools {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

/// What the openssl command makes of a file: its first word of output.
std::string OpenSsl(const std::string& arguments) {
    const Testing::CommandResult result = Testing::RunCommand("openssl " + arguments);
    EXPECT_EQ(result.status, 0) << result.output;
    // With -r, dgst prints the digest, a space and the file name, so the cut leaves the digest
    // alone. Output with neither space nor line end is kept whole.
    return result.output.substr(0, result.output.find_first_of(" \n"));
}

std::string Hex(const Bytes& bytes) {
    std::string text;
    // Two lowercase digits per byte, as openssl prints them; without the padding a byte such as
    // 0x0a would lose its zero.
    for (const std::uint8_t byte : bytes) text += fmt::format("{:02x}", byte);
    return text;
}

class Cryptography : public testing::Test {
protected:
    std::string Written(std::string_view text) const { return folder.Write("input", text).string(); }

    Testing::TempFolder folder;
};

TEST_F(Cryptography, DigestsAgreeWithTheOpensslCommand) {
    // The texts cover empty input, plain ASCII, characters of several bytes and an input longer
    // than one hash block.
    for (const std::string& text :
         {std::string(), std::string("abc"), std::string("Façade nord, étage 3 — 120 m²"), std::string(1000, 'x')}) {
        const std::string file = Written(text);
        EXPECT_EQ(CrytographyTools::GetMd5HashString(text), OpenSsl("dgst -md5 -r " + file)) << text;
        EXPECT_EQ(CrytographyTools::GetHashString(HashAlgorithm::SHA1, text), OpenSsl("dgst -sha1 -r " + file));
        EXPECT_EQ(Hex(CrytographyTools::GetSHA256(Bytes(text.begin(), text.end()))),
                  OpenSsl("dgst -sha256 -r " + file));
        EXPECT_EQ(CrytographyTools::GetHashString(HashAlgorithm::SHA512, text), OpenSsl("dgst -sha512 -r " + file));
    }
    EXPECT_EQ(CrytographyTools::GetMd5HashString(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(CrytographyTools::GetMd5Hash("abc").size(), 16u);
}

TEST_F(Cryptography, TripleDesAgreesWithTheOpensslCommandBothWays) {
    const std::string key = "plan-tags";
    // A hashed key is the MD5 of the key text, its first half serving again as the third part.
    const std::string md5 = CrytographyTools::GetMd5HashString(key);
    // The MD5 is 16 bytes, or 32 hex digits. Its first 16 digits added again make 48, the 24 bytes
    // that Triple DES takes.
    const std::string openSslKey = md5 + md5.substr(0, 16);

    for (const std::string text : {"", "1234567", "12345678", "Mot de passe : Élodie&Co ✓"}) {
        const std::string cipher = CrytographyTools::EncryptTDES(text, key);
        EXPECT_EQ(cipher, OpenSsl("enc -des-ede3 -base64 -A -K " + openSslKey + " -in " + Written(text))) << text;
        // Padding adds between 1 and 8 bytes: 7 bytes of text give 8, but 8 give 16, since a full
        // block gets a whole block of padding.
        EXPECT_EQ(FromBase64(cipher).size(), 8 * (text.size() / 8 + 1));
        EXPECT_EQ(CrytographyTools::Decrypt(cipher, key), text);
    }
    // Empty text still gives one block of 8 bytes, which is 12 characters in Base64.
    EXPECT_EQ(CrytographyTools::EncryptTDES("", key).size(), 12u);
    // Nothing random goes into the cipher, so equal text and key give equal output.
    EXPECT_EQ(CrytographyTools::EncryptTDES("same", key), CrytographyTools::EncryptTDES("same", key));
}

TEST_F(Cryptography, UnhashedKeysAreUsedAsTheyStand) {
    const std::string key = "0123456789abcdefFEDCBA98";  // 24 bytes of text.
    const std::string hexKey = Hex(Bytes(key.begin(), key.end()));
    // The last argument turns hashing off, so the key's own 24 bytes are used and openssl gets
    // them as hex.
    const std::string cipher = CrytographyTools::EncryptTDES("étage", key, false);
    EXPECT_EQ(cipher, OpenSsl("enc -des-ede3 -base64 -A -K " + hexKey + " -in " + Written("étage")));
    EXPECT_EQ(CrytographyTools::Decrypt(cipher, key, false), "étage");
}

TEST_F(Cryptography, FailuresReachTheCaller) {
    const std::string cipher = CrytographyTools::EncryptTDES("secret login", "right key");
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    // Eight Base64 characters hold 6 bytes, less than a block of 8. The keys refused as weak have
    // two adjoining 8-byte parts that are equal, the first two or the last two.
    for (const auto& [call, message] : {
             Case{[&] { CrytographyTools::Decrypt("not base64!", "right key"); }, "not valid Base64"},
             Case{[&] { CrytographyTools::Decrypt(cipher.substr(0, 8), "right key"); }, "no whole number"},
             Case{[&] { CrytographyTools::Decrypt(cipher, "wrong key"); }, "key is wrong"},
             Case{[] { CrytographyTools::EncryptTDES("x", "short", false); }, "16 or 24 bytes"},
             Case{[] { CrytographyTools::EncryptTDES("x", "abcdefghabcdefgh", false); }, "weak"},
             // Equal apart from the parity bits: 'a' and '`' differ only in the lowest bit.
             Case{[] { CrytographyTools::EncryptTDES("x", "abcdefgh`bcdefgh", false); }, "weak"},
             Case{[] { CrytographyTools::EncryptTDES("x", "12345678abcdefghabcdefgh", false); }, "weak"},
         }) {
        EXPECT_THAT(call, ThrowsMessage<Engine::Error>(HasSubstr(message)));
    }
}

TEST(Base64, RoundTripsAndRefusesDamage) {
    for (const std::string text : {"", "f", "fo", "foo", "foob", "fooba", "foobar"}) {
        const Bytes bytes(text.begin(), text.end());
        EXPECT_EQ(FromBase64(ToBase64(bytes)), bytes);
    }
    EXPECT_EQ(ToBase64(Bytes{'f', 'o', 'o', 'b'}), "Zm9vYg==");
    EXPECT_EQ(FromBase64("Zm9v\r\nYg=="), (Bytes{'f', 'o', 'o', 'b'}));
    // In turn: a length that is no multiple of four, padding before the end, a character outside
    // the alphabet, and nothing but padding.
    for (const char* bad : {"Zm9", "Zm=v", "Zm9v!A==", "===="}) EXPECT_THROW(FromBase64(bad), Engine::Error) << bad;
}

}  // namespace
}  // namespace VornTools
