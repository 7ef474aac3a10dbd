/*
 * Sends text and bytes through Put, which counts them so that BeginObject can record offsets. The
 * count starts at 0 with the writer, whatever the stream's own position is.
 */
#include "export/pdf/object_writer.h"

#include <ios>

#include "export/pdf/exceptions.h"

namespace Vellumix {

void ObjectWriter::Put(const char* data, std::size_t size) {
    stream.write(data, static_cast<std::streamsize>(size));
    if (!stream) {
        auto inner = std::make_exception_ptr(std::ios_base::failure("The output stream refused the bytes"));
        throw Exceptions::pdfBufferErrorException("Errore nella scrittura del Buffer", inner);
    }
    // Counted after the check, so refused bytes do not enter the offsets.
    written += size;
}

void ObjectWriter::Write(std::string_view text) {
    std::string ascii(text);
    for (char& c : ascii)
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    Put(ascii.data(), ascii.size());
}

void ObjectWriter::Write(std::span<const std::uint8_t> bytes) {
    Put(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void ObjectWriter::WriteStream(std::span<const std::uint8_t> bytes) {
    Write("stream\r\n");
    Write(bytes);
    // The line break before endstream is not part of the stream's /Length.
    Write("\r\nendstream\r\nendobj\r\n");
}

}  // namespace Vellumix
