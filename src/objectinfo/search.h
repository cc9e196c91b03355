#pragma once
// Finding an object. Two ways in: the search page's scan of one catalogue's name files by its
// match score (the catalogue list, the score, the ranked result rows), and SearchIndex, one index
// over every catalogue and the solar system that the tool bar's search box asks as the user
// types (designations in any spelling, Bayer and Flamsteed designations, common names).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct AppState;
struct ElementTables;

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

// The search text of a star's name record: Flamsteed number, Greek letter with its component,
// constellation genitive and common name ("58 α Orionis, Betelgeuse").
std::string StarSearchText(const std::string& designation, const std::string& name);

// ---- The index over everything ----------------------------------------------------------------

// A typed or stored name as the index compares it: lower case, accents dropped, Greek letters
// spelled out ("α²" is "alpha2"), apostrophes dropped, every other mark a word break, words
// separated by one blank.
std::string FoldSearchText(std::string_view utf8);

// How well a match fits what was typed, best first.
enum class MatchRank : int { Exact = 0, Prefix = 1, Word = 2 };

constexpr float kUnknownMagnitude = 100.0f;

struct SearchMatch {
    int category = 0;          // ObjectCategory: star, body or deep-sky catalogue
    int number = 0;            // SAO, body index or catalogue number
    int extension = 0;         // letter code of RNGC and Barnard numbers
    MatchRank rank = MatchRank::Word;
    // The place: a star's J2000 position and proper motion (arc seconds a year), a deep-sky
    // object's catalogue position; a body's is worked out for the moment it is wanted.
    float ra = 0.0f, dec = 0.0f, pmRA = 0.0f, pmDec = 0.0f;
    float magnitude = kUnknownMagnitude;   // kUnknownMagnitude when the catalogue gives none
    std::string designation;   // "M 42", "SAO 113271", "Jupiter"
    std::string text;          // the row: "M 42 – NGC 1976, Orion Nebula, diffuse nebula, 4.0 mag"
};

// Built once from a data folder's position and name files and the element table, then asked any
// number of times. Files that are missing are left out without a message.
class SearchIndex {
public:
    void Build(const std::string& root, const ElementTables& elements);
    bool Empty() const { return entries_.empty(); }
    std::size_t Entries() const { return entries_.size(); }
    std::size_t Keys() const { return keys_.size(); }
    // Bytes held by the index.
    std::size_t MemoryBytes() const;

    // The best `max` matches of the typed text: exact designations and names first, then those
    // it begins, then those with a word it begins; brighter before fainter within each.
    std::vector<SearchMatch> Find(std::string_view text, int max) const;

private:
    struct Entry {
        int32_t number = 0;
        int8_t category = 0;
        int8_t extension = 0;
        int8_t type = -1;          // deep-sky object type, -1 none
        float ra = 0.0f, dec = 0.0f, pmRA = 0.0f, pmDec = 0.0f;
        float magnitude = kUnknownMagnitude;
        uint32_t text = 0;         // into pool_: the star's search text or the other designations
        uint32_t names = 0;        // into pool_: common names, ", " between them
    };
    struct Key {
        uint32_t offset = 0;       // into keyChars_
        uint16_t length = 0;
        bool word = false;         // begins at a word inside a name
        uint32_t entry = 0;
    };
    friend class SearchIndexBuilder;

    std::string_view KeyText(const Key& k) const { return {keyChars_.data() + k.offset, k.length}; }
    std::string_view Pooled(uint32_t at) const;
    SearchMatch MatchOf(uint32_t entry, MatchRank rank, std::string_view matchedName) const;
    bool LookUpSao(int number, SearchMatch& out) const;

    std::string root_;
    std::vector<Entry> entries_;
    std::vector<Key> keys_;        // sorted by their text
    std::string keyChars_;
    std::string pool_;             // zero-terminated texts; offset 0 is the empty text
};

// The index of the state's data folder, built on the first call (and again for another folder).
const SearchIndex& SkySearchIndex(const AppState& s);

// Whether the match stands below the horizon at the moment shown.
bool MatchBelowHorizon(AppState& s, const SearchMatch& m);
// The row as the list shows it at the moment shown: a body's magnitude of the moment, and
// ", below the horizon" for a match that is.
std::string MatchRowText(AppState& s, const SearchMatch& m);
// Makes the match the current object with its place of the moment, and marks it on the sky.
void MakeMatchCurrent(AppState& s, const SearchMatch& m);

} // namespace kestrune
