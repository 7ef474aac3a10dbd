/*
 * Gives the PDF tests their tools: taking written files apart, reading rendered pages, and
 * building small TrueType fonts in memory. Written produces a file as a string, StreamOf cuts one
 * object's stream out of it, and DecodeHex or Inflate turns such a stream back into its content.
 * MadeFont::Bytes builds each table with a ByteWriter, collects them in a map, and then writes the
 * directory and the tables in that map's order. Helpers that cannot make sense of their input
 * mostly throw, so a broken file ends the test with a message.
 */
#include "pdf_test_support.h"

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

namespace Testing {

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
    // Stream buffer iterators keep white space and zero bytes; a file that cannot be opened gives
    // an empty vector.
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

std::vector<std::uint8_t> Inflate(std::span<const std::uint8_t> compressed) {
    z_stream stream{};
    inflateInit(&stream);
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::vector<std::uint8_t> result;
    std::uint8_t buffer[65536];
    int status = Z_OK;
    // Each turn refills the same buffer and keeps only the part that zlib filled. Cut-off input
    // ends the loop with an error status instead of Z_STREAM_END, and the state is freed before
    // the throw.
    while (status == Z_OK) {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        result.insert(result.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) throw std::runtime_error("The stream is not whole zlib data");
    return result;
}

std::string DecodeHex(std::string_view hex) {
    std::string text;
    // Stops at the '>' that ends the data, so `hex` may run on past the stream: "710A>..." gives
    // "q\n". The digits must come in whole pairs, as '>' is looked for only at the start of a
    // pair.
    for (std::size_t i = 0; i + 1 < hex.size() && hex[i] != '>'; i += 2)
        text += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return text;
}

std::string Written(Vellumix::pdfDocument& document) {
    std::ostringstream stream;
    document.createPDF(stream);
    return stream.str();
}

std::string StreamOf(const std::string& file, int id) {
    // The line end in front keeps a search for object 1 from matching inside "11 0 obj".
    const std::size_t object = file.find("\r\n" + std::to_string(id) + " 0 obj\r\n");
    if (object == std::string::npos) throw std::runtime_error("No object " + std::to_string(id));
    const std::size_t start = file.find("stream\r\n", object) + 8;
    return file.substr(start, file.find("\r\nendstream", start) - start);
}

int Occurrences(std::string_view text, std::string_view part) {
    int count = 0;
    // Counts matches that do not overlap: "aa" stands once in "aaa". The search moves on by the
    // length of `part`, which must not be empty.
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

std::array<int, 3> Rendering::At(int x, int y) const {
    // Pixel (100, 717) of a page 612 wide starts at (717 × 612 + 100) × 3 = 1316712. An index past
    // the end throws; an x past the width would land in the next row.
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb.at(at), rgb.at(at + 1), rgb.at(at + 2)};
}

Rendering ReadPpm(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::string magic;
    int maximum = 0;
    Rendering rendering;
    stream >> magic >> rendering.width >> rendering.height >> maximum;
    // Exactly one byte parts the header from the pixels. Skipping all white space here would
    // swallow leading pixel bytes such as 10 or 32.
    stream.get();
    if (magic != "P6" || maximum != 255) throw std::runtime_error("Not a binary PPM file: " + file.string());
    rendering.rgb.resize(static_cast<std::size_t>(rendering.width) * rendering.height * 3);
    stream.read(reinterpret_cast<char*>(rendering.rgb.data()), static_cast<std::streamsize>(rendering.rgb.size()));
    return rendering;
}

namespace {

// Writes numbers with the high byte first, as TrueType wants them. Every method returns the
// writer, so a table reads as one chain of fields.
struct ByteWriter {
    std::vector<std::uint8_t> data;

    // Only the low 16 bits are kept, so negative values come out in two's complement: -200 becomes
    // FF 38.
    ByteWriter& U16(int value) {
        data.push_back(static_cast<std::uint8_t>(value >> 8));
        data.push_back(static_cast<std::uint8_t>(value));
        return *this;
    }
    ByteWriter& U32(std::uint32_t value) {
        return U16(static_cast<int>(value >> 16)).U16(static_cast<int>(value & 0xFFFF));
    }
    ByteWriter& Zeros(std::size_t count) {
        data.resize(data.size() + count);
        return *this;
    }
    ByteWriter& Append(const std::vector<std::uint8_t>& more) {
        data.insert(data.end(), more.begin(), more.end());
        return *this;
    }
};

std::uint32_t Checksum(const std::vector<std::uint8_t>& data) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < data.size(); i += 4) {
        std::uint32_t word = 0;
        // Bytes missing from the last word count as zero, which matches the padding that Bytes
        // puts after each table.
        for (std::size_t j = 0; j < 4; ++j) word = word << 8 | (i + j < data.size() ? data[i + j] : 0);
        sum += word;
    }
    return sum;
}

}  // namespace

std::vector<std::uint8_t> MadeFont::Square(int size) {
    ByteWriter glyph;
    glyph.U16(1).U16(0).U16(0).U16(size).U16(size);  // one contour and its box
    glyph.U16(3).U16(0);                             // its last point, no instructions
    // Flag 1 marks a point on the curve with 16-bit steps for x and y. The steps below run through
    // (0, 0), (size, 0), (size, size) and (0, size).
    for (int i = 0; i < 4; ++i) glyph.data.push_back(1);
    glyph.U16(0).U16(size).U16(0).U16(-size);
    glyph.U16(0).U16(0).U16(size).U16(0);
    return glyph.data;
}

std::vector<std::uint8_t> MadeFont::Composite(std::initializer_list<std::pair<int, int>> components) {
    ByteWriter glyph;
    glyph.U16(-1).U16(0).U16(0).U16(1000).U16(1000);
    std::size_t left = components.size();
    for (const auto& [component, dx] : components) {
        // 0x1 and 0x2 say that the offsets are 16-bit distances, and 0x20 that another component
        // follows. Two components thus get 0x23 and 0x03; a reader would run past the glyph if the
        // last one kept 0x20.
        glyph.U16(0x1 | 0x2 | (--left > 0 ? 0x20 : 0)).U16(component).U16(dx).U16(0);
    }
    return glyph.data;
}

std::vector<std::uint8_t> MadeFont::Bytes() const {
    const int count = static_cast<int>(glyphs.size());
    const int metrics = horizontalMetrics < 0 ? count : horizontalMetrics;
    // The map sorts the tags by byte value, the order that the table directory must have.
    std::map<std::string, std::vector<std::uint8_t>> tables;

    ByteWriter glyf, loca;
    for (const auto& glyph : glyphs) {
        // A glyph's length is the gap to the next offset, so an empty glyph repeats its offset and
        // one more entry closes the list. A leading empty glyph and two squares of 34 bytes give
        // 0, 0, 34, 68.
        loca.U32(static_cast<std::uint32_t>(glyf.data.size()));
        glyf.Append(glyph.outline);
        if (glyf.data.size() % 2) glyf.Zeros(1);
    }
    loca.U32(static_cast<std::uint32_t>(glyf.data.size()));
    tables["glyf"] = glyf.data;
    tables["loca"] = loca.data;

    ByteWriter head;
    head.U32(0x00010000).U32(0x00010000).U32(0).U32(0x5F0F3CF5).U16(0).U16(unitsPerEm).Zeros(16);
    // The 1 before the last field announces 32-bit offsets in "loca"; it has to change together
    // with the U32 calls above.
    head.U16(0).U16(-200).U16(1000).U16(800).U16(0).U16(8).U16(2).U16(1).U16(0);
    tables["head"] = head.data;

    ByteWriter hhea;
    hhea.U32(0x00010000).U16(800).U16(-200).U16(0).U16(1000).U16(0).U16(0).U16(1000).U16(1).U16(0).Zeros(12);
    hhea.U16(metrics);
    tables["hhea"] = hhea.data;

    ByteWriter maxp;
    maxp.U32(0x00010000).U16(count).U16(64).U16(8).U16(64).U16(8).U16(2).Zeros(12).U16(4).U16(2);
    tables["maxp"] = maxp.data;

    ByteWriter os2;
    os2.U16(0).U16(500).U16(400).U16(5).U16(0).Zeros(20).U16(0).Zeros(10).Zeros(16);
    os2.data.insert(os2.data.end(), {'M', 'A', 'D', 'E'});
    os2.U16(0x40).U16(32).U16(0xFFFD).U16(800).U16(-200).U16(0).U16(800).U16(200);
    tables["OS/2"] = os2.data;

    ByteWriter post;
    post.U32(0x00030000).U32(0xFFF48000).U16(-100).U16(50).U32(0).Zeros(16);  // italic angle -11.5
    tables["post"] = post.data;

    ByteWriter name;
    const std::u16string names[] = {u"Made", u"Made Regular", u"Made Regular"};
    const int ids[] = {1, 4, 6};
    // The texts start after the header of 6 bytes and three records of 12. Lengths and offsets are
    // in bytes, two for each UTF-16 unit, so the texts lie at 0, 8 and 32.
    name.U16(0).U16(3).U16(6 + 12 * 3);
    int offset = 0;
    for (int i = 0; i < 3; ++i) {
        name.U16(3).U16(1).U16(0x409).U16(ids[i]).U16(static_cast<int>(names[i].size() * 2)).U16(offset);
        offset += static_cast<int>(names[i].size() * 2);
    }
    for (const auto& text : names)
        for (const char16_t unit : text) name.U16(unit);
    tables["name"] = name.data;

    ByteWriter hmtx;
    for (int i = 0; i < count; ++i) {
        // Glyphs past `metrics` get a side bearing only and share the last advance written.
        if (i < metrics) hmtx.U16(glyphs[i].advance);
        hmtx.U16(0);
    }
    tables["hmtx"] = hmtx.data;

    auto all = segments;
    // The format demands a last segment at 0xFFFF; with delta 1 it wraps round to glyph 0.
    all.push_back({0xFFFF, 0xFFFF, 1, {}});
    const int segmentCount = static_cast<int>(all.size());
    ByteWriter ends, starts, deltas, rangeOffsets, glyphArray;
    int arrayEntries = 0;
    for (int i = 0; i < segmentCount; ++i) {
        ends.U16(all[i].end);
        starts.U16(all[i].start);
        deltas.U16(all[i].delta);
        // The distance in bytes from this entry itself to the segment's first glyph. With three
        // segments in all and two glyphs already listed, segment 1 gets (3 - 1 + 2) × 2 = 8.
        rangeOffsets.U16(all[i].glyphArray.empty() ? 0 : (segmentCount - i + arrayEntries) * 2);
        for (const auto glyph : all[i].glyphArray) glyphArray.U16(glyph);
        arrayEntries += static_cast<int>(all[i].glyphArray.size());
    }
    ByteWriter subtable;
    subtable.U16(4).U16(16 + 8 * segmentCount + 2 * arrayEntries).U16(0).U16(2 * segmentCount).U16(2).U16(0).U16(0);
    subtable.Append(ends.data).U16(0).Append(starts.data).Append(deltas.data).Append(rangeOffsets.data);
    subtable.Append(glyphArray.data);
    ByteWriter cmap;
    if (groups.empty()) {
        cmap.U16(0).U16(1).U16(platform).U16(encoding).U32(12).Append(subtable.data);
    } else {
        // Beside the 16-bit map, one of the whole of Unicode.
        ByteWriter full;
        full.U16(12).U16(0).U32(16 + 12 * static_cast<std::uint32_t>(groups.size())).U32(0);
        full.U32(static_cast<std::uint32_t>(groups.size()));
        for (const Group& group : groups) full.U32(group.first).U32(group.last).U32(group.glyph);
        cmap.U16(0).U16(2).U16(platform).U16(encoding).U32(20).U16(3).U16(10);
        // The second map lies straight after the first, behind 20 bytes of header and two records.
        cmap.U32(20 + static_cast<std::uint32_t>(subtable.data.size())).Append(subtable.data).Append(full.data);
    }
    tables["cmap"] = cmap.data;

    ByteWriter file;
    const int tableCount = static_cast<int>(tables.size());
    // The search fields suit 8 to 15 tables: 128 is 8 × 16 and 3 is the logarithm of 8. The ten
    // tables here leave 160 - 128 = 32.
    file.U32(0x00010000).U16(tableCount).U16(128).U16(3).U16(tableCount * 16 - 128);
    std::uint32_t at = 12 + 16 * tableCount;
    for (const auto& [tag, data] : tables) {
        file.data.insert(file.data.end(), tag.begin(), tag.end());
        file.U32(Checksum(data)).U32(at).U32(static_cast<std::uint32_t>(data.size()));
        // The directory gives the true length, but the next table starts on a multiple of 4: 34
        // bytes take up 36.
        at += static_cast<std::uint32_t>((data.size() + 3) / 4 * 4);
    }
    for (const auto& [tag, data] : tables) {
        file.Append(data);
        file.Zeros((4 - data.size() % 4) % 4);
    }
    return file.data;
}

std::filesystem::path MadeFont::WriteTo(const TempFolder& folder, const std::string& name) const {
    const auto bytes = Bytes();
    return folder.Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace Testing
