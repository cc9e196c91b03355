/*
 * Turns typed text into objects of the catalogues in two separate ways. TextSearch reads one
 * catalogue's name file at each call and ranks its rows by the longest run of matching characters,
 * while SearchIndex is built once over the bodies, deep-sky files and named stars and then answers
 * prefix lookups in memory. Build files folded keys through SearchIndexBuilder, and Find folds the
 * typed text with the same FoldSearchText, so a change to the folding affects both sides. A match
 * found by the index is then placed for the current moment by MatchBelowHorizon, MatchRowText and
 * MakeMatchCurrent, which all go through PlaceOfMoment.
 */
#include "objectinfo/search.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <unordered_map>
#include <vector>

#include "astro/frames.h"
#include "astro/riseset.h"
#include "catalogues/deepsky_files.h"
#include "catalogues/deepsky_records.h"
#include "catalogues/star_file.h"
#include "objectinfo/object_info.h"
#include "objectinfo/object_lists.h"
#include "platform/binary_io.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "state/app_state.h"
#include "state/sky_model.h"

namespace kestrune {

// The position in this table is the entry number that TextSearch, ClampFindNumber and
// CatalogueHasObject take. SearchStars and SearchBodies write 0 and 1 into their rows as literals,
// so the first two rows must keep their places. The last field is the largest number that
// ClampFindNumber lets through, and the 0 of the solar system row is never used as a bound because
// that category returns earlier.
const std::array<SearchCatalogue, kSearchCatalogueCount> kSearchCatalogues{{
    {"SAO, stars", StarCategory, 258997},
    {"Solar system objects ", PlanetCategory, 0},
    {"RNGC, Revised New General Catalogue", RngcCategory, 8163},
    {"IC, Index Catalogue", IcCategory, 5386},
    {"Messier Catalogue", MessierCategory, 110},
    {"Lynd catalogue of dark nebulae", LyndCategory, 1791},
    {"Barnard catlogue of dark nebulae", BarnardCategory, 348},
    {"Arp, catalogue of peculiar galaxies", ArpCategory, 338},
    {"RC3, Reference Catalog of bright galaxies", Rc3Category, 23011},
}};

namespace {

// Strips blanks, tabs and line ends from both ends and leaves inner ones alone. A text of nothing
// but such characters gives an empty string, since the first loop then runs b up to e and the
// second has nothing left to do.
std::string Trim(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
        --e;
    return std::string(s.substr(b, e - b));
}

// The cast to unsigned char is needed because toupper is undefined for negative values other than
// EOF, which bytes of UTF-8 text can be where char is signed.
char Upper(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }

// The score of MatchScore with the search text upper-cased once and the padded candidate built
// in a buffer that is reused from one candidate to the next.
class TextMatcher {
public:
    explicit TextMatcher(std::string_view search) : S_(search)
    {
        std::transform(S_.begin(), S_.end(), S_.begin(), Upper);
    }

    // Slides the search text along the candidate and returns the longest run of equal characters
    // at any alignment, so the result lies between 0 and the length of the search text. "ORION"
    // against "Orion Nebula" gives 5, and "ORXON" gives 2. The caller's buffer C is overwritten at
    // each call and serves only to save allocations.
    int Score(std::string_view candidate, std::string& C) const
    {
        const int n = int(S_.size());
        if (n == 0)
            return 0;
        // With n-1 blanks on both sides, the first and last alignments still overlap the candidate
        // by one character, so partial matches at its ends count. A blank inside the search text
        // can match this padding: "A B" against "A" scores 2, for the A and the blank after it.
        C.assign(std::size_t(n - 1), ' ');
        for (char c : candidate)
            C += Upper(c);
        C.append(std::size_t(n - 1), ' ');
        const int alignments = int(C.size()) - n;
        int best = 0;
        for (int a = 0; a <= alignments; ++a) {
            const char* c = C.data() + a;
            int run = 0;
            for (int k = 0; k < n; ++k) {
                if (S_[std::size_t(k)] == c[k]) {
                    if (++run > best)
                        best = run;
                } else {
                    run = 0;
                }
            }
            // No alignment can score more than the full length, so the remaining ones need not be
            // tried.
            if (run == n)
                return n;
        }
        return best;
    }

private:
    std::string S_;
};

// Keeps the best matches of one search. A candidate is considered only when it scores at least
// the score of the last candidate that was; the row text is built only then.
class MatchCollector {
public:
    // The rows are held by reference and filled as candidates are offered, so they must outlive
    // the collector and should start out empty.
    MatchCollector(const std::string& text, int keep, SearchSlots& rows)
        : matcher_(text), keep_(keep), rows_(rows) {}

    // With an alternative spelling of the candidate, the better score of the two counts.
    template <class RowText>
    void Offer(int entry, int number, int extension, std::string_view candidate, RowText row,
               std::string_view alternative = {})
    {
        if (candidate.empty())
            return;
        int score = matcher_.Score(candidate, buffer_);
        if (!alternative.empty())
            score = std::max(score, matcher_.Score(alternative, buffer_));
        // The threshold rises with every accepted candidate and never falls. Scores offered in the
        // order 3, 5, 4, 5 leave the rows 5, 5, 3: the 4 is passed over although it beats the 3,
        // because a 5 had already been accepted. The order of the records in a file therefore
        // influences the result.
        if (score <= 0 || score < threshold_)
            return;
        // The row text is made by calling row() here, inside Offer, which is why the callers'
        // lambdas may capture loop variables by reference.
        InsertMatch(rows_, SearchSlot{entry, number, extension, score, row()}, keep_);
        threshold_ = score;
    }

private:
    TextMatcher matcher_;
    std::string buffer_;
    int keep_;
    int threshold_ = 0;
    SearchSlots& rows_;
};

// The two parts are joined without adding a separator, so ProgPath has to end with one.
std::string FilePath(const AppState& s, const char* rel) { return s.Settings.ProgPath + rel; }

// Reads a whole name file; a missing one shows its message.
bool ReadNameFile(const std::string& path, BinaryReader& in)
{
    if (!FileExists(path)) {
        ShowMessage("Could not open file " + path);
        return false;
    }
    in = BinaryReader::FromFile(path);
    return true;
}

// Offers two spellings of each star, the plain search text and the form with the constellation
// spelled out, and the better score counts. The row always shows the plain one. Reading stops at
// kNameRecords or at the first record that cannot be read, and records read up to then still
// count.
bool SearchStars(const AppState& s, MatchCollector& found)
{
    BinaryReader in;
    if (!ReadNameFile(FilePath(s, "Catalogs/SAO/NAME_CROSSREF.DAT"), in))
        return false;
    NameRecord rec;
    for (int k = 0; k < kNameRecords && ReadNameRecord(in, rec); ++k) {
        const std::string candidate = StarSearchText(rec.designation, rec.name);
        // "Alpha Orionis" finds "58 α Orionis" as well as "α Orionis" does.
        const std::string spelled = Trim(FormatStarDesignation(rec.designation, rec.name).name);
        found.Offer(0, rec.number, 0, candidate, [&] {
            return "SAO " + std::to_string(rec.number) + ", " + candidate;
        }, spelled);
    }
    return true;
}

// Works from the element records in memory, so unlike the other searches it has no file that could
// be missing. The row's number is the index of the record, and records with a blank name drop out
// in Offer.
void SearchBodies(const AppState& s, MatchCollector& found)
{
    const auto& records = s.Elements.records;
    for (int i = 0; i < int(records.size()); ++i) {
        const std::string name = Trim(records[std::size_t(i)].name);
        found.Offer(1, i, 0, name, [&] { return name; });
    }
}

bool ReadNames(const AppState& s, std::vector<NamesRecord>& names)
{
    BinaryReader in;
    if (!ReadNameFile(FilePath(s, kNamesFile), in))
        return false;
    names = ReadNamesFile(in);
    return true;
}

// RNGC, IC and Messier: the common names of Names.dat by the catalogue's number field.
bool SearchNames(const AppState& s, int entry, MatchCollector& found)
{
    std::vector<NamesRecord> names;
    if (!ReadNames(s, names))
        return false;
    // The whole comma-separated name list of a record is one candidate here, so a run of matching
    // characters may lie in any of its names and the row shows them all. Records without a number
    // in the chosen catalogue are passed over, and the extension is kept for RNGC alone.
    for (const NamesRecord& r : names) {
        const int category = kSearchCatalogues[std::size_t(entry)].category;
        const int number = category == RngcCategory ? r.rngc : category == IcCategory ? r.ic : r.messier;
        if (number < 1)
            continue;
        const int extension = category == RngcCategory ? r.extension : 0;
        const std::string candidate = Trim(r.names);
        found.Offer(entry, number, extension, candidate, [&] {
            const char* prefix = category == RngcCategory ? "NGC " : category == IcCategory ? "IC " : "M ";
            return prefix + std::to_string(number) + ExtensionLetter(extension) + ", " + candidate;
        });
    }
    return true;
}

// Lynd and Barnard: the names of Barnard.dat. Every record the file holds is read, the last one
// too. A nebula without a Lynd number is no Lynd object.
bool SearchDarkNebulae(const AppState& s, int entry, MatchCollector& found)
{
    BinaryReader in;
    if (!ReadNameFile(FilePath(s, kBarnardFile), in))
        return false;
    const bool lynd = kSearchCatalogues[std::size_t(entry)].category == LyndCategory;
    for (const BarnardRecord& r : ReadBarnardFile(in)) {
        const std::string candidate = Trim(r.name);
        if (lynd) {
            if (r.lynd == 0)
                continue;
            found.Offer(entry, r.lynd, 0, candidate, [&] {
                return "Lynd " + std::to_string(r.lynd) + ", " + candidate;
            });
        } else {
            found.Offer(entry, r.number, r.extension, candidate, [&] {
                return "Barnard " + std::to_string(r.number) + ExtensionLetter(r.extension) + ", " + candidate;
            });
        }
    }
    return true;
}

// Records beyond kArpXRefRecords are cut off before the search. The number shown is the one stored
// in the record, not its position in the file.
bool SearchArp(const AppState& s, int entry, MatchCollector& found)
{
    BinaryReader in;
    if (!ReadNameFile(FilePath(s, kArpXRefFile), in))
        return false;
    std::vector<ArpXRefRecord> records = ReadArpXRefFile(in);
    if (records.size() > std::size_t(kArpXRefRecords))
        records.resize(std::size_t(kArpXRefRecords));
    for (const ArpXRefRecord& r : records) {
        const std::string candidate = Trim(r.names);
        found.Offer(entry, r.arp, 0, candidate, [&] {
            return "Arp " + std::to_string(r.arp) + ", " + candidate;
        });
    }
    return true;
}

// RC3: the names of the RNGC object each RC3 galaxy is, found in Names.dat.
bool SearchRc3(const AppState& s, int entry, MatchCollector& found)
{
    BinaryReader in;
    if (!ReadNameFile(FilePath(s, kRc3XRefFile), in))
        return false;
    const std::vector<Rc3XRefRecord> xref = ReadRc3XRefFile(in);
    std::vector<NamesRecord> names;
    if (!ReadNames(s, names))
        return false;
    // The first names record of each RNGC number and extension, as a scan from the top finds it.
    std::unordered_map<int, const NamesRecord*> byRngc;
    // Number and extension are packed into one integer, so RNGC 224 with extension 1 becomes 224 *
    // 16 + 1 = 3585; extensions must stay below 16 to keep the keys apart. emplace leaves an
    // existing key alone, which is what makes the first record win. The map points into names, so
    // that vector must not change while the map is in use.
    for (const NamesRecord& r : names)
        byRngc.emplace(r.rngc * 16 + r.extension, &r);
    for (std::size_t j = 0; j < xref.size(); ++j) {
        const Rc3XRefRecord& x = xref[j];
        if (x.rngc == 0)
            continue;
        const auto it = byRngc.find(x.rngc * 16 + x.rngcExtension);
        if (it == byRngc.end())
            continue;
        const std::string candidate = Trim(it->second->names);
        // An RC3 galaxy is numbered by its position in the cross-reference file, counted from 1.
        // Galaxies without an RNGC number, or whose RNGC object has no names record, cannot be
        // found by name.
        const int number = int(j) + 1;
        found.Offer(entry, number, 0, candidate, [&] {
            return "RC3 " + std::to_string(number) + ", " + candidate;
        });
    }
    return true;
}

}  // namespace

// Makes the plain text under which a star is searched and listed. ", Sirius" becomes "Sirius", and
// a lone separator is trimmed to "," and then emptied. An empty result is meaningful:
// MatchCollector skips such a candidate, and SearchIndex shows the SAO number instead.
std::string StarSearchText(const std::string& designation, const std::string& name)
{
    std::string text = Trim(FormatStarDesignation(designation, name).plain);
    if (!text.empty() && text.back() == ',')
        text.pop_back();
    // A record with neither number nor constellation would start with the separator.
    if (text.rfind(", ", 0) == 0)
        text.erase(0, 2);
    return text;
}

// The caller's rows are replaced only when the search could run. Blank text, an entry out of range
// or a missing file returns false and leaves the earlier rows as they were; a search that ran
// without a match returns true and hands over empty ones.
bool TextSearch(const AppState& s, int entry, const std::string& text, int keep, SearchSlots& rows)
{
    const std::string search = Trim(text);
    if (search.empty() || entry < 0 || entry >= kSearchCatalogueCount)
        return false;
    SearchSlots found;
    MatchCollector collector(search, keep, found);
    bool read = true;
    switch (kSearchCatalogues[std::size_t(entry)].category) {
    case StarCategory: read = SearchStars(s, collector); break;
    case PlanetCategory: SearchBodies(s, collector); break;
    case RngcCategory:
    case IcCategory:
    case MessierCategory: read = SearchNames(s, entry, collector); break;
    case LyndCategory:
    case BarnardCategory: read = SearchDarkNebulae(s, entry, collector); break;
    case ArpCategory: read = SearchArp(s, entry, collector); break;
    // The categories not named above come down to RC3, given the rows of kSearchCatalogues. A new
    // row of another category needs its own case, or it would be searched as RC3.
    default: read = SearchRc3(s, entry, collector); break;
    }
    if (read)
        rows = std::move(found);
    return read;
}

// Limits a typed number from above only; zero and negative numbers pass through and are left for
// CatalogueHasObject to judge. Bodies are not chosen by number and always give 0. For Barnard the
// table's bound is 348, but with an object 370 in memory a typed 400 becomes 370.
int ClampFindNumber(const AppState& s, int entry, int number)
{
    if (entry < 0 || entry >= kSearchCatalogueCount)
        return number;
    const SearchCatalogue& cat = kSearchCatalogues[std::size_t(entry)];
    if (cat.category == PlanetCategory)
        return 0;
    int largest = cat.largest;
    // A catalogue in memory whose numbers run past the list's bound (Barnard's go to 370) keeps
    // its last objects reachable.
    if (cat.category >= RngcCategory) {
        for (const DeepSkyObject& o : s.DeepSky.Cat[std::size_t(cat.category)].objects)
            largest = std::max(largest, o.number);
    }
    return std::min(number, largest);
}

// Checks a catalogue number against the file that would supply its data. A missing file counts as
// true so that the caller goes on to the page. The searched catalogues compare the number, and
// where there is one the extension, with the record that came back, so a neighbouring record is
// not taken for the object.
bool CatalogueHasObject(const AppState& s, int entry, int number, int extension)
{
    if (entry < 0 || entry >= kSearchCatalogueCount)
        return false;
    const int category = kSearchCatalogues[std::size_t(entry)].category;
    auto file = [&](const char* rel) { return FilePath(s, rel); };
    // A missing file is reported by the page that reads it, not here.
    auto missing = [&](const char* rel) { return !FileExists(file(rel)); };
    switch (category) {
    case StarCategory: {
        const std::string path = file("Catalogs/SAO/SAO_FULL.DAT");
        if (!FileExists(path))
            return true;
        // The record's offset is computed from the number, so numbers below 1 are refused before
        // the seek. A number past the end of the file makes the read fail, which gives false as
        // well.
        if (number < 1)
            return false;
        std::ifstream f(path, std::ios::binary);
        f.seekg(FullStarRecordOffset(number));
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kFullStarRecordSize));
        if (!f.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
            return false;
        BinaryReader in(std::move(bytes));
        FullStarRecord rec;
        return ReadFullStarRecord(in, rec) && rec.number == number;
    }
    case PlanetCategory: return true;
    case RngcCategory: {
        if (missing(kRngcFullFile))
            return true;
        RngcFullRecord rec;
        return FindRngcFullRecord(file(kRngcFullFile), number, extension, rec) &&
               rec.number == number && rec.extension == extension;
    }
    case IcCategory: {
        if (missing(kIcFullFile))
            return true;
        IcFullRecord rec;
        return LoadIcFullRecord(file(kIcFullFile), number, rec);
    }
    case MessierCategory: {
        if (missing(kMessierFile))
            return true;
        MessierRecord rec;
        return LoadMessierRecord(file(kMessierFile), number, rec);
    }
    case LyndCategory: {
        if (missing(kLyndFullFile))
            return true;
        LyndFullRecord rec;
        return FindLyndFullRecord(file(kLyndFullFile), number, rec) && rec.number == number;
    }
    case BarnardCategory: {
        if (missing(kBarnardFile))
            return true;
        BarnardRecord rec;
        return FindBarnardRecord(file(kBarnardFile), number, extension, rec) && rec.number == number &&
               rec.extension == extension;
    }
    case ArpCategory: {
        if (missing(kArpFile))
            return true;
        ArpRecord rec;
        // Records are fetched by position here, so a place in the file can exist without holding
        // an object; such an empty record counts as no object.
        return LoadArpRecord(file(kArpFile), number, rec) && !rec.empty();
    }
    default: {
        if (missing(kRc3XRefFile))
            return true;
        Rc3XRefRecord rec;
        return LoadRc3XRefRecord(file(kRc3XRefFile), number, rec);
    }
    }
}

int MatchScore(std::string_view search, std::string_view candidate)
{
    std::string buffer;
    return TextMatcher(search).Score(candidate, buffer);
}

// Inserts into rows kept in falling order of score. The comparison with >= puts a new row after
// those of equal score, so the earlier one stays ahead, and once the kept rows are all at least as
// good the new one is dropped. keep is held within 0 and kFoundRows, the size the array is used
// with.
void InsertMatch(SearchSlots& rows, SearchSlot result, int keep)
{
    keep = std::clamp(keep, 0, kFoundRows);
    int i = 0;
    while (i < keep && rows[std::size_t(i)].score >= result.score)
        ++i;
    if (i >= keep)
        return;
    // Shifts from the bottom upwards so that no row is overwritten before it has been moved; the
    // last kept row falls out.
    for (int j = keep - 1; j > i; --j)
        rows[std::size_t(j)] = std::move(rows[std::size_t(j - 1)]);
    rows[std::size_t(i)] = std::move(result);
}


// ---- The index over everything ------------------------------------------------------------------

namespace {

// Base letters of U+00C0..U+00FF and U+0100..U+017F; '@' stands for "ae", '#' for "th", '$' for
// "ss", '%' for "oe", '&' for "ij".
constexpr std::string_view kLatin1Fold = "aaaaaa@ceeeeiiiidnooooo ouuuuy#$aaaaaa@ceeeeiiiidnooooo ouuuuy#y";
constexpr std::string_view kLatinAFold =
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiii&&jjkkkllllllllllnnnnnnnnnoooooo%%rrrrrrssssssss"
    "ttttttuuuuuuuuuuuuwwyyyzzzzzzs";
// The tables are indexed directly by code point minus the start of the block, so a missing or
// extra character would shift the letters after it. A letter that folds to two characters takes
// one marker here, which AppendFolded expands, and so keeps one place per code point.
static_assert(kLatin1Fold.size() == 64 && kLatinAFold.size() == 128);

// Indexed by code point from U+0391 or U+03B1. Sigma stands twice because the small letters have a
// final form, U+03C2, before the ordinary one, U+03C3. The matching capital place, U+03A2, is
// unassigned and is kept out by FoldSearchText.
const char* const kGreekNames[25] = {"alpha", "beta",  "gamma", "delta",   "epsilon", "zeta",    "eta",
                                     "theta", "iota",  "kappa", "lambda",  "mu",      "nu",      "xi",
                                     "omicron", "pi",  "rho",   "sigma",   "sigma",   "tau",     "upsilon",
                                     "phi",   "chi",   "psi",   "omega"};

// The next code point of UTF-8 text; a byte that starts no sequence stands for itself.
char32_t NextCodePoint(std::string_view s, std::size_t& i)
{
    // Needs i below s.size() and always moves it on by at least one byte, so a loop over the text
    // ends. The two bytes CE B1 give 0x0E shifted left by six, or 0x380, plus 0x31, which is
    // 0x3B1, the small alpha. A sequence cut short stops at the first byte that does not continue
    // it.
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = more == 3 ? c & 0x07 : more == 2 ? c & 0x0F : more == 1 ? c & 0x1F : c;
    for (; more > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; --more)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

void AppendFolded(std::string& out, char c)
{
    switch (c) {
    case '@': out += "ae"; break;
    case '#': out += "th"; break;
    case '$': out += "ss"; break;
    case '%': out += "oe"; break;
    case '&': out += "ij"; break;
    default: out += c; break;
    }
}

} // namespace

// Brings typed and filed text to one form: lower case, base letters, Greek letters by name and
// single blanks between words. "α² Cen" becomes "alpha2 cen" and "58α Orionis" becomes "58 alpha
// orionis". Text without letters or digits of any script folds to an empty string, which Key and
// Find both treat as nothing to search.
std::string FoldSearchText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    bool gap = false;   // a word break is due before the next character
    // Blanks are written only when the next character arrives, so a run of punctuation makes one
    // blank and none appears at either end. ownWord forces a break before a Greek name even when a
    // digit or letter stands directly before the sign.
    auto put = [&](std::string_view text, bool ownWord) {
        if ((gap || ownWord) && !out.empty() && out.back() != ' ')
            out += ' ';
        gap = false;
        for (char c : text)
            AppendFolded(out, c);
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        if (cp < 0x80) {
            const char c = char(cp);
            if (std::isalnum(static_cast<unsigned char>(c))) {
                const char lower = char(std::tolower(static_cast<unsigned char>(c)));
                put(std::string_view(&lower, 1), false);
            } else if (c != '\'') {
                gap = true;
            }
        } else if (cp >= 0xC0 && cp <= 0xFF) {
            if (cp == 0xD7 || cp == 0xF7)
                gap = true;
            else
                put(kLatin1Fold.substr(cp - 0xC0, 1), false);
        } else if (cp >= 0x100 && cp <= 0x17F) {
            put(kLatinAFold.substr(cp - 0x100, 1), false);
        } else if (cp >= 0x391 && cp <= 0x3A9 && cp != 0x3A2) {
            put(kGreekNames[cp - 0x391], true);
            // A Greek name is closed off as a word, so that a letter written directly after the
            // sign does not run into it. The superscript branch below takes this break back.
            gap = true;
        } else if (cp >= 0x3B1 && cp <= 0x3C9) {
            put(kGreekNames[cp - 0x3B1], true);
            gap = true;
        } else if (cp == 0xB9 || cp == 0xB2 || cp == 0xB3 || cp == 0x2070 || (cp >= 0x2074 && cp <= 0x2079)) {
            // Superscript digits: a component belongs to the letter before it ("α²").
            const char d = cp == 0xB9 ? '1' : cp == 0xB2 ? '2' : cp == 0xB3 ? '3' : char('0' + (cp - 0x2070));
            if (!out.empty() && out.back() != ' ')
                gap = false;
            put(std::string_view(&d, 1), false);
        } else if (cp == 0x2019 || cp == 0x2018 || cp == 0x2BC) {
            // Apostrophes join ("Barnard’s").
        } else if (cp < 0x300 || (cp >= 0x2000 && cp <= 0x206F)) {
            gap = true;   // marks and punctuation
        } else {
            // Anything else is kept as it is written.
            std::size_t start = i - 1;
            while (start > 0 && (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80)
                --start;
            // i already stands behind the character, so the loop above walks back over its
            // continuation bytes to the lead byte, and the whole sequence is copied unchanged.
            put(utf8.substr(start, i - start), false);
        }
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

namespace {

// Designation prefixes as typed and as the index files them.
struct CatalogueAlias {
    const char* typed;
    const char* key;
};
constexpr CatalogueAlias kAliases[] = {
    {"messier", "m"}, {"m", "m"},      {"rngc", "ngc"}, {"ngc", "ngc"}, {"ic", "ic"},
    {"barnard", "b"}, {"b", "b"},      {"lynds", "ldn"}, {"lynd", "ldn"}, {"ldn", "ldn"},
    {"arp", "arp"},   {"rc3", "rc3"},  {"sao", "sao"},  {"ugc", "ugc"},  {"pgc", "pgc"},
};

const char* const kDesignationKey[kDeepSkyCatalogueCount] = {"ngc", "ic", "m", "ldn", "b", "arp", "rc3"};

// "ngc 224", "NGC224", "barnard 33" and "m 4" as the index files designations: "ngc#224",
// "b#33", "m#4"; an extension letter follows the number ("ngc#2237a"). Empty when the text is no
// designation.
std::string DesignationForm(const std::string& folded)
{
    for (const CatalogueAlias& a : kAliases) {
        const std::string_view typed = a.typed;
        if (folded.compare(0, typed.size(), typed) != 0)
            continue;
        std::size_t i = typed.size();
        if (i < folded.size() && folded[i] == ' ')
            ++i;
        if (i == folded.size() && i == typed.size())
            return std::string(a.key) + "#";   // the catalogue's name alone lists its objects
        if (i >= folded.size() || !std::isdigit(static_cast<unsigned char>(folded[i])))
            continue;
        // Drops leading zeros so that "ngc 0224" gives "ngc#224" as filed, but keeps the last
        // digit, so that a lone 0 does not leave an empty number.
        while (i + 1 < folded.size() && folded[i] == '0' && std::isdigit(static_cast<unsigned char>(folded[i + 1])))
            ++i;
        std::string key = std::string(a.key) + "#";
        while (i < folded.size() && std::isdigit(static_cast<unsigned char>(folded[i])))
            key += folded[i++];
        if (i < folded.size() && folded[i] == ' ')
            ++i;
        // The letters a to i stand for the extensions 1 to 9, as SearchIndexBuilder::Designation
        // writes them. A letter is accepted only as the last character of the text.
        if (i + 1 == folded.size() && folded[i] >= 'a' && folded[i] <= 'i')
            key += folded[i++];
        if (i == folded.size())
            return key;
    }
    return {};
}

// Short forms of the Greek letters that star lists use ("alf", "alp", "tet", "ksi").
struct GreekAlias {
    const char* typed;
    const char* name;
};
constexpr GreekAlias kGreekAliases[] = {
    {"alf", "alpha"}, {"alp", "alpha"}, {"bet", "beta"},  {"gam", "gamma"}, {"del", "delta"},
    {"eps", "epsilon"}, {"zet", "zeta"}, {"tet", "theta"}, {"the", "theta"}, {"iot", "iota"},
    {"kap", "kappa"}, {"lam", "lambda"}, {"ksi", "xi"},   {"omi", "omicron"}, {"sig", "sigma"},
    {"ups", "upsilon"}, {"ome", "omega"},
};

bool IsGreekName(std::string_view w)
{
    return std::any_of(std::begin(kGreekNames), std::end(kGreekNames), [&](const char* g) { return w == g; });
}

// The text with a leading short Greek letter spelled out and a component digit joined to its
// letter ("alf1 cen" and "alpha 1 cen" are "alpha1 cen"); empty when nothing changes.
std::string GreekForm(const std::string& folded)
{
    const std::size_t space = folded.find(' ');
    if (space == std::string::npos)
        return {};
    std::string word = folded.substr(0, space), rest = folded.substr(space + 1);
    std::string digits;
    while (!word.empty() && std::isdigit(static_cast<unsigned char>(word.back()))) {
        digits.insert(digits.begin(), word.back());
        word.pop_back();
    }
    for (const GreekAlias& g : kGreekAliases)
        if (word == g.typed)
            word = g.name;
    if (!IsGreekName(word))
        return {};
    // Only a single digit followed by a blank is taken as a component, and only when the letter
    // carried none itself. A longer number after the letter stays part of the rest.
    if (digits.empty() && rest.size() > 2 && std::isdigit(static_cast<unsigned char>(rest[0])) && rest[1] == ' ') {
        digits = rest.substr(0, 1);
        rest.erase(0, 2);
    }
    std::string out = word + digits + " " + rest;
    return out == folded ? std::string() : out;
}

// The same letter without its component ("alpha2 cen" is "alpha cen"): a pair's other star.
std::string WithoutComponent(const std::string& greekForm)
{
    const std::size_t space = greekForm.find(' ');
    if (space == std::string::npos || space == 0 || !std::isdigit(static_cast<unsigned char>(greekForm[space - 1])))
        return {};
    std::size_t end = space;
    while (end > 0 && std::isdigit(static_cast<unsigned char>(greekForm[end - 1])))
        --end;
    return IsGreekName(greekForm.substr(0, end)) ? greekForm.substr(0, end) + greekForm.substr(space) : std::string();
}

// Genitives that the pages spell their own way, and Taurus's abbreviation as the star lists
// write it.
struct GenitiveAlias {
    const char* abbreviation;
    const char* genitive;
};
// The abbreviations are compared as they stand in the star records, capital first, while the
// genitives go into the keys without folding and must therefore be written in folded form.
constexpr GenitiveAlias kMoreGenitives[] = {
    {"Ant", "antliae"}, {"Cam", "camelopardalis"}, {"Col", "columbae"}, {"Hor", "horologii"},
    {"Oph", "ophiuchi"},
};

// Typical magnitudes of the bodies, for the order of the list; the row gives the moment's.
float TypicalBodyMagnitude(int body)
{
    switch (body) {
    case Sun: return -26.7f;
    case Mercury: return 0.0f;
    case Venus: return -4.2f;
    case Mars: return 0.7f;
    case Jupiter: return -2.3f;
    case Saturn: return 0.6f;
    case Uranus: return 5.7f;
    case Neptune: return 7.8f;
    case Pluto: return 14.3f;
    case Moon: return -12.7f;
    // Satellites are told apart by the same index limits as in PlanetOf, 202 and 209, so the two
    // functions have to change together.
    default: return body >= 209 ? 5.2f : body >= 202 ? 10.5f : 11.8f;
    }
}

// Meant for indices from 200 on; MatchOf deals with the Sun, the planets and the Earth's satellite
// before it asks.
const char* PlanetOf(int satellite) { return satellite < 202 ? "Mars" : satellite < 209 ? "Saturn" : "Jupiter"; }

// The kind of a deep-sky object as the row names it.
std::string TypeWords(int category, int type)
{
    if (category == ArpCategory)
        return "peculiar galaxy";
    switch (type) {
    case 1: return "open cluster";
    case 2: return "globular cluster";
    case 3: return "diffuse nebula";
    case 4: return "planetary nebula";
    case 5: return "galaxy";
    case 6: return "cluster with nebula";
    case 7: return "non-existent";
    case 8: return "object in the Large Magellanic Cloud";
    case 9: return "object in the Small Magellanic Cloud";
    case 11: return "double star";
    case 13: return "star";
    case 14: return "triple star";
    case 15: return "asterism";
    case 16: return "plate defect";
    case 17: return "supernova remnant";
    case 18: return "dark nebula";
    case 19: return "quasar";
    case 20: return "galaxy cluster";
    case 21: return "pulsar";
    // A type without words gives an empty string, which JoinTo leaves out of the row.
    default: return "";
    }
}

// Which catalogue goes first between two equally good and equally bright matches.
int CategoryOrder(int category)
{
    switch (category) {
    case PlanetCategory: return 0;
    case MessierCategory: return 1;
    case StarCategory: return 2;
    default: return 3 + category;
    }
}

std::string MagnitudeText(float magnitude, bool star)
{
    return FormatFloat(star ? "0.00" : "0.0", magnitude) + " mag";
}

// Cuts a list at its commas, trims the parts and drops empty ones, so "A, , B" gives "A" and "B".
// Blanks inside a name stay.
std::vector<std::string> SplitNames(std::string_view names)
{
    std::vector<std::string> out;
    std::size_t b = 0;
    while (b < names.size()) {
        std::size_t e = names.find(',', b);
        if (e == std::string_view::npos)
            e = names.size();
        std::string n = Trim(names.substr(b, e - b));
        if (!n.empty())
            out.push_back(std::move(n));
        b = e + 1;
    }
    return out;
}

} // namespace

// Fills a SearchIndex, whose storage it empties on construction. Entries are addressed by index
// because the vector may move while it grows; a reference from At is good only until the next Add.
// Texts for the rows go to a pool of zero-terminated strings, keys to one long character buffer.
// Finish has to come last, since it sorts the keys, and the lookup relies on that order.
class SearchIndexBuilder {
public:
    explicit SearchIndexBuilder(SearchIndex& ix) : ix_(ix)
    {
        ix_.entries_.clear();
        ix_.keys_.clear();
        ix_.keyChars_.clear();
        // The pool starts with a single terminator, so offset 0 reads as an empty text and can
        // stand for "none" in an entry. Pool returns 0 for empty text to match.
        ix_.pool_.assign(1, '\0');
    }

    uint32_t Add(SearchIndex::Entry e)
    {
        ix_.entries_.push_back(e);
        return uint32_t(ix_.entries_.size() - 1);
    }
    SearchIndex::Entry& At(uint32_t e) { return ix_.entries_[e]; }

    uint32_t Pool(std::string_view text)
    {
        if (text.empty())
            return 0;
        const uint32_t at = uint32_t(ix_.pool_.size());
        ix_.pool_.append(text);
        ix_.pool_ += '\0';
        return at;
    }

    // A folded key; with words, each later word of it starts a key of its own.
    void Key(uint32_t entry, std::string_view folded, bool words)
    {
        // A key's length is stored in 16 bits, so a longer text is left out rather than cut.
        if (folded.empty() || folded.size() > 0xFFFF)
            return;
        const uint32_t at = uint32_t(ix_.keyChars_.size());
        ix_.keyChars_.append(folded);
        ix_.keys_.push_back({at, uint16_t(folded.size()), false, entry});
        if (!words)
            return;
        // Word keys share the characters of the full key and run to its end. "orion nebula" gives
        // one more key at offset 6 with length 6, "nebula", marked as a word so that Find ranks it
        // below a name that begins with the typed text.
        for (std::size_t i = 1; i < folded.size(); ++i)
            if (folded[i - 1] == ' ')
                ix_.keys_.push_back({uint32_t(at + i), uint16_t(folded.size() - i), true, entry});
    }
    void Name(uint32_t entry, std::string_view name) { Key(entry, FoldSearchText(name), true); }
    void Designation(uint32_t entry, const char* key, int number, int extension = 0)
    {
        // Extensions outside 1 to 9 add no letter. The key is filed without word keys, as a number
        // has no later words to find it by.
        std::string k = std::string(key) + "#" + std::to_string(number);
        if (extension >= 1 && extension <= 9)
            k += char('a' + extension - 1);
        Key(entry, k, false);
    }

    void Finish()
    {
        // Sorted by their first eight characters as one number, and only where those agree by the
        // whole text: most comparisons then touch no text at all.
        const std::string& chars = ix_.keyChars_;
        auto& keys = ix_.keys_;
        std::vector<std::pair<uint64_t, uint32_t>> order(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            uint64_t head = 0;
            // The first character goes into the highest byte, so comparing the numbers compares
            // the texts. Shorter keys are filled up with zeros, which sort before any character:
            // "m#4" comes before "m#42". The bytes are taken as unsigned, as string_view compares
            // them, or keys with other scripts would sort differently from what Find expects.
            for (int k = 0; k < 8; ++k)
                head = (head << 8) | (k < keys[i].length ? uint8_t(chars[keys[i].offset + std::size_t(k)]) : 0u);
            order[i] = {head, uint32_t(i)};
        }
        std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
            if (a.first != b.first)
                return a.first < b.first;
            const SearchIndex::Key &ka = keys[a.second], &kb = keys[b.second];
            return std::string_view(chars.data() + ka.offset, ka.length) <
                   std::string_view(chars.data() + kb.offset, kb.length);
        });
        // order refers to keys by their old positions, so the sorted list is built beside the old
        // one and then replaces it.
        std::vector<SearchIndex::Key> sorted(keys.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            sorted[i] = keys[order[i].second];
        keys = std::move(sorted);
        ix_.entries_.shrink_to_fit();
        ix_.keys_.shrink_to_fit();
        ix_.keyChars_.shrink_to_fit();
        ix_.pool_.shrink_to_fit();
    }

private:
    SearchIndex& ix_;
};

namespace {

// For Build, which goes on without a missing file: the reader is then a default one and no message
// is shown, unlike ReadNameFile.
BinaryReader ReadIfThere(const std::string& path)
{
    return FileExists(path) ? BinaryReader::FromFile(path) : BinaryReader();
}

// An object's place in the entries by catalogue, number and extension.
int64_t ObjectKey(int category, int number, int extension)
{
    // Packs the extension into the lowest 8 bits, the number into the 32 above and the category
    // from bit 40 up. Category 0, number 224 and extension 1 give 8 << 40 plus 224 * 256 + 1 =
    // 57345. The 8 added to the category keeps small negative categories from making the shifted
    // value negative.
    return (int64_t(category + 8) << 40) | (int64_t(uint32_t(number)) << 8) | int64_t(uint8_t(extension));
}

std::string DeepSkyDesignation(int category, int number, int extension)
{
    DeepSkyObject o;
    o.number = number;
    o.extension = extension;
    return DeepSkyLabel(category, o);
}

void JoinTo(std::string& list, const std::string& item)
{
    // An empty item adds nothing, so callers can pass texts that may be missing without testing
    // them first.
    if (item.empty() || list.find(item) != std::string::npos)
        return;
    if (!list.empty())
        list += ", ";
    list += item;
}

} // namespace

// Rebuilds the whole index from the program folder and the loaded elements. The order matters: the
// deep-sky entries have to exist before the cross-references can be tied to them, names are
// collected before the Arp and RC3 parts ask for them, and the keys are sorted at the very end.
// Missing objects are marked by -1 from find, and link accepts that value.
void SearchIndex::Build(const std::string& root, const ElementTables& elements)
{
    root_ = root;
    SearchIndexBuilder b(*this);
    std::unordered_map<int64_t, uint32_t> byObject;
    auto find = [&](int category, int number, int extension) -> int64_t {
        const auto it = byObject.find(ObjectKey(category, number, extension));
        return it == byObject.end() ? -1 : int64_t(it->second);
    };

    // The bodies by the element file's names.
    auto body = [&](int i) {
        const std::string name = Trim(elements.records[std::size_t(i)].name);
        if (name.empty() || (i != Sun && !elements.HasBody(i)))
            return;
        Entry e;
        e.category = PlanetCategory;
        e.number = i;
        e.magnitude = TypicalBodyMagnitude(i);
        const uint32_t at = b.Add(e);
        b.At(at).names = b.Pool(name);
        b.Name(at, name);
    };
    // The counts come from the element tables and are held within the slots of their group, so a
    // wrong count cannot run into the next group's bodies.
    for (std::size_t g = 0; g < kGroupFirst.size(); ++g)
        for (int k = 0; k < std::clamp(elements.counts[g], 0, kGroupSlots[g]); ++k)
            body(kGroupFirst[g] + k);
    // With the first group empty, the loop above visits none of its slots. The Sun is added all
    // the same, since body asks for no elements in its case.
    if (elements.counts[0] <= 0)
        body(Sun);

    // The deep-sky objects from their position files.
    for (int cat = 0; cat < kDeepSkyCatalogueCount; ++cat) {
        BinaryReader in = ReadIfThere(root + DeepSkyPositionFile(cat));
        const DeepSkyTable t = ReadDeepSkyPositions(cat, in);
        for (const DeepSkyObject& o : t.objects) {
            // The first record of a number and extension is the one kept; later ones would
            // otherwise appear as a second row for the same object.
            if (o.number <= 0 || find(cat, o.number, o.extension) >= 0)
                continue;
            Entry e;
            e.category = int8_t(cat);
            e.number = o.number;
            e.extension = int8_t(o.extension);
            e.type = int8_t(o.type);
            e.ra = o.ra;
            e.dec = o.dec;
            // Lynd, Barnard and Arp give no magnitude.
            const bool measured = cat != LyndCat && cat != BarnardCat && cat != ArpCat &&
                                  o.magnitude != kMagnitudeNotAvailable &&
                                  o.magnitude > -50.0f && o.magnitude < 50.0f;
            e.magnitude = measured ? o.magnitude : kUnknownMagnitude;
            const uint32_t at = b.Add(e);
            byObject.emplace(ObjectKey(cat, o.number, o.extension), at);
            b.Designation(at, kDesignationKey[cat], o.number, o.extension);
        }
    }

    // Other designations and common names. Names are filed under the object's first catalogue
    // of Messier, NGC, IC, so that "Orion Nebula" lists M 42 once; the others show them.
    std::unordered_map<uint32_t, std::string> also, names;
    auto alsoFor = [&](int64_t entry, const std::string& designation) {
        if (entry >= 0)
            JoinTo(also[uint32_t(entry)], designation);
    };
    // Ties two designations together in both directions. The label of the second is added to the
    // first even when the second has no entry of its own. The reference ea stays good because
    // nothing is added to the entries during the call.
    auto link = [&](int64_t a, int catB, int numB, int extB) {
        const int64_t other = find(catB, numB, extB);
        if (a < 0 || numB <= 0)
            return;
        const Entry& ea = entries_[std::size_t(a)];
        alsoFor(a, DeepSkyDesignation(catB, numB, extB));
        if (other >= 0)
            alsoFor(other, DeepSkyDesignation(ea.category, ea.number, ea.extension));
    };
    {
        MessierRecord m;
        BinaryReader in = ReadIfThere(root + kMessierFile);
        // The Messier number is the record's position in the file, counted from 1, so each record
        // has to be read in turn.
        for (int k = 1; k <= kMessierRecords && ReadMessierRecord(in, m); ++k)
            link(find(MessierCategory, k, 0), RngcCategory, m.rngc, 0);
    }
    {
        BinaryReader in = ReadIfThere(root + kIcXRefFile);
        for (const IcXRefRecord& x : ReadIcXRefFile(in)) {
            link(find(IcCategory, x.ic, 0), RngcCategory, x.rngc, x.extension);
            link(find(IcCategory, x.ic, 0), MessierCategory, x.messier, 0);
        }
    }
    std::unordered_map<int64_t, std::string> namesByNgc;   // RNGC number and extension
    {
        BinaryReader in = ReadIfThere(root + kNamesFile);
        for (const NamesRecord& r : ReadNamesFile(in)) {
            const std::string text = Trim(r.names);
            if (text.empty())
                continue;
            const int64_t m = r.messier > 0 ? find(MessierCategory, r.messier, 0) : -1;
            const int64_t n = r.rngc > 0 ? find(RngcCategory, r.rngc, r.extension) : -1;
            const int64_t i = r.ic > 0 ? find(IcCategory, r.ic, 0) : -1;
            // The keys go to one entry while the names are shown on all that exist. If the Messier
            // number of a record has no entry, the NGC object takes over, and after it the IC
            // object.
            const int64_t primary = m >= 0 ? m : n >= 0 ? n : i;
            if (primary < 0)
                continue;
            for (int64_t e : {m, n, i})
                if (e >= 0)
                    JoinTo(names[uint32_t(e)], text);
            if (m >= 0 && n >= 0)
                link(m, RngcCategory, r.rngc, r.extension);
            for (const std::string& name : SplitNames(text))
                b.Name(uint32_t(primary), name);
            if (r.rngc > 0)
                namesByNgc.emplace(ObjectKey(RngcCategory, r.rngc, r.extension), text);
        }
    }
    {
        BinaryReader in = ReadIfThere(root + kBarnardFile);
        for (const BarnardRecord& r : ReadBarnardFile(in)) {
            const int64_t e = find(BarnardCategory, r.number, r.extension);
            const std::string name = Trim(r.name);
            if (e >= 0 && !name.empty()) {
                JoinTo(names[uint32_t(e)], name);
                b.Name(uint32_t(e), name);
            }
            if (r.lynd > 0) {
                link(e, LyndCategory, r.lynd, 0);
                // The Lynd object shows the name but gets no key for it, so typing the name lists
                // the Barnard object only.
                if (const int64_t l = find(LyndCategory, r.lynd, 0); l >= 0 && !name.empty())
                    JoinTo(names[uint32_t(l)], name);
            }
        }
    }
    {
        BinaryReader in = ReadIfThere(root + kArpXRefFile);
        for (const ArpXRefRecord& r : ReadArpXRefFile(in)) {
            const int64_t e = find(ArpCategory, r.arp, 0);
            if (e < 0)
                continue;
            link(e, MessierCategory, r.messier, 0);
            link(e, RngcCategory, r.rngc, r.extension);
            link(e, IcCategory, r.ic, 0);
            const std::string text = Trim(r.names);
            if (text.empty())
                continue;
            JoinTo(names[uint32_t(e)], text);
            // Names the member already has are found under the member.
            if (namesByNgc.count(ObjectKey(RngcCategory, r.rngc, r.extension)) == 0 || r.rngc == 0)
                for (const std::string& name : SplitNames(text))
                    b.Name(uint32_t(e), name);
        }
    }
    {
        BinaryReader xin = ReadIfThere(root + kRc3XRefFile);
        const std::vector<Rc3XRefRecord> xref = ReadRc3XRefFile(xin);
        for (std::size_t j = 0; j < xref.size(); ++j) {
            const int64_t e = find(Rc3Category, int(j) + 1, 0);
            const Rc3XRefRecord& x = xref[j];
            link(e, RngcCategory, x.rngc, x.rngcExtension);
            link(e, IcCategory, x.ic, 0);
            if (e >= 0 && x.rngc > 0)
                if (const auto it = namesByNgc.find(ObjectKey(RngcCategory, x.rngc, x.rngcExtension)); it != namesByNgc.end())
                    JoinTo(names[uint32_t(e)], it->second);
        }
        BinaryReader nin = ReadIfThere(root + kRc3NamesFile);
        Rc3NamesRecord r;
        // Records carry their number by position, so n advances even when the galaxy has no entry
        // and the rest of the loop is skipped.
        for (int n = 1; ReadRc3NamesRecord(nin, r); ++n) {
            const int64_t e = find(Rc3Category, n, 0);
            if (e < 0)
                continue;
            // "UGC 12889, PGC 2": designations of catalogues the index does not hold otherwise.
            for (const std::string& d : SplitNames(r.designations)) {
                // The shortest text worth reading has five characters, the four of the prefix and
                // one digit, as in "PGC 2". "UGC 12889" is filed as "ugc#12889", and the test for
                // a final '#' below refuses a prefix that has no number.
                if (d.size() < 5 || (d.compare(0, 4, "UGC ") != 0 && d.compare(0, 4, "PGC ") != 0))
                    continue;
                const std::string key = DesignationForm(FoldSearchText(d));
                if (!key.empty() && key.back() != '#') {
                    b.Key(uint32_t(e), key, false);
                    JoinTo(also[uint32_t(e)], d);
                }
            }
        }
    }
    for (const auto& [e, text] : also)
        b.At(e).text = b.Pool(text);
    for (const auto& [e, text] : names)
        b.At(e).names = b.Pool(text);

    // The named stars: SAO number, Bayer and Flamsteed designations in their usual forms, names.
    {
        BinaryReader in = ReadIfThere(root + "Catalogs/SAO/NAME_CROSSREF.DAT");
        std::ifstream full(root + "Catalogs/SAO/SAO_FULL.DAT", std::ios::binary);
        std::unordered_map<int, uint32_t> bySao;
        NameRecord rec;
        for (int k = 0; k < kNameRecords && ReadNameRecord(in, rec); ++k) {
            if (rec.number <= 0)
                continue;
            uint32_t at = 0;
            // A star may have several records. The first one makes the entry, its row text and the
            // SAO key; the later ones only add names and designations under which the same entry
            // is found.
            if (const auto it = bySao.find(rec.number); it != bySao.end()) {
                at = it->second;
            } else {
                Entry e;
                e.category = StarCategory;
                e.number = rec.number;
                std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kFullStarRecordSize));
                // A read that failed for an earlier star leaves the stream in an error state, in
                // which every further seek and read would fail too, so it is cleared each time. A
                // star whose full record cannot be read still gets its entry, with the default
                // place and magnitude.
                full.clear();
                full.seekg(FullStarRecordOffset(rec.number));
                FullStarRecord f;
                if (full && full.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) {
                    BinaryReader r(std::move(bytes));
                    if (ReadFullStarRecord(r, f) && f.number == rec.number) {
                        e.ra = f.ra;
                        e.dec = f.dec;
                        e.pmRA = f.pmRA;
                        e.pmDec = f.pmDec;
                        // The file holds hundredths of a magnitude: 145 is 1.45.
                        e.magnitude = float(f.magnitude) * 0.01f;
                    }
                }
                e.text = b.Pool(StarSearchText(rec.designation, rec.name));
                at = b.Add(e);
                bySao.emplace(rec.number, at);
                b.Designation(at, "sao", rec.number);
            }
            if (!rec.name.empty())
                b.Name(at, rec.name);
            std::string d = rec.designation;
            // The designation has fixed columns: three for the Flamsteed number, three for the
            // Greek letter, one for the component and three for the constellation. Filling it up
            // to ten characters keeps substr and d[6] within the string when the record is
            // shorter.
            d.resize(10, ' ');
            const std::string flamsteed = Trim(d.substr(0, 3));
            const std::string greekAbbr = d.substr(3, 3);
            const char component = d[6];
            const std::string abbr = d.substr(7, 3);
            std::vector<std::string> constellation;
            for (const ConstellationGenitive& c : ConstellationGenitives())
                if (abbr == c.abbreviation) {
                    constellation.push_back(abbr == "Trs" ? std::string("tau") : FoldSearchText(abbr));
                    constellation.push_back(FoldSearchText(c.genitive));
                }
            for (const GenitiveAlias& g : kMoreGenitives)
                if (abbr == g.abbreviation)
                    constellation.push_back(g.genitive);
            // Both the abbreviation and the genitive are filed, so a star with the number 58 and
            // "Ori" can be found as "58 ori" and "58 orionis". Without a known constellation only
            // the name and the SAO number lead to the star.
            if (constellation.empty())
                continue;
            std::string greek;
            for (const GreekLetter& g : GreekLetters())
                if (greekAbbr == g.abbreviation)
                    greek = FoldSearchText(g.name);
            for (const std::string& c : constellation) {
                if (!flamsteed.empty())
                    b.Key(at, flamsteed + " " + c, true);
                if (greek.empty())
                    continue;
                // The letter is filed without its component as well, so "alpha cen" finds both
                // stars of a pair, while "alpha1 cen" matches one of them exactly. The word keys
                // made along with it let the constellation alone list its stars.
                b.Key(at, greek + " " + c, true);
                if (component >= '0' && component <= '9')
                    b.Key(at, greek + component + " " + c, true);
            }
        }
    }
    b.Finish();
}

// Counts capacities rather than sizes, as that is what is allocated; Finish has trimmed most of
// the difference away.
std::size_t SearchIndex::MemoryBytes() const
{
    return sizeof(*this) + entries_.capacity() * sizeof(Entry) + keys_.capacity() * sizeof(Key) +
           keyChars_.capacity() + pool_.capacity() + root_.capacity();
}

// Reads up to the terminator that Pool wrote. Offset 0 gives an empty view, and so does an offset
// outside the pool, as before the first Build. The view points into the index and ends with the
// next Build.
std::string_view SearchIndex::Pooled(uint32_t at) const
{
    return at < pool_.size() ? std::string_view(pool_.c_str() + at) : std::string_view();
}

// Makes the row for one entry. matched is the form of the typed text that found it, and it only
// decides which names a deep-sky object shows first. The view is compared with folded names, so a
// designation such as "m#42" fits none of them and the names then appear in file order.
SearchMatch SearchIndex::MatchOf(uint32_t index, MatchRank rank, std::string_view matched) const
{
    const Entry& e = entries_[index];
    SearchMatch m;
    m.category = e.category;
    m.number = e.number;
    m.extension = e.extension;
    m.rank = rank;
    m.ra = e.ra;
    m.dec = e.dec;
    m.pmRA = e.pmRA;
    m.pmDec = e.pmDec;
    m.magnitude = e.magnitude;
    const bool known = e.magnitude != kUnknownMagnitude;
    if (e.category == StarCategory) {
        m.designation = "SAO " + std::to_string(e.number);
        const std::string_view star = Pooled(e.text);
        m.text = (star.empty() ? m.designation : std::string(star) + " – " + m.designation) + ", star";
        if (known)
            m.text += ", " + MagnitudeText(e.magnitude, true);
        return m;
    }
    if (e.category == PlanetCategory) {
        m.designation = std::string(Pooled(e.names));
        const int b = e.number;
        m.text = m.designation + " – " +
                 (b == Sun ? std::string("star") : b < 100 ? std::string("planet")
                  : b < 200 ? std::string("satellite of the Earth")
                            : std::string("satellite of ") + PlanetOf(b));
        // No magnitude is written for a body here, because the stored one is only typical;
        // MatchRowText adds the value of the moment.
        return m;
    }
    m.designation = DeepSkyDesignation(e.category, e.number, e.extension);
    std::string head = m.designation;
    const std::string_view also = Pooled(e.text);
    if (!also.empty())
        head += " – " + std::string(also);
    // Two names at most, the one that was typed first.
    std::vector<std::string> all = SplitNames(Pooled(e.names)), shown;
    // A name the text begins goes before one with a word it begins.
    for (int pass = 0; pass < 2 && shown.empty() && !matched.empty(); ++pass) {
        for (const std::string& n : all) {
            const std::string f = FoldSearchText(n);
            if (pass == 0 ? f.compare(0, matched.size(), matched) == 0
                          : f.find(" " + std::string(matched)) != std::string::npos) {
                shown.push_back(n);
                break;
            }
        }
    }
    for (const std::string& n : all)
        if (shown.size() < 2 && std::find(shown.begin(), shown.end(), n) == shown.end())
            shown.push_back(n);
    std::string rest;
    for (const std::string& n : shown)
        JoinTo(rest, n);
    JoinTo(rest, TypeWords(e.category, e.type));
    if (known)
        JoinTo(rest, MagnitudeText(e.magnitude, false));
    // The dash stands once, after the object's own designation. If other designations already
    // follow it, the names join on with a comma: "M 42 – NGC 1976, Orion Nebula", but "M 42 –
    // Orion Nebula" without them.
    m.text = rest.empty() ? head : head + (also.empty() ? " – " : ", ") + rest;
    return m;
}

// Serves stars that have no name record and so no entry. The number is checked against the valid
// range before it becomes a file offset, and the record read must carry the same number. out is
// written only on success.
bool SearchIndex::LookUpSao(int number, SearchMatch& out) const
{
    if (number < 1 || number > kSaoNumbers)
        return false;
    std::ifstream full(root_ + "Catalogs/SAO/SAO_FULL.DAT", std::ios::binary);
    full.seekg(FullStarRecordOffset(number));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kFullStarRecordSize));
    if (!full || !full.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
        return false;
    BinaryReader r(std::move(bytes));
    FullStarRecord f;
    if (!ReadFullStarRecord(r, f) || f.number != number)
        return false;
    out = SearchMatch{};
    out.category = StarCategory;
    out.number = number;
    out.rank = MatchRank::Exact;
    out.ra = f.ra;
    out.dec = f.dec;
    out.pmRA = f.pmRA;
    out.pmDec = f.pmDec;
    out.magnitude = float(f.magnitude) * 0.01f;
    out.designation = "SAO " + std::to_string(number);
    out.text = out.designation + ", star, " + MagnitudeText(out.magnitude, true);
    return true;
}

// Collects the forms the text may stand for, looks each up among the sorted keys, keeps the best
// rank per entry and returns at most max rows, best first. Blank text or a max of zero or less
// gives an empty list.
std::vector<SearchMatch> SearchIndex::Find(std::string_view text, int max) const
{
    std::vector<SearchMatch> out;
    const std::string folded = FoldSearchText(text);
    if (folded.empty() || max <= 0)
        return out;
    // The forms the text may stand for; a pair's other star counts one rank lower.
    struct Form {
        std::string text;
        int penalty;
    };
    std::vector<Form> forms{{folded, 0}};
    const std::string designation = DesignationForm(folded);
    if (!designation.empty())
        forms.push_back({designation, 0});
    const std::string greek = GreekForm(folded);
    if (!greek.empty())
        forms.push_back({greek, 0});
    // For "alpha2 cen" the Greek form is empty because nothing changes, so the component is taken
    // off the folded text itself. "alpha cen" then finds the other star exactly, and its penalty
    // of 1 puts it behind the star that was asked for.
    const std::string single = WithoutComponent(greek.empty() ? folded : greek);
    if (!single.empty())
        forms.push_back({single, 1});

    // 255 marks an entry not met yet, so that each one enters touched once however many of its
    // keys fit. form remembers which text gave the best rank, for MatchOf.
    std::vector<uint8_t> best(entries_.size(), 255);
    std::vector<uint8_t> form(entries_.size(), 0);
    std::vector<uint32_t> touched;
    for (std::size_t f = 0; f < forms.size(); ++f) {
        const std::string_view q = forms[f].text;
        // In sorted keys, those that begin with q stand together, starting at the first key not
        // less than q. The loop can therefore stop at the first one that does not begin with it.
        auto it = std::lower_bound(keys_.begin(), keys_.end(), q,
                                   [&](const Key& k, std::string_view v) { return KeyText(k) < v; });
        for (; it != keys_.end(); ++it) {
            const std::string_view k = KeyText(*it);
            if (k.compare(0, q.size(), q) != 0)
                break;
            // Rank 0 is the whole key, 1 its beginning and 2 the beginning of a later word. The
            // cap at 2 keeps a word match with a penalty within the three ranks. On a tie the
            // earlier form stays, as the test below asks for a strictly better rank.
            const int rank = std::min(2, (it->word ? 2 : k.size() == q.size() ? 0 : 1) + forms[f].penalty);
            uint8_t& b = best[it->entry];
            if (b == 255)
                touched.push_back(it->entry);
            if (rank < b) {
                b = uint8_t(rank);
                form[it->entry] = uint8_t(f);
            }
        }
    }
    // Orders by rank, then by brightness, where the smaller magnitude comes first, then by
    // catalogue and last by number and extension. The last steps settle ties the same way each
    // time, whatever order the keys were met in.
    auto before = [&](uint32_t a, uint32_t b) {
        if (best[a] != best[b])
            return best[a] < best[b];
        const Entry &ea = entries_[a], &eb = entries_[b];
        if (ea.magnitude != eb.magnitude)
            return ea.magnitude < eb.magnitude;
        if (ea.category != eb.category)
            return CategoryOrder(ea.category) < CategoryOrder(eb.category);
        return ea.number != eb.number ? ea.number < eb.number : ea.extension < eb.extension;
    };
    const std::size_t n = std::min(touched.size(), std::size_t(max));
    // Only the first n rows are needed in order, so the rest of what may be a long list for a
    // one-letter text is left unsorted.
    std::partial_sort(touched.begin(), touched.begin() + std::ptrdiff_t(n), touched.end(), before);

    // An SAO number of a star without a name is read from the star file.
    if (designation.rfind("sao#", 0) == 0 && designation.size() > 4 &&
        std::none_of(touched.begin(), touched.begin() + std::ptrdiff_t(n), [&](uint32_t e) { return best[e] == 0; })) {
        SearchMatch m;
        if (LookUpSao(std::atoi(designation.c_str() + 4), m))
            out.push_back(std::move(m));
    }
    for (std::size_t i = 0; i < n && int(out.size()) < max; ++i) {
        const uint32_t e = touched[i];
        out.push_back(MatchOf(e, MatchRank(best[e]), forms[form[e]].text));
    }
    return out;
}

// Keeps one index for the whole program and builds it on the first call or when the program folder
// has changed. The bodies are taken from s.Elements at that moment, so the elements have to be
// loaded before the first call. The returned reference stays the same object over a rebuild, but
// views and positions taken from it do not carry over.
const SearchIndex& SkySearchIndex(const AppState& s)
{
    static SearchIndex index;
    static std::string builtFor;
    static bool built = false;
    if (!built || builtFor != s.Settings.ProgPath) {
        index.Build(s.Settings.ProgPath, s.Elements);
        builtFor = s.Settings.ProgPath;
        built = true;
    }
    return index;
}

namespace {

// The match's place of the moment: a star's carried to the date, a deep-sky object's precessed
// to it from J2000 (where the sky view draws them), a body's computed.
bool PlaceOfMoment(AppState& s, const SearchMatch& m, float& ra, float& dec)
{
    const double jd = s.Settings.CurrentTime.julianDay;
    if (m.category == StarCategory) {
        StarPlaceOfDate(s, jd, m.ra, m.dec, m.pmRA, m.pmDec, ra, dec);
        return true;
    }
    if (m.category == PlanetCategory) {
        // The index is tested before the call, and BodyPosition has to run before the state is
        // read, as the state is what it fills in for the moment.
        if (m.number < 0 || m.number >= kBodySlots || !BodyPosition(s, m.number, jd))
            return false;
        const BodyState& b = s.Elements.states[std::size_t(m.number)];
        ra = float(b.longitude);
        dec = float(b.latitude);
        return true;
    }
    ra = m.ra;
    dec = m.dec;
    // The place is changed in place, so ra and dec must hold the catalogue values first. A
    // category outside this range keeps the place stored in the match.
    if (m.category >= RngcCategory && m.category <= Rc3Category)
        CataloguePlaceOfDate(ra, dec, jd, kJ2000Epoch, s.Settings.PrecisePositions, s.Frames.precession);
    return true;
}

} // namespace

// Uses the sidereal time and observer held in s, which must belong to the same moment as the
// current time. A match without a place counts as not below the horizon, and so does an altitude
// of exactly zero.
bool MatchBelowHorizon(AppState& s, const SearchMatch& m)
{
    float ra = 0.0f, dec = 0.0f;
    if (!PlaceOfMoment(s, m, ra, dec))
        return false;
    float az = 0.0f, alt = 0.0f;
    EquatorialToHorizon(ra, dec, s.LocalSiderealTime, s.Observer, az, alt);
    return alt < 0.0f;
}

std::string MatchRowText(AppState& s, const SearchMatch& m)
{
    std::string text = m.text;
    // BodyPosition stands last in the condition, after the index has been tested, and before
    // PhaseAndMagnitude, which works from the places in the element tables. If the body cannot be
    // computed, the row appears without a magnitude. The Sun gets a fixed value.
    if (m.category == PlanetCategory && m.number >= 0 && m.number < kBodySlots &&
        BodyPosition(s, m.number, s.Settings.CurrentTime.julianDay)) {
        const float magnitude = m.number == Sun ? -26.75f : float(PhaseAndMagnitude(s.Elements, m.number).magnitude);
        text += ", " + MagnitudeText(magnitude, false);
    }
    if (MatchBelowHorizon(s, m))
        text += ", below the horizon";
    return text;
}

// Hands a chosen match over as the current object and marks it as found. The number goes into the
// slot of its own category. Proper motion is set to zero for anything but a star, so that none is
// left over from the object chosen before.
void MakeMatchCurrent(AppState& s, const SearchMatch& m)
{
    CurrentObjectRecord& c = s.CurrentObject;
    c.category = m.category;
    c.numberOf(m.category) = m.number;
    c.extension = m.extension;
    c.pmRA = m.category == StarCategory ? m.pmRA : 0.0f;
    c.pmDec = m.category == StarCategory ? m.pmDec : 0.0f;
    // The current object marks a missing magnitude with -100, where the index uses
    // kUnknownMagnitude, so the mark has to be translated here.
    c.magnitude = m.magnitude == kUnknownMagnitude ? -100.0f : m.magnitude;
    // The match's own place is the fallback: when PlaceOfMoment fails, these values stay.
    float ra = m.ra, dec = m.dec;
    PlaceOfMoment(s, m, ra, dec);
    // A star and a deep-sky object keep their catalogue place, which the page and the centring
    // carry to the date.
    const bool catalogued = m.category == StarCategory || (m.category >= RngcCategory && m.category <= Rc3Category);
    c.ra = catalogued ? m.ra : ra;
    c.dec = catalogued ? m.dec : dec;
    // The mark takes the place of the moment for every kind of object, unlike the current object
    // above, which keeps the catalogue place of stars and deep-sky objects.
    s.Lists.Found = FoundMark{true, m.category, m.number, ra, dec};
}

}  // namespace kestrune
