#pragma once
// Lists to and from other programs: comma-separated files with a header line, and plain text
// files of one object name per line. Every imported row is placed through the search; rows it
// cannot place are reported by line number and skipped.

#include <optional>
#include <string>
#include <vector>

#include "state/object_lists_data.h"

namespace kestrune {

struct AppState;

constexpr std::size_t kImportFileLimit = 1 << 20;
constexpr int kImportLineLimit = 5000;

// The columns of the exported file, as its header line names them.
extern const char* const kListCsvHeader;

// An object named as the search understands it: a catalogue and number ("NGC 224", "M42",
// "SAO 113271", "IC 434", "Lynd 1622", "Barnard 33", "Arp 244", "RC3 12"), a body's name
// ("Mars"), or words of the common names, which must match in full ("Orion Nebula"). The entry
// has the object's label and stored position. This is the one place the import asks the search.
std::optional<SelectionEntry> ResolveListEntry(AppState& s, const std::string& text);

// The list as the exported file: header, then name, catalogue and number, RA (hours) and Dec
// (degrees) J2000, magnitude, type, note.
std::string ListToCsv(AppState& s, const std::vector<SelectionEntry>& entries);

struct ListImport {
    std::vector<SelectionEntry> entries;
    std::vector<std::string> problems;   // "Line 4: ..." in file order
};

// A comma-separated file (its first line the header, which names the columns "name" and
// "catalogue" it reads) or, for any other file, one name per line; at most `room` objects are
// taken, the rows past it reported. Empty lines and lines starting with "#" are skipped.
ListImport ImportList(AppState& s, const std::string& bytes, bool csv, int room);

// Reads a file to import, bounded by kImportFileLimit; false with the reason otherwise.
bool ReadImportFile(const std::string& path, std::string& bytes, std::string& why);

} // namespace kestrune
