/*
 * Turns lists of objects into comma-separated text and back. On import, each row's text is tried
 * as a catalogue designation, then as a body's name, then as a common name, and the object found
 * becomes a SelectionEntry with its label and position. Records are read through the shared
 * s.CurrentObject, so the public functions that look objects up first create a KeepCurrent, which
 * puts the user's object back on return. Rows that fail are collected as problems, and the import
 * goes on with the next one.
 */
#include "objectinfo/list_exchange.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "state/app_state.h"
#include "state/current_object.h"
#include "state/sky_model.h"
#include "objectinfo/deepsky_info.h"
#include "objectinfo/object_info.h"
#include "objectinfo/object_lists.h"
#include "objectinfo/search.h"
#include "platform/csv.h"
#include "platform/files.h"

namespace kestrune {

// ListToCsv writes its values in exactly this order, so a column added or moved here must change
// there too. ImportList finds its columns by name, not by position.
const char* const kListCsvHeader = "name,catalogue,ra_j2000_hours,dec_j2000_degrees,magnitude,type,note";

namespace {

// Bounds a field handed to ParseCsvLine, and cuts a plain-text name to the same length.
constexpr std::size_t kFieldLimit = 500;

// The cast to unsigned char matters for bytes above 127: std::isspace is undefined for negative
// values. Text that is all whitespace gives an empty string.
std::string Trim(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return std::string(s.substr(b, e - b));
}

std::string Upper(std::string s)
{
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The catalogues whose numbers may carry a letter; for the others ParseDesignation accepts none
// and EntryOf stores 0.
bool HasExtension(int category) { return category == RngcCategory || category == BarnardCategory; }

struct Designation {
    int category = 0, number = 0, extension = 0;
};

// "NGC 224", "m42", "Barnard 33A": the catalogue, number and letter of a text that is nothing
// else (a ", names" tail allowed).
std::optional<Designation> ParseDesignation(const std::string& text)
{
    static const std::pair<const char*, int> kPrefixes[] = {
        {"NGC", RngcCategory},   {"IC", IcCategory},       {"MESSIER", MessierCategory},
        {"M", MessierCategory},  {"SAO", StarCategory},    {"LYND", LyndCategory},
        {"LDN", LyndCategory},   {"BARNARD", BarnardCategory}, {"B", BarnardCategory},
        {"ARP", ArpCategory},    {"RC3", Rc3Category},
    };
    std::string t = Upper(Trim(text.substr(0, text.find(','))));
    // A prefix without digits after it is passed over, so "MARS" matches "M" here but still ends
    // as no designation and can be tried as a body's name.
    for (const auto& [prefix, category] : kPrefixes) {
        const std::size_t n = std::char_traits<char>::length(prefix);
        if (t.compare(0, n, prefix) != 0)
            continue;
        std::size_t i = n;
        while (i < t.size() && t[i] == ' ')
            ++i;
        std::size_t j = i;
        // Seven digits at most keep std::stoi within int. An eighth digit stays unread, so the end
        // test below refuses the text.
        while (j < t.size() && j - i < 7 && std::isdigit(static_cast<unsigned char>(t[j])))
            ++j;
        if (j == i)
            continue;
        Designation d{category, std::stoi(t.substr(i, j - i)), 0};
        if (j < t.size() && HasExtension(category) && t[j] >= 'A' && t[j] <= 'I') {
            d.extension = t[j] - 'A' + 1;
            ++j;
        }
        if (j == t.size())
            return d;
    }
    return std::nullopt;
}

struct Facts {
    bool found = false;
    std::string type;
};

// Reads the object's record as its page does, into the current object, which the caller saves.
Facts ReadRecord(AppState& s, int category, int number, int extension)
{
    Facts f;
    CurrentObjectRecord& obj = s.CurrentObject;
    // Starts from an empty record so that nothing of the previous object remains. Category, number
    // and extension go in before the reads below, since ShowDeepSkyRecord is given only the
    // category.
    obj = CurrentObjectRecord{};
    obj.category = category;
    obj.numberOf(category) = number;
    obj.extension = extension;
    if (category == PlanetCategory) {
        obj.name = BodyName(s, number);
        if (obj.name.empty())
            return f;
        // A body's place depends on the time, so it is worked out for the current Julian day. If
        // that fails, the body still counts as found and keeps the position of an empty record.
        const double jd = s.Settings.CurrentTime.julianDay;
        if (BodyPosition(s, number, jd)) {
            obj.ra = float(s.Elements.states[std::size_t(number)].longitude);
            obj.dec = float(s.Elements.states[std::size_t(number)].latitude);
        }
        f.found = true;
        f.type = number == Moon ? "Moon" : number == Sun ? "Sun" : "Planet";
        return f;
    }
    if (category == StarCategory) {
        const StarPageTexts t = ReadStarPage(s, number);
        f.found = t.read;
        f.type = "Star " + Trim(t.stType);
        return f;
    }
    const DeepSkyPageFill page = ShowDeepSkyRecord(s, category);
    f.found = page.refreshTimed;
    if (page.dsType)
        f.type = Trim(*page.dsType);
    return f;
}

// Depends on ReadRecord having left the object's name and position in s.CurrentObject, from which
// the label and coordinates are taken. Call it only while a KeepCurrent is alive, or the user's
// current object is lost.
std::optional<SelectionEntry> EntryOf(AppState& s, int category, int number, int extension)
{
    const Facts f = ReadRecord(s, category, number, extension);
    if (!f.found)
        return std::nullopt;
    const CurrentObjectRecord& obj = s.CurrentObject;
    SelectionEntry e;
    e.ra = obj.ra;
    e.dec = obj.dec;
    e.label = SelectionLabel(obj);
    e.category = category;
    e.number = number;
    e.extension = HasExtension(category) ? extension : 0;
    return e;
}

// Restores the current object whatever the lookups did to it.
class KeepCurrent {
public:
    explicit KeepCurrent(AppState& s) : s_(s), saved_(s.CurrentObject) {}
    // Running in the destructor, the restore also covers early returns and exceptions.
    ~KeepCurrent() { s_.CurrentObject = saved_; }

private:
    AppState& s_;
    CurrentObjectRecord saved_;
};

std::optional<SelectionEntry> Resolve(AppState& s, const std::string& raw)
{
    const std::string text = Trim(raw);
    if (text.empty())
        return std::nullopt;
    if (const std::optional<Designation> d = ParseDesignation(text)) {
        // A catalogue's row in kSearchCatalogues lies two places after its category number. The
        // number is checked against the row's largest before CatalogueHasObject is asked.
        const int entry = d->category + 2;
        if (d->number >= 1 && d->number <= kSearchCatalogues[std::size_t(entry)].largest &&
            CatalogueHasObject(s, entry, d->number, d->extension))
            return EntryOf(s, d->category, d->number, d->extension);
        // Text that reads as a designation but names no object stops here; it is not tried as a
        // common name.
        return std::nullopt;
    }
    // Bodies are compared with the whole text, ignoring case, while the common names below use
    // only the part before a comma.
    const std::string upper = Upper(text);
    for (int b : {0, 1, 2, 3, 4, 5, 6, 7, 8, int(Moon)})
        if (Upper(BodyName(s, b)) == upper)
            return EntryOf(s, PlanetCategory, b, 0);
    // Common names, in full: the catalogues with the most-used names first.
    const std::string names = Trim(text.substr(0, text.find(',')));
    for (int entry : {4, 2, 3, 0, 5, 6, 7, 8}) {
        SearchSlots rows;
        if (!TextSearch(s, entry, names, 1, rows))
            continue;
        const SearchSlot& top = rows[0];
        // Only the best row is requested, and it counts only if its score reaches the length of
        // the searched text: "Orion Nebula" needs at least 12. A lower score moves on to the next
        // catalogue.
        if (!top.text.empty() && top.score >= int(names.size()))
            return EntryOf(s, kSearchCatalogues[std::size_t(top.entry)].category, top.number, top.extension);
    }
    return std::nullopt;
}

std::string Number(const char* format, double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// "NGC 224" of "NGC 224, Andromeda Galaxy"; a body's name as it is.
std::string CatalogueText(const SelectionEntry& e)
{
    // Without a comma, find returns npos and substr keeps the whole label.
    return e.category == PlanetCategory ? e.label : e.label.substr(0, e.label.find(','));
}

} // namespace

std::optional<SelectionEntry> ResolveListEntry(AppState& s, const std::string& text)
{
    KeepCurrent keep(s);
    return Resolve(s, text);
}

std::string ListToCsv(AppState& s, const std::vector<SelectionEntry>& entries)
{
    KeepCurrent keep(s);
    std::string out = std::string(kListCsvHeader) + "\n";
    for (const SelectionEntry& e : entries) {
        // The entry stores no magnitude or type, so the record is read again for them. Label,
        // position and note come from the entry, so a row is written even when the record is not
        // found.
        const Facts f = ReadRecord(s, e.category, e.number, e.extension);
        const float mag = s.CurrentObject.magnitude;
        const bool body = e.category == PlanetCategory;
        // Angles are held in radians: an RA of pi/2 becomes 6.000000 hours and a Dec of pi/2
        // becomes 90.00000 degrees. Bodies get empty position and magnitude fields, and a
        // magnitude of -99 or less is also left empty.
        out += CsvLine({e.label, CatalogueText(e), body ? "" : Number("%.6f", e.ra * 12.0 / kPi),
                        body ? "" : Number("%.5f", e.dec * 180.0 / kPi),
                        (f.found && mag > -99.0f && !body) ? Number("%.2f", mag) : "", f.type, e.note}) +
               "\n";
    }
    return out;
}

// The returned entries are in file order and hold no object twice, but they are compared only with
// each other; objects already in the caller's list are not seen here.
ListImport ImportList(AppState& s, const std::string& bytes, bool csv, int room)
{
    KeepCurrent keep(s);
    ListImport out;
    const std::vector<std::string_view> lines = TextLines(std::string_view(bytes).substr(0, kImportFileLimit));
    int nameColumn = 0, catalogueColumn = -1, noteColumn = -1;
    std::size_t first = 0;
    std::vector<std::string> fields;
    std::string error;
    if (csv && !lines.empty()) {
        if (!ParseCsvLine(lines[0], fields, 64, kFieldLimit, error)) {
            out.problems.push_back("Line 1: " + error);
            return out;
        }
        // From here on -1 means that the header lacks the column. One of name and catalogue is
        // enough; a missing note column just gives empty notes.
        nameColumn = -1;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::string h = Upper(Trim(fields[i]));
            if (h == "NAME")
                nameColumn = int(i);
            else if (h == "CATALOGUE" || h == "CATALOG")
                catalogueColumn = int(i);
            else if (h == "NOTE")
                noteColumn = int(i);
        }
        if (nameColumn < 0 && catalogueColumn < 0) {
            out.problems.push_back("Line 1: the header names no \"name\" or \"catalogue\" column");
            return out;
        }
        first = 1;
    }
    for (std::size_t n = first; n < lines.size(); ++n) {
        const std::string at = "Line " + std::to_string(n + 1) + ": ";
        if (int(n) >= kImportLineLimit) {
            out.problems.push_back(at + "only the first " + std::to_string(kImportLineLimit) + " lines are read");
            break;
        }
        const std::string line = Trim(lines[n]);
        if (line.empty() || line[0] == '#')
            continue;
        std::string name, catalogue, note;
        if (csv) {
            if (!ParseCsvLine(lines[n], fields, 64, kFieldLimit, error)) {
                out.problems.push_back(at + error);
                continue;
            }
            // A column the header lacks, or one past the end of a short row, reads as empty text.
            auto field = [&](int c) { return c >= 0 && c < int(fields.size()) ? Trim(fields[std::size_t(c)]) : ""; };
            name = field(nameColumn);
            catalogue = field(catalogueColumn);
            note = field(noteColumn);
            // Control characters such as tabs become spaces. The cast keeps bytes above 127, as in
            // UTF-8 letters, from looking negative and being replaced.
            for (char& c : note)
                if (static_cast<unsigned char>(c) < 32)
                    c = ' ';
        } else {
            name = line.substr(0, kFieldLimit);
        }
        // The catalogue column is tried first; the name is used when it is empty or finds nothing.
        std::optional<SelectionEntry> e;
        if (!catalogue.empty())
            e = Resolve(s, catalogue);
        if (!e && !name.empty())
            e = Resolve(s, name);
        if (!e) {
            const std::string& shown = catalogue.empty() ? name : catalogue;
            out.problems.push_back(at + "\"" + shown.substr(0, 60) + "\" is no object the search knows");
            continue;
        }
        const bool twice = std::any_of(out.entries.begin(), out.entries.end(), [&](const SelectionEntry& o) {
            return SameObject(o.category, o.number, o.extension, e->category, e->number, e->extension);
        });
        if (twice) {
            out.problems.push_back(at + e->label + " is in the list already");
            continue;
        }
        // Tested after the lookup and the duplicate check, so a row past the room is reported as
        // unknown or repeated if that applies. The loop goes on, so later rows are still reported.
        if (int(out.entries.size()) >= room) {
            out.problems.push_back(at + "the list is full (at most " + std::to_string(kObjectListCapacity) +
                                   " objects)");
            continue;
        }
        e->note = note;
        out.entries.push_back(std::move(*e));
    }
    return out;
}

bool ReadImportFile(const std::string& path, std::string& bytes, std::string& why)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "Could not open file " + path;
        return false;
    }
    // Asking for one byte more than the limit shows that a file is too large without reading all
    // of it: 1,048,576 bytes pass, 1,048,577 do not. A shorter file ends the read early, and
    // gcount gives its true size.
    bytes.assign(kImportFileLimit + 1, '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(std::size_t(in.gcount()));
    if (bytes.size() > kImportFileLimit) {
        why = "File " + path + " is larger than 1 MB: it is no list";
        return false;
    }
    return true;
}

} // namespace kestrune
