#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vellumix {

/// Raised by a read past the end of a font file: the file is shorter than its own tables say.
class TruncatedFontError : public std::out_of_range {
public:
    TruncatedFontError() : std::out_of_range("The font file ends too early") {}
};

/// A font file held in memory, read at a position in big-endian order as font files are written. Every read is
/// checked against the end of the file.
class AdvancedFileStream {
public:
    /// Throws pdfGenericIOException with the system's message when the file cannot be read.
    explicit AdvancedFileStream(const std::filesystem::path& file);
    explicit AdvancedFileStream(std::vector<std::uint8_t> bytes) : bytes(std::move(bytes)) {}

    std::uint32_t readULong_BE();
    std::int16_t readShort_BE() { return static_cast<std::int16_t>(readUShort_BE()); }
    std::uint16_t readUShort_BE();
    std::uint8_t readByte();
    std::span<const std::uint8_t> readByteArray(std::size_t length);
    /// One character a byte.
    std::string readString(std::size_t length);
    /// UTF-16, big-endian; `length` is in bytes.
    std::u16string readUnicodeString(std::size_t length);

    void SetPosition(std::size_t position);
    void SkipBytes(std::size_t count) { SetPosition(position + count); }
    std::size_t Position() const { return position; }
    std::size_t Length() const { return bytes.size(); }
    /// The bytes from `offset` on, `length` of them. Throws TruncatedFontError when they are not all there.
    std::span<const std::uint8_t> Bytes(std::size_t offset, std::size_t length) const;

private:
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
};

/// Bytes being written in big-endian order.
class AdvancedMemoryStream {
public:
    void writeULong_BE(std::uint32_t value);
    void writeUShort_BE(std::uint16_t value);
    void writeShort_BE(std::int16_t value) { writeUShort_BE(static_cast<std::uint16_t>(value)); }
    void writeByteArray(std::span<const std::uint8_t> data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
    /// One byte a character.
    void writeString(std::string_view text) { bytes.insert(bytes.end(), text.begin(), text.end()); }
    /// Zero bytes up to the next multiple of four.
    void PadToFour() { bytes.resize((bytes.size() + 3) / 4 * 4); }

    std::size_t Length() const { return bytes.size(); }
    std::vector<std::uint8_t>& Bytes() { return bytes; }

private:
    std::vector<std::uint8_t> bytes;
};

/// The sum of big-endian 32-bit words, the last one padded with zeros, modulo 2^32.
std::uint32_t TableChecksum(std::span<const std::uint8_t> data);

}  // namespace Vellumix
