/*
 * Loads a font file whole into memory and decodes big-endian numbers and strings from it; the
 * writing side appends them in the same byte order. The sequential reads go through readByteArray,
 * and that through Bytes, so one range check guards them. The spans handed out view the stream's
 * own buffer and must not outlive it.
 */
#include "export/pdf/font_streams.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "export/pdf/exceptions.h"

namespace Vellumix {

AdvancedFileStream::AdvancedFileStream(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) throw Exceptions::pdfGenericIOException(file.string() + ": " + std::strerror(errno));
    bytes.assign(std::istreambuf_iterator<char>(stream), {});
    if (stream.bad()) throw Exceptions::pdfGenericIOException(file.string() + ": the file cannot be read");
}

std::span<const std::uint8_t> AdvancedFileStream::Bytes(std::size_t offset, std::size_t length) const {
    // Subtracting after the first test avoids the overflow that offset + length could have: with
    // 10 bytes, offset 8 and length 4 fail because 2 < 4.
    if (offset > bytes.size() || bytes.size() - offset < length) throw TruncatedFontError();
    return std::span(bytes).subspan(offset, length);
}

std::uint32_t AdvancedFileStream::readULong_BE() {
    const auto b = readByteArray(4);
    // Widened before the shift, since a byte of 0x80 or more moved up by 24 bits would not fit an
    // int.
    return static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
           static_cast<std::uint32_t>(b[2]) << 8 | b[3];
}

std::uint16_t AdvancedFileStream::readUShort_BE() {
    const auto b = readByteArray(2);
    return static_cast<std::uint16_t>(b[0] << 8 | b[1]);
}

std::uint8_t AdvancedFileStream::readByte() {
    return readByteArray(1)[0];
}

std::span<const std::uint8_t> AdvancedFileStream::readByteArray(std::size_t length) {
    // Checked before the position moves, so a failed read leaves it where it was.
    const auto span = Bytes(position, length);
    position += length;
    return span;
}

std::string AdvancedFileStream::readString(std::size_t length) {
    const auto span = readByteArray(length);
    return {span.begin(), span.end()};
}

std::u16string AdvancedFileStream::readUnicodeString(std::size_t length) {
    // An odd length is rounded down: 5 reads two characters and leaves the fifth byte unread.
    const auto span = readByteArray(length / 2 * 2);
    std::u16string text;
    for (std::size_t i = 0; i + 1 < span.size(); i += 2) text += static_cast<char16_t>(span[i] << 8 | span[i + 1]);
    return text;
}

void AdvancedFileStream::SetPosition(std::size_t to) {
    // The end itself is a valid position; reading one byte or more from there throws.
    if (to > bytes.size()) throw TruncatedFontError();
    position = to;
}

void AdvancedMemoryStream::writeULong_BE(std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AdvancedMemoryStream::writeUShort_BE(std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value));
}

std::uint32_t TableChecksum(std::span<const std::uint8_t> data) {
    std::uint32_t sum = 0;
    // The bytes 01 02 03 04 05 make 0x01020304 + 0x05000000 = 0x06020304.
    for (std::size_t i = 0; i < data.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t j = 0; j < 4; ++j) word = word << 8 | (i + j < data.size() ? data[i + j] : 0);
        sum += word;
    }
    return sum;
}

}  // namespace Vellumix
