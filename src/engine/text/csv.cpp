/*
 * Reads CSV through libcsv and quotes single fields. The parser calls AddField at the end of a
 * field and EndRow at the end of a row; both reach the Table through an untyped pointer, and
 * openRow gathers fields until EndRow moves it into rows.
 */
#include "engine/text/csv.h"

#include <csv.h>
#include <fmt/core.h>

#include <memory>
#include <stdexcept>
#include <utility>

#include "engine/text/strings.h"

namespace Engine {
namespace {

struct Table {
    std::vector<CsvRow> rows;
    CsvRow openRow;

    static void AddField(void* field, std::size_t size, void* table) {
        static_cast<Table*>(table)->openRow.emplace_back(std::string_view(static_cast<const char*>(field), size));
    }

    static void EndRow(int /*terminator*/, void* handle) {
        Table& table = *static_cast<Table*>(handle);
        table.rows.push_back(std::exchange(table.openRow, {}));
    }
};

}  // namespace

std::vector<CsvRow> ReadCsv(std::string_view text, char delimiter) {
    csv_parser state{};
    csv_init(&state, CSV_STRICT | CSV_STRICT_FINI);
    const std::unique_ptr<csv_parser, void (*)(csv_parser*)> parser(&state, csv_free);
    csv_set_delim(parser.get(), delimiter);
    csv_set_space_func(parser.get(), [](unsigned char) { return 0; });

    const std::string plain = DecodeText(text);
    Table table;
    const std::size_t read =
        csv_parse(parser.get(), plain.data(), plain.size(), Table::AddField, Table::EndRow, &table);
    // csv_parse stops short at a misplaced quote. csv_fini reports an unclosed one and also
    // delivers a last row that has no line break. The finished rows and fields, plus one, give the
    // position in the message.
    if (read != plain.size() || csv_fini(parser.get(), Table::AddField, Table::EndRow, &table) != 0) {
        throw std::runtime_error(fmt::format("CSV row {}, field {}: a quote is misplaced or never closed",
                                             table.rows.size() + 1, table.openRow.size() + 1));
    }
    return std::move(table.rows);
}

std::string QuoteCsvField(std::string_view field) {
    return '"' + ReplaceAll(field, "\"", "\"\"") + '"';
}

}  // namespace Engine
