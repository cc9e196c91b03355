#pragma once
// Finding an object by catalogue number or by words of its common names: the catalogue list of
// the search page, the match score, the ranked result rows and the scan of each name file.

#include <array>
#include <string>
#include <string_view>

namespace kestrune {

struct AppState;

constexpr int kFoundRows = 50;
constexpr int kSearchCatalogueCount = 9;

// One entry of the search page's catalogue list; entry k selects category k - 2.
struct SearchCatalogue {
    const char* text;
    int category;
    int largest;   // largest number the number search accepts
};
extern const std::array<SearchCatalogue, kSearchCatalogueCount> kSearchCatalogues;

// One result row: the catalogue entry, the object and its score.
struct SearchSlot {
    int entry = 0;
    int number = 0;
    int extension = 0;
    int score = 0;
    std::string text;   // empty: the slot holds no result
};
using SearchSlots = std::array<SearchSlot, kFoundRows>;

// The length of the longest stretch of `search` found in `candidate`, ignoring case, capped at
// the length of `search`; blanks of the search text may match beyond the candidate's ends.
int MatchScore(std::string_view search, std::string_view candidate);

// Puts a result into the first `keep` rows, after every result scoring the same or higher; the
// last kept slot falls off. Dropped when every kept slot scores at least as high.
void InsertMatch(SearchSlots& rows, SearchSlot result, int keep);

// The number the number search uses for catalogue entry `entry`: clamped to the catalogue's
// largest number (the Sun, 0, for the solar system).
int ClampFindNumber(const AppState& s, int entry, int number);

// Whether the catalogue of `entry` holds an object of that number and extension code. True when
// it cannot tell (catalogue not loaded).
bool CatalogueHasObject(const AppState& s, int entry, int number, int extension);

// The text search over the names of catalogue entry `entry`: the best `keep` matches of the
// trimmed `text`, highest score first. False when a name file is missing: its message has been
// shown and `rows` is unchanged. An empty text does nothing (false).
bool TextSearch(const AppState& s, int entry, const std::string& text, int keep, SearchSlots& rows);

// The search text of a star's name record: Flamsteed number, component, constellation genitive
// and common name ("58 Orionis, Betelgeuse").
std::string StarSearchText(const std::string& designation, const std::string& name);

} // namespace kestrune
