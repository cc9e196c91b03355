/*
 * Builds and splits single comma-separated lines, and cuts a text into lines. CsvLine quotes a
 * field only when its content requires it, and ParseCsvLine decides from the first character of
 * each field whether it is quoted. The parser keeps no state between calls; on failure the output
 * holds the fields finished before the error.
 */
#include "platform/csv.h"

namespace kestrune {

std::string CsvLine(const std::vector<std::string>& fields)
{
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        const std::string& f = fields[i];
        if (f.find_first_of(",\"\r\n") == std::string::npos) {
            out += f;
            continue;
        }
        out += '"';
        // The field a"b is written as "a""b".
        for (char c : f) {
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

bool ParseCsvLine(std::string_view line, std::vector<std::string>& fields, std::size_t maxFields,
                  std::size_t maxFieldLength, std::string& error)
{
    fields.clear();
    std::string field;
    std::size_t i = 0;
    // The count is tested before the push, so fields never grows past maxFields. The clear is
    // needed because a moved-from string has unspecified content.
    auto finish = [&]() {
        if (fields.size() >= maxFields) {
            error = "more than " + std::to_string(maxFields) + " fields";
            return false;
        }
        fields.push_back(std::move(field));
        field.clear();
        return true;
    };
    for (;;) {
        if (i < line.size() && line[i] == '"') {
            ++i;
            for (;;) {
                if (i >= line.size()) {
                    error = "a quote is not closed";
                    return false;
                }
                if (line[i] == '"') {
                    // Looking one character ahead tells a doubled quote, which stands for one
                    // quote, from the closing one.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
                if (field.size() > maxFieldLength) {
                    error = "a field is longer than " + std::to_string(maxFieldLength) + " characters";
                    return false;
                }
            }
            if (i < line.size() && line[i] != ',') {
                error = "text after a closing quote";
                return false;
            }
        } else {
            // A quote that is not the first character of a field is ordinary text here.
            while (i < line.size() && line[i] != ',') {
                field += line[i++];
                if (field.size() > maxFieldLength) {
                    error = "a field is longer than " + std::to_string(maxFieldLength) + " characters";
                    return false;
                }
            }
        }
        if (!finish())
            return false;
        // The end is tested before the comma is passed, so "a," goes round again and yields an
        // empty second field. An empty line yields one empty field.
        if (i >= line.size())
            return true;
        ++i;  // the comma
    }
}

// The views point into the caller's text, which must outlive them. Empty lines are kept, but a
// final "\n" adds no extra line.
std::vector<std::string_view> TextLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view l = text.substr(pos, end - pos);
        if (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);
        lines.push_back(l);
        pos = end + 1;
    }
    return lines;
}

} // namespace kestrune
