#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vellumix {

/// Writes the objects of a file in order and remembers where each one starts, for the cross-reference table.
class ObjectWriter {
public:
    explicit ObjectWriter(std::ostream& stream) : stream(stream) {}

    /// Records the current offset as the next object's.
    void BeginObject() { offsets.push_back(written); }
    /// Text goes out as 7-bit ASCII. Throws pdfBufferErrorException when the stream fails.
    void Write(std::string_view text);
    void Write(std::span<const std::uint8_t> bytes);
    /// Writes "stream", the bytes and the end of the stream and of its object.
    void WriteStream(std::span<const std::uint8_t> bytes);

    std::uint64_t Written() const { return written; }
    const std::vector<std::uint64_t>& Offsets() const { return offsets; }

private:
    void Put(const char* data, std::size_t size);

    std::ostream& stream;
    std::uint64_t written = 0;
    std::vector<std::uint64_t> offsets;
};

}  // namespace Vellumix
