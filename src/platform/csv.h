#pragma once
// Comma-separated lines: the one writer and reader of the list and plan files that other
// programs open. Fields with a comma, a quote or a line break are quoted, quotes doubled.

#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

std::string CsvLine(const std::vector<std::string>& fields);

// Splits one line (without its line break) into at most maxFields fields, each at most
// maxFieldLength bytes. False for an unclosed quote, text after a closing quote, or a line past
// either bound; `error` then says which.
bool ParseCsvLine(std::string_view line, std::vector<std::string>& fields, std::size_t maxFields,
                  std::size_t maxFieldLength, std::string& error);

// The lines of a text, without their "\n" or "\r\n"; a final line without a break counts.
std::vector<std::string_view> TextLines(std::string_view text);

} // namespace kestrune
