#include "objectinfo/search.h"

#include <algorithm>
#include <cctype>

#include "app/app_state.h"
#include "catalogues/star_file.h"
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

// Constellation abbreviations of the designations and their genitives, as the name file spells
// them (Taurus is "Trs").
const std::array<std::pair<const char*, const char*>, 88> kGenitives{{
    {"And", "Andromedae"}, {"Ant", "Ant"}, {"Aps", "Apodis"}, {"Aqr", "Aquarii"},
    {"Aql", "Aquilae"}, {"Ara", "Arae"}, {"Ari", "Arietis"}, {"Aur", "Aurigae"},
    {"Boo", "Bo\u00f6tis"}, {"Cae", "Caeli"}, {"Cam", "Camelopardi"}, {"Cnc", "Cancri"},
    {"CVn", "Canum Venaticorum"}, {"CMa", "Canis Majoris"}, {"CMi", "Canis Minoris"},
    {"Cap", "Capricorni"}, {"Car", "Carinae"}, {"Cas", "Cassiopeiae"}, {"Cen", "Centauri"},
    {"Cep", "Cephei"}, {"Cet", "Ceti"}, {"Cha", "Chamaeleontis"}, {"Cir", "Circini"},
    {"Col", "Colombae"}, {"Com", "Comae Berenices"}, {"CrA", "Coronae Australis"},
    {"CrB", "Coronae Borealis"}, {"Crv", "Corvi"}, {"Crt", "Crateris"}, {"Cru", "Crucis"},
    {"Cyg", "Cygni"}, {"Dlp", "Delphini"}, {"Dor", "Doradus"}, {"Dra", "Draconis"},
    {"Equ", "Equulei"}, {"Eri", "Eridani"}, {"For", "Fornacis"}, {"Gem", "Geminorum"},
    {"Gru", "Gruis"}, {"Her", "Herculis"}, {"Hor", "Horologium"}, {"Hya", "Hydrae"},
    {"Hyi", "Hydri"}, {"Ind", "Indi"}, {"Lac", "Lacertae"}, {"Leo", "Leonis"},
    {"LMi", "Leonis Minoris"}, {"Lep", "Leporis"}, {"Lib", "Librae"}, {"Lup", "Lupi"},
    {"Lyn", "Lyncis"}, {"Lyr", "Lyrae"}, {"Men", "Mensae"}, {"Mic", "Microscopii"},
    {"Mon", "Monocerotis"}, {"Mus", "Muscae"}, {"Nor", "Normae"}, {"Oct", "Octantis"},
    {"Oph", "Ophiuchii"}, {"Ori", "Orionis"}, {"Pav", "Pavonis"}, {"Peg", "Pegasi"},
    {"Per", "Persei"}, {"Phe", "Phoenicis"}, {"Pic", "Pictoris"}, {"Psc", "Piscium"},
    {"PsA", "Piscis Austrini"}, {"Pup", "Puppis"}, {"Pyx", "Pyxidis"}, {"Ret", "Reticuli"},
    {"Sge", "Sagittae"}, {"Sgr", "Sagittarii"}, {"Sco", "Scorpii"}, {"Scl", "Sculptoris"},
    {"Sct", "Scuti"}, {"Ser", "Serpentis"}, {"Sex", "Sextantis"}, {"Trs", "Tauri"},
    {"Tel", "Telescopii"}, {"Tri", "Trianguli"}, {"TrA", "Trianguli Australis"},
    {"Tuc", "Tucanae"}, {"UMa", "Ursae Majoris"}, {"UMi", "Ursae Minoris"}, {"Vel", "Velorum"},
    {"Vir", "Virginis"}, {"Vol", "Volantis"}, {"Vul", "Vulpeculae"},
}};

// Keeps the best matches of one search. A candidate is considered only when it scores at least
// the score of the last candidate that was; the row text is built only then.
class MatchCollector {
public:
    MatchCollector(std::string text, int keep, SearchSlots& rows)
        : text_(std::move(text)), keep_(keep), rows_(rows) {}

    template <class RowText>
    void Offer(int entry, int number, int extension, std::string_view candidate, RowText row)
    {
        if (candidate.empty())
            return;
        const int score = MatchScore(text_, candidate);
        if (score <= 0 || score < threshold_)
            return;
        InsertMatch(rows_, SearchSlot{entry, number, extension, score, row()}, keep_);
        threshold_ = score;
    }

private:
    std::string text_;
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

}  // namespace

std::string StarSearchText(const std::string& designation, const std::string& name)
{
    std::string d = designation;
    if (d.size() < 10)
        d.resize(10, ' ');
    const std::string flamsteed = Trim(d.substr(0, 3));
    const std::string component = d[6] != ' ' ? " " + d.substr(6, 1) : "";
    const std::string abbreviation = d.substr(7, 3);
    std::string tail = component;
    for (const auto& [abbr, genitive] : kGenitives) {
        if (abbreviation == abbr) {
            tail += std::string(" ") + genitive;
            break;
        }
    }
    tail += ", " + name;
    std::string text = Trim(flamsteed + tail);
    if (!text.empty() && text.back() == ',')
        text.pop_back();
    // A record with neither number nor constellation would start with the separator.
    if (text.rfind(", ", 0) == 0)
        text.erase(0, 2);
    return text;
}

int MatchScore(std::string_view search, std::string_view candidate)
{
    const int n = int(search.size());
    if (n == 0)
        return 0;
    std::string S(search);
    std::transform(S.begin(), S.end(), S.begin(), Upper);
    std::string C(std::size_t(n - 1), ' ');
    C.reserve(candidate.size() + 2 * std::size_t(n - 1));
    for (char c : candidate)
        C += Upper(c);
    C.append(std::size_t(n - 1), ' ');
    const int alignments = int(C.size()) - n;
    int best = 0;
    for (int a = 0; a <= alignments; ++a) {
        const char* c = C.data() + a;
        int run = 0;
        for (int k = 0; k < n; ++k) {
            if (S[std::size_t(k)] == c[k]) {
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
