#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

using CsvRow = std::vector<std::string>;

/// Reads rows of fields. A quoted field may hold delimiters, line breaks and doubled quotes; blanks around an unquoted
/// one are kept. Any line ending and a byte-order mark are accepted, and empty lines are skipped. Throws
/// std::runtime_error, naming the row, when a quote is misplaced or never closed.
std::vector<CsvRow> ReadCsv(std::string_view text, char delimiter = ',');

/// The field in quotes, with its own quotes doubled.
std::string QuoteCsvField(std::string_view field);

}  // namespace Engine
