#include "objectinfo/search.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <unordered_map>
#include <vector>

#include "state/app_state.h"
#include "catalogues/star_file.h"
#include "catalogues/deepsky_records.h"
#include "objectinfo/object_info.h"
#include "objectinfo/object_lists.h"
#include "platform/binary_io.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace kestrune {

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

std::string Trim(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
        --e;
    return std::string(s.substr(b, e - b));
}

char Upper(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }

// The score of MatchScore with the search text upper-cased once and the padded candidate built
// in a buffer that is reused from one candidate to the next.
class TextMatcher {
public:
    explicit TextMatcher(std::string_view search) : S_(search)
    {
        std::transform(S_.begin(), S_.end(), S_.begin(), Upper);
    }

    int Score(std::string_view candidate, std::string& C) const
    {
        const int n = int(S_.size());
        if (n == 0)
            return 0;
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
    MatchCollector(const std::string& text, int keep, SearchSlots& rows)
        : matcher_(text), keep_(keep), rows_(rows) {}

    template <class RowText>
    void Offer(int entry, int number, int extension, std::string_view candidate, RowText row)
    {
        if (candidate.empty())
            return;
        const int score = matcher_.Score(candidate, buffer_);
        if (score <= 0 || score < threshold_)
            return;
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

bool SearchStars(const AppState& s, MatchCollector& found)
{
    BinaryReader in;
    if (!ReadNameFile(FilePath(s, "Catalogs/SAO/NAME_CROSSREF.DAT"), in))
        return false;
    NameRecord rec;
    for (int k = 0; k < kNameRecords && ReadNameRecord(in, rec); ++k) {
        const std::string candidate = StarSearchText(rec.designation, rec.name);
        found.Offer(0, rec.number, 0, candidate, [&] {
            return "SAO " + std::to_string(rec.number) + ", " + candidate;
        });
    }
    return true;
}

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
        const int number = int(j) + 1;
        found.Offer(entry, number, 0, candidate, [&] {
            return "RC3 " + std::to_string(number) + ", " + candidate;
        });
    }
    return true;
}

}  // namespace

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
    default: read = SearchRc3(s, entry, collector); break;
    }
    if (read)
        rows = std::move(found);
    return read;
}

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

void InsertMatch(SearchSlots& rows, SearchSlot result, int keep)
{
    keep = std::clamp(keep, 0, kFoundRows);
    int i = 0;
    while (i < keep && rows[std::size_t(i)].score >= result.score)
        ++i;
    if (i >= keep)
        return;
    for (int j = keep - 1; j > i; --j)
        rows[std::size_t(j)] = std::move(rows[std::size_t(j - 1)]);
    rows[std::size_t(i)] = std::move(result);
}

}  // namespace kestrune
