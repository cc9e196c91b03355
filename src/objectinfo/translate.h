#pragma once
// Readable text for the terse codes of the RNGC and IC records: Dreyer's visual description, the
// Palomar Sky Survey description and the cross-reference codes.

#include <array>
#include <string>
#include <vector>

#include "catalogues/deepsky_records.h"

namespace kestrune {

// Dictionaries in their files' order, both fields of each record trimmed of blanks.
using Dictionary = std::vector<DictionaryEntry>;

// The Palomar dictionary is grouped by the code's first character in this order; each entry gives
// the 1-based number of the group's first record, the group ending where the next one begins.
struct PalomarGroupStart {
    char first;
    int record;
};
extern const std::array<PalomarGroupStart, 42> kPalomarGroups;
// One past the dictionary's last record: the start of the empty groups at the end.
constexpr int kPalomarRecords = 1714;

struct CrossReferenceRow {
    const char* code;
    const char* text;
};
extern const std::array<CrossReferenceRow, 33> kCrossReferenceTable;

// Translations on dictionaries already in memory.
std::string TranslateDreyerCode(const std::string& code, const Dictionary& dreyer);
std::string TranslatePalomarCode(const std::string& code, const Dictionary& palomar);

// The same on the dictionary files of the data folder `progPath` (ending in "/"), read for each
// call. A missing file shows "Could not open file " + path and gives an empty translation.
std::string TranslateDreyerCode(const std::string& code, const std::string& progPath);
std::string TranslatePalomarCode(const std::string& code, const std::string& progPath);

struct CrossReferences {
    std::vector<std::string> lines;  // one per reference, in order; every reference is kept
    int icNumber = 0;                // the last IC number named, 0 when none
    int messierNumber = 0;           // the last Messier number named, 0 when none
};

// Throws ConversionError when an "IC" or "M" reference carries a number that is not an integer.
CrossReferences TranslateCrossReferences(const std::string& code);

// Blanks off both ends.
std::string TrimBlanks(const std::string& text);

} // namespace kestrune
