/*
 * Turns the terse codes of deep-sky records into readable text. A visual or survey description is
 * cut into tokens, each token is looked up in a dictionary, and the expansions are joined in their
 * original order, with a few flags carrying meaning from one token to the next. Cross-reference
 * codes take another path: prefix rules come first, then an exact lookup in a built-in table,
 * giving one line per reference. The overloads that take a folder load and check the dictionary
 * file, then hand over to the overloads that work in memory.
 */
#include "objectinfo/translate.h"

#include <string_view>

#include <cctype>

#include "platform/binary_io.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace kestrune {

// Starts must never decrease, since a group's end is the next group's start. 'A' covers records
// 295 to 350; equal starts make an empty group, as for '8' (293, 293) and 'Q' (1330, 1330). 'X',
// 'Y' and 'Z' start at 1715, past the last record.
const std::array<PalomarGroupStart, 42> kPalomarGroups = {{
    {'=', 1},    {'-', 6},    {'&', 7},    {'*', 13},   {'.', 117},  {'+', 118},  {'0', 119},
    {'1', 120},  {'2', 150},  {'3', 241},  {'4', 267},  {'5', 278},  {'6', 286},  {'7', 289},
    {'8', 293},  {'9', 293},  {'A', 295},  {'B', 351},  {'C', 527},  {'D', 646},  {'E', 815},
    {'F', 864},  {'G', 940},  {'H', 943},  {'I', 955},  {'J', 1029}, {'K', 1032}, {'L', 1071},
    {'M', 1111}, {'N', 1124}, {'O', 1210}, {'P', 1245}, {'Q', 1330}, {'R', 1330}, {'S', 1347},
    {'T', 1534}, {'U', 1555}, {'V', 1561}, {'W', 1655}, {'X', 1715}, {'Y', 1715}, {'Z', 1715},
}};

// Codes with "#" are row keys that the prefix rules of TranslateCrossReferences ask for by their
// literal spelling, so renaming one means changing the call too. Plain codes such as "G" or "LY"
// are matched against the whole reference.
const std::array<CrossReferenceRow, 33> kCrossReferenceTable = {{
    {"A###", "Arp, 1966, Atlas of Peculiar Galaxies"},
    {"AG", "Arp, 1965, Catalogue of Globular Clusters"},
    {"BMC", "Hodge 1961, Blue LMC Clusters"},
    {"D", "de Vaucouleurs and de Vaucouleurs 1964, Reference Catalogue of Bright Galaxies"},
    {"D*", "de Vaucouleurs and de Vaucouleurs 1964, Reference Catalogue of Bright Galaxies (with "
           "supplemental data)"},
    {"G", "Gum 1955, Catalogue of Southern HII Regions"},
    {"H", "Henize 1956, Catalogue of Nebulae in the Magellanic Clouds"},
    {"HO", "Hogg 1959, Catalogue of Open and Globular Clusters"},
    {"HO###A", "Holmberg 1931, Catalogues of Double and Multiple Galaxies"},
    {"IC####", "Dreyer 1895, 1908, Index Catalogues"},
    {"K", "Kron 1956, Catalogue of SMC Clusters"},
    {"L", "Linsay 1956, Catalogue of SMC Clusters"},
    {"LH", "Hodge and Lucke 1970, Catalogue of LMC Associations"},
    {"LY", "Lynds 1965, Catalogue of Bright Nebulae"},
    {"M", "Genkin and Genkina 1969, Catalogue of Galaxies with Determined Masses"},
    {"M###", "Becvar 1959, Messier Catalogue"},
    {"P", "Perek and Kohoutek 1967, Catalogue of Galactic Planetary Nebulae"},
    {"PKS", "Bolton et al. 1964, Price and Milne 1965, Day et al. 1966, Shimins et al. 1966, "
            "Shimmins and Day 1968, Parkes Catalogues of Southern Radio Sources"},
    {"R", "Alter et al. 1970, Catalogue of Star Clusters and Associations"},
    {"S", "Minkowski 1968, Catalogue of Seyfert Galaxies"},
    {"S#", "Karpowicz and Rudnicki 1968, Catalogue of Supernovae"},
    {"SH", "Sharpless 1956, Catalogue of HII Regions"},
    {"SL", "Shapley and Lindsay 1963, Catalogue of Clusters in the LMC"},
    {"V", "Vorontsov-Velyaminov, Krasnogorskaya and Arhipova 1962-1968, Morphological Catalogue "
          "of Galaxies"},
    {"V*", "Vorontsov-Velyaminov, Krasnogorskaya and Arhipova 1962-1968, Morphological Catalogue "
           "of Galaxies (ID questioned by authors)"},
    {"(V)", "Vorontsov-Velyaminov, Krasnogorskaya and Arhipova 1962-1968, Morphological Catalogue "
            "of Galaxies (ID questioned by authors)"},
    {"Z", "Zwicky et al. 1961-1968, Catalogue of Galaxies and of Clusters of Galaxies"},
    {"Z*", "Zwicky et al. 1961-1968, Catalogue of Galaxies and of Clusters of Galaxies (with "
           "additional comments)"},
    {"3C###", "Edge et al. 1959, Third Cambridge Catalogue of Radio Sources"},
    {"4C##.##", "Pilkington and Scott 1965; Gower et al. 1967, Fourth Cambridge Catalogue of Radio "
                "Sources"},
    {"8", "Object has supplementary data for RNGC (new) description"},
    {"9", "Object has supplementary data for Dreyer (old) description"},
    {"X", "Object has supplementary data for cross references"},
}};

// Only the blank character counts; tabs and line ends stay. Text "  ab " gives first = 2 and last
// = 3, so two characters are kept.
std::string TrimBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    // Empty or all-blank text ends here, so the search for the last non-blank below always finds
    // one.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

namespace {

// The marker expansion: the token after it names the object this one is or resembles.
constexpr const char* kSameAsMarker = "same as (similar to)";

// The position counts within the trimmed code. In "S 1" the first token ends at index 1 and gets
// position 3; the last token ends at the text's end and gets length + 2, as if a separator
// followed it.
struct Token {
    std::string text;      // trimmed
    bool listEnd = false;  // ended at the list separator (":" or ";") rather than a blank
    int position = 0;      // 1-based index just past the consumed separator
};

// Splits the trimmed code at `listSeparator` and blanks, one token per separator.
std::vector<Token> Tokenise(const std::string& code, char listSeparator)
{
    const std::string c = TrimBlanks(code);
    std::vector<Token> tokens;
    std::size_t pos = 0;
    // Two separators in a row yield an empty token between them, which callers must accept. A
    // separator at the very end adds no further token: "ab;" gives one token with listEnd set.
    while (pos < c.size()) {
        std::size_t end = pos;
        while (end < c.size() && c[end] != listSeparator && c[end] != ' ')
            ++end;
        Token t;
        t.text = TrimBlanks(c.substr(pos, end - pos));
        t.listEnd = end < c.size() && c[end] == listSeparator;
        t.position = static_cast<int>(end) + 2;
        tokens.push_back(std::move(t));
        pos = end + 1;
    }
    return tokens;
}

void UpperFirst(std::string& t)
{
    // The cast keeps bytes above 127 from reaching toupper as negative values, for which its
    // behaviour is undefined.
    if (!t.empty())
        t[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
}

std::string Lower(std::string t)
{
    for (char& ch : t)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return t;
}

bool StartsWith(const std::string& s, const char* prefix)
{
    // Searching backwards from position 0 can match only at the start, so the rest of the text is
    // not scanned.
    return s.rfind(prefix, 0) == 0;
}

bool EndsWith(const std::string& s, const char* suffix)
{
    const std::string x(suffix);
    // The size test must come first: with a shorter text the subtraction would wrap around and
    // compare would throw.
    return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

// Exact, case-sensitive match on the row's code, null when there is none. Callers that build a
// std::string straight from the result rely on their row being present.
const char* TableText(const char* code)
{
    for (const CrossReferenceRow& row : kCrossReferenceTable)
        if (std::string(row.code) == code)
            return row.text;
    return nullptr;
}

} // namespace

// Each token is stripped of its marks, expanded, then put back between them. A token with no
// dictionary entry stays as written, and empty code gives empty text.
std::string TranslateDreyerCode(const std::string& code, const Dictionary& dreyer)
{
    // markerSeen lasts only to the end of the marker's own token; referencePending carries the
    // fact over to the next one.
    bool firstToken = true, markerSeen = false, referencePending = false;
    std::string out;
    for (const Token& token : Tokenise(code, ':')) {
        std::string t = token.text;
        std::string trailing, leading;
        // Marks come off so that the bare code can match the dictionary, at most three at each
        // end. "(vF?)" leaves "vF" with "(" in front and "?)" behind; inserting at the front keeps
        // the trailing marks in their order.
        for (int i = 0; i < 3 && !t.empty(); ++i) {
            const char last = t.back();
            if (last != ';' && last != '?' && last != ')')
                break;
            trailing.insert(trailing.begin(), last);
            t.pop_back();
        }
        for (int i = 0; i < 3 && !t.empty(); ++i) {
            const char head = t.front();
            if (head != ';' && head != '?' && head != '(')
                break;
            leading.push_back(head);
            t.erase(t.begin());
        }
        // An angle such as "20deg" becomes "20°" and skips the dictionary.
        if (t.size() > 2 && EndsWith(t, "deg")) {
            t = t.substr(0, t.size() - 3) + "°";
        } else if (!t.empty()) {
            for (const DictionaryEntry& e : dreyer) {
                if (e.code == t) {
                    t = e.expansion;
                    // Compared before the first letter is raised below; a marker opening the
                    // description would otherwise no longer match.
                    if (t == kSameAsMarker)
                        markerSeen = true;
                    break;
                }
            }
        }
        if (firstToken) {
            UpperFirst(t);
            firstToken = false;
        }
        // The marker itself writes nothing, and its stripped marks go with it. Its meaning appears
        // as the wording put before the next token.
        if (markerSeen) {
            markerSeen = false;
            referencePending = true;
            continue;
        }
        if (referencePending) {
            // The choice looks at the expanded text: "M 51" arrives as two tokens, so "M" alone
            // decides for "same object as".
            t = (StartsWith(t, "M") || StartsWith(t, "IC") ? "same object as " : "similar to ") + t;
            referencePending = false;
        }
        // A comma and a blank between the parts, so the description reads as words.
        out += leading + t + trailing + (token.listEnd ? ", " : " ");
    }
    return out;
}

std::string TranslatePalomarCode(const std::string& code, const Dictionary& palomar)
{
    // Measured on the trimmed code because Tokenise counts its positions there; the comparison
    // with token.position depends on it.
    const int length = static_cast<int>(TrimBlanks(code).size());
    bool firstToken = true, semicolonSeen = false;
    std::string out;
    for (const Token& token : Tokenise(code, ';')) {
        // Set before the token is examined, so a token that itself ends at ";" already counts as
        // having seen one.
        if (token.listEnd)
            semicolonSeen = true;
        std::string t = token.text;
        std::string trailing;
        for (int i = 0; i < 2 && EndsWith(t, ")"); ++i) {
            t.pop_back();
            trailing += "?";
        }
        if (!t.empty()) {
            bool found = false;
            for (std::size_t g = 0; g < kPalomarGroups.size(); ++g) {
                if (kPalomarGroups[g].first != t[0])
                    continue;
                // 1-based records [begin, end) of the group, within what the dictionary holds.
                const int begin = kPalomarGroups[g].record;
                const int end = g + 1 < kPalomarGroups.size() ? kPalomarGroups[g + 1].record
                                                              : kPalomarRecords + 1;
                // The bound on the dictionary's size keeps a short file from being read past its
                // end. Records count from 1, hence the r - 1.
                for (int r = begin; r < end && r <= static_cast<int>(palomar.size()); ++r) {
                    if (palomar[r - 1].code == t) {
                        t = palomar[r - 1].expansion;
                        found = true;
                        break;
                    }
                }
                break;
            }
            // A code with no entry is shown in lower case, so it reads like the expansions around
            // it.
            if (!found)
                t = Lower(t);
        }
        // One code serves two meanings, told apart by place. A single character opening the code
        // has position 3 and stays "spiral"; anything ending later, such as the second token of "E
        // S" at position 5, means "south".
        if (t == "spiral" && token.position >= 4)
            t = "south";
        // True when exactly one character follows the token's separator and no ";" has come so
        // far. In "S 1" the position 3 equals the length 3; in "S 12" the length is 4 and the test
        // fails.
        const bool lastButOne = token.position == length && !semicolonSeen;
        if (lastButOne && (t == "spiral" || t == "south"))
            t = "J.W. Sulentic (visual interpretation from POSS)";
        // Looks at the text gathered from earlier tokens and replaces it whole; the current token
        // is added after it.
        if (lastButOne && TrimBlanks(out) == "NF")
            out = "Not found: ";
        // Done after the comparisons above, which expect lower-case words.
        if (firstToken) {
            UpperFirst(t);
            firstToken = false;
        }
        out += t + trailing + (token.listEnd ? "," : " ");
    }
    return out;
}

namespace {

// The dictionary at `file` of the data folder; false (after the message) when it is missing.
bool LoadDictionary(const std::string& progPath, const char* file,
                    Dictionary (*read)(BinaryReader&), Dictionary& dictionary)
{
    // Plain joining, so progPath has to bring its own closing "/".
    const std::string path = progPath + file;
    if (!FileExists(path)) {
        ShowMessage("Could not open file " + path);
        return false;
    }
    BinaryReader in = BinaryReader::FromFile(path);
    dictionary = read(in);
    // Both files have a fixed count of records; each page reads them again, so say it once.
    const bool dreyer = std::string_view(file) == kDreyerDictionaryFile;
    const std::string shape = RecordFileShapeDamage(in.size(), 0, dreyer ? kDreyerEntrySize : kPalomarEntrySize,
                                                    dreyer ? kDreyerEntries : kPalomarEntries);
    if (!shape.empty())
        ReportDamagedFileOnce(path, shape);
    // Stops at the first bad entry, since one message per file is enough; entries are numbered
    // from 1 in it.
    for (std::size_t k = 0; k < dictionary.size(); ++k) {
        if (HoldsControlCharacter(dictionary[k].code) || HoldsControlCharacter(dictionary[k].expansion)) {
            ReportDamagedFileOnce(path, "entry " + std::to_string(k + 1) + " holds control characters");
            break;
        }
    }
    return true;
}

} // namespace

// Reads and checks the file on each call. To translate many codes, load the dictionary once and
// use the overload that takes it.
std::string TranslateDreyerCode(const std::string& code, const std::string& progPath)
{
    Dictionary d;
    if (!LoadDictionary(progPath, kDreyerDictionaryFile, ReadDreyerDictionary, d))
        return {};
    return TranslateDreyerCode(code, d);
}

std::string TranslatePalomarCode(const std::string& code, const std::string& progPath)
{
    Dictionary d;
    if (!LoadDictionary(progPath, kPalomarDictionaryFile, ReadPalomarDictionary, d))
        return {};
    return TranslatePalomarCode(code, d);
}

// Blanks and semicolons separate alike here. Prefix rules run before the exact lookup, so "M51"
// gives the Messier row followed by ": M51", while a bare "LY" falls through to its own row.
CrossReferences TranslateCrossReferences(const std::string& code)
{
    CrossReferences result;
    const std::string c = TrimBlanks(code);
    std::size_t pos = 0;
    while (pos < c.size()) {
        std::size_t end = c.find_first_of("; ", pos);
        if (end == std::string::npos)
            end = c.size();
        const std::string reference = TrimBlanks(c.substr(pos, end - pos));
        pos = end + 1;
        if (reference.empty())
            continue;  // a doubled separator names nothing
        std::string r = reference;
        std::string line;
        // Tested before a closing bracket is removed, so these references are shown with theirs.
        if (r[0] == 'A') {
            line = r.size() > 1 && r[1] == 'G' ? std::string(TableText("AG"))
                                               : std::string(TableText("A###")) + ": " + r;
        } else {
            // Without this, "M51)" would hand "51)" to the number conversion. A lone ")" leaves r
            // empty, matches no rule and is shown as written.
            if (EndsWith(r, ")"))
                r.pop_back();
            const std::size_t length = r.size();
            // A bare "HO" fails the length test and reaches the exact lookup, which has a row of
            // its own for it.
            if (StartsWith(r, "HO") && length > 2) {
                line = std::string(TableText("HO###A")) + ": " + r;
            } else if (StartsWith(r, "IC")) {
                const int n = StrToInt(r.substr(2));
                line = std::string(TableText("IC####")) + ": IC" + IntToStr(n);
                result.icNumber = n;
            } else if (StartsWith(r, "M")) {
                if (length < 2) {
                    line = TableText("M");
                } else {
                    const int n = StrToInt(r.substr(1));
                    line = std::string(TableText("M###")) + ": M" + IntToStr(n);
                    result.messierNumber = n;
                }
            } else if (StartsWith(r, "S") && length > 1) {
                if (r[1] == 'H')
                    line = TableText("SH");
                else if (r[1] == 'L')
                    line = TableText("SL");
                else
                    line = std::string(TableText("S#")) + ": " + r;
            } else if (StartsWith(r, "3C")) {
                line = std::string(TableText("3C###")) + ": " + r;
            } else if (StartsWith(r, "4C")) {
                line = std::string(TableText("4C##.##")) + ": " + r;
            } else if (const char* text = TableText(r.c_str())) {
                line = text;
            } else {
                line = reference;  // no rule and no row: shown as written
            }
        }
        result.lines.push_back(std::move(line));
    }
    return result;
}

} // namespace kestrune
