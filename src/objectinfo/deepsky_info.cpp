/*
 * Turns the catalogue number held in the current object into label texts, description lines and
 * flags for a page, reading record files found under the program path. The page functions share
 * one path: look up names or cross references where the catalogue has them, load the record, check
 * it, then copy its values; a missing file ends the work with whatever was filled so far.
 * AppState::CurrentObject is both input and output, since the numbers a record names in other
 * catalogues are written back to it along with the flags that enable them. Implausible positions,
 * magnitudes and sizes are reported and shown as not available, while a number that is not found
 * goes through NoSuchObject. DescText gathers the description lines and renders them as plain text
 * or HTML.
 */
#include "objectinfo/deepsky_info.h"

#include <array>
#include <cmath>
#include <limits>

#include "state/app_state.h"
#include "astro/frames.h"
#include "astro/sky_time.h"
#include "catalogues/deepsky_records.h"
#include "objectinfo/translate.h"
#include "platform/binary_io.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace kestrune {

// ---- Description box -----------------------------------------------------------------------------

namespace {

constexpr const char* kHeadingColour = "#0000ff";
constexpr const char* kCodeLabelColour = "#008000";
constexpr const char* kFieldLabelColour = "#0000ff";
constexpr const char* kValueColour = "#000000";

// Escaped for HTML. Trailing blanks of fixed-width fields show nothing but could wrap onto an
// empty line, so they go.
std::string Escape(const std::string& text)
{
    std::string out;
    for (char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += ch;
        }
    }
    // The trim can run on the escaped text because a blank passes through the switch unchanged.
    // For text that is empty or all blanks find_last_not_of gives npos and everything is erased;
    // "M 31  " keeps its inner blank and becomes "M 31".
    const auto last = out.find_last_not_of(' ');
    out.erase(last == std::string::npos ? 0 : last + 1);
    return out;
}

// Callers hand over raw text: it is escaped here, and escaping it beforehand would make the
// entities themselves visible. The colour goes in unescaped, so it has to stay one of the
// constants above.
std::string Span(const char* colour, bool bold, const std::string& text)
{
    return std::string("<span style=\"color:") + colour + (bold ? "; font-weight:bold" : "") +
           "\">" + Escape(text) + "</span>";
}

} // namespace

void DescText::AddBlank()
{
    // Only the last line is compared, and an empty list has none, so a blank can still be the very
    // first line.
    if (!lines_.empty() && lines_.back().kind == DescLine::Blank)
        return;
    lines_.push_back({DescLine::Blank, {}, {}});
}

// The break goes before every line but the first. Text whose last line is a Blank, as after a
// Dreyer block alone, therefore ends in a break.
std::string DescText::PlainText() const
{
    std::string out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0)
            out += "\n";
        const DescLine& l = lines_[i];
        // The blank after the label is added even when the text is empty, so a line without a
        // value ends in one.
        if (l.kind == DescLine::Coded || l.kind == DescLine::Field)
            out += l.label + " ";
        out += l.text;
    }
    return out;
}

std::string DescText::Html() const
{
    // Codes are shown as read: the paragraphs keep runs of blanks.
    std::string out = "<html><body>";
    for (const DescLine& l : lines_) {
        out += "<p style=\"margin:0; white-space:pre-wrap\">";
        // Each text goes through Span or Escape, so a "<" or "&" in a catalogue record shows as
        // itself instead of starting markup.
        switch (l.kind) {
        case DescLine::Heading:
            out += Span(kHeadingColour, true, l.text);
            break;
        case DescLine::Coded:
            out += Span(kCodeLabelColour, true, l.label) + " " + Escape(l.text);
            break;
        case DescLine::Field:
            out += Span(kFieldLabelColour, false, l.label) + " " + Span(kValueColour, false, l.text);
            break;
        case DescLine::Plain:
            out += Escape(l.text);
            break;
        case DescLine::Blank:
            out += "&nbsp;";   // an empty paragraph would take no height
            break;
        }
        out += "</p>";
    }
    return out + "</body></html>";
}

// ---- Type texts ----------------------------------------------------------------------------------

namespace {

// Indexed by one decimal digit. The empty entry at index 10 is what RngcTypeText picks when a code
// has no second digit, so it must stay empty and at that place.
const std::array<const char*, 11> kRngcTypeNames = {
    "Unverified southern object", "Open cluster", "Globular cluster", "Diffuse nebula",
    "Planetary nebula", "Galaxy", "Cluster associated with nebulosity", "Non existent",
    "Object in Large Magellanic Cloud", "Object in Small Magellanic Cloud", "",
};

// Indexed by the whole code, 0 to 16, unlike the digit pairs of the RNGC types. Codes 0, 10 and 12
// share one text.
const std::array<const char*, 17> kIcTypeNames = {
    "Uncertain type or may not exist", "Open cluster", "Globular cluster", "Diffuse nebula",
    "Planetary nebula", "Galaxy", "Cluster associated with nebulosity", "Non existent",
    "Object in Large Magellanic Cloud", "Object in Small Magellanic Cloud",
    "Uncertain type or may not exist", "Double star", "Uncertain type or may not exist",
    "Single star", "Triple star", "Asterism", "Plate defect",
};

// ShowMessierRecord tests the type against the same range, 0 to 5, so a longer list needs that
// test changed with it.
const std::array<const char*, 6> kMessierTypeNames = {
    "Uncertain type or may not exist", "Open cluster", "Globular cluster", "Diffuse nebula",
    "Planetary nebula", "Galaxy",
};

const std::array<const char*, 6> kOpacityWords = {
    "very light", "light", "moderately light", "moderately dark", "dark", "very dark",
};

template <std::size_t N>
std::string Entry(const std::array<const char*, N>& list, int index)
{
    // The index comes straight from a record, so this test keeps a damaged code from reading
    // outside the list. The size is cast to int so that a negative index is compared as signed.
    return index >= 0 && index < static_cast<int>(N) ? list[index] : "";
}

} // namespace

std::string RngcTypeText(int code)
{
    // One or two decimal digits: the main type, then the associated one.
    if (code < 0 || code > 99)
        return "";
    // The range check above keeps both indexes inside the list. Code 3 gives d1 = 3 and d2 = 10,
    // hence "Diffuse nebula"; code 14 gives 1 and 4, hence "Open cluster, Planetary nebula".
    const int d1 = code < 10 ? code : code / 10;
    const int d2 = code < 10 ? 10 : code % 10;
    // A second digit of 5 replaces the pair: 25 gives "Galaxy", not "Globular cluster, Galaxy". A
    // lone 5 has d2 = 10 and gets the same word from the list below.
    if (d2 == 5)
        return "Galaxy";
    if (*kRngcTypeNames[d2] != '\0')
        return std::string(kRngcTypeNames[d1]) + ", " + kRngcTypeNames[d2];
    return kRngcTypeNames[d1];
}

std::string IcTypeText(int code) { return Entry(kIcTypeNames, code); }
std::string MessierTypeText(int code) { return Entry(kMessierTypeNames, code); }
// The classes start at 1 and the list at 0: class 1 is "very light", class 6 "very dark". Class 0
// becomes index -1, which Entry answers with an empty text.
std::string LyndOpacityText(int opacityClass) { return Entry(kOpacityWords, opacityClass - 1); }

std::string RngcExtensionText(int extension)
{
    return extension >= 1 && extension <= 7 ? std::string(1, static_cast<char>('A' + extension - 1))
                                            : std::string();
}

// ---- Pages ---------------------------------------------------------------------------------------

namespace {

// The name is appended without a separator, so ProgPath has to end in one for the files to be
// found in that directory.
std::string DataPath(const AppState& s, const char* file) { return s.Settings.ProgPath + file; }

// True (after the message) when the file is not there.
bool Missing(const std::string& path)
{
    if (FileExists(path))
        return false;
    ShowMessage("Could not open file " + path);
    return true;
}

void SetPosition(CurrentObjectRecord& obj, float ra, float dec, float magnitude)
{
    obj.ra = ra;
    obj.dec = dec;
    // The proper motion is reset with each new place; otherwise that of the object shown before
    // would go on applying to this one.
    obj.pmRA = 0.0f;
    obj.pmDec = 0.0f;
    obj.magnitude = magnitude;
}

// What a record may hold: a place on the sphere (PlausibleSkyPlace), a magnitude
// of something in the sky, sizes below half a turn. Anything else, a NaN included, is damage.
constexpr float kTurn = 6.2831853f;
// The range is tested from the inside so that a NaN fails, as each comparison with it is false; a
// test for "too small or too large" would let it pass. The not-available mark is accepted by
// itself, whatever its value.
bool PlausibleMagnitude(float m) { return m == kMagnitudeNotAvailable || (m > -30.0f && m < 40.0f); }
bool PlausibleAngle(float a, float limit) { return a >= -limit && a <= limit; }
bool PlausibleSize(float a, float limit) { return a >= 0.0f && a <= limit; }

// A record's values that no object has: each is shown as "n.a." (the place as no place), and the
// file and record are named once. True when the record was whole.
class RecordCheck {
public:
    RecordCheck(std::string path, std::string record) : path_(std::move(path)), record_(std::move(record)) {}
    // The position, kept when plausible, else none (the timed fields then say "n.a.").
    void Place(CurrentObjectRecord& obj, float ra, float dec, float magnitude)
    {
        // The two coordinates stand or fall together: one bad value drops both. The magnitude is
        // judged apart, so a record may lose its place and keep its magnitude.
        const bool place = PlausibleSkyPlace(ra, dec), mag = PlausibleMagnitude(magnitude);
        if (!place) Note("position");
        if (!mag) Note("magnitude");
        const float none = std::numeric_limits<float>::quiet_NaN();
        SetPosition(obj, place ? ra : none, place ? dec : none, mag ? magnitude : kMagnitudeNotAvailable);
    }
    // Whether a value passes; a failing one is noted under `what`.
    bool Value(bool plausible, const char* what)
    {
        // The failing value itself is not changed. The caller keeps the result and puts
        // kNotAvailable in the value's place, as ShowLyndRecord does with the area.
        if (!plausible) Note(what);
        return plausible;
    }
    // Texts are shown as read, but control characters are noted.
    void Text(const std::string& text) { Value(!HoldsControlCharacter(text), "text"); }
    // The report goes out when the object leaves its scope, with all faults in one message. The
    // braces around it on the RNGC, IC, Messier and Barnard pages send it before the description
    // is built; on the other pages it comes as the function returns.
    ~RecordCheck()
    {
        if (!what_.empty())
            ReportDamagedFile(path_, "the record of " + record_ + " has a " + what_ + " no object has");
    }

private:
    void Note(const char* what)
    {
        // The search is for a part of the list, so a fault met several times, such as control
        // characters in more than one text, is named once. A label contained in one already noted
        // is dropped as well: "position" has to be noted before "position angle", and so Place is
        // called first.
        if (what_.find(what) == std::string::npos) what_ += (what_.empty() ? "" : ", ") + std::string(what);
    }
    std::string path_, record_, what_;
};

constexpr const char* kNotAvailable = "n.a.";

// The number asked for is not in its file: nothing of another object is shown.
DeepSkyPageFill& NoSuchObject(DeepSkyPageFill& fill, CurrentObjectRecord& obj)
{
    // Empty strings, not unset ones: an unset label would leave the previous object's text
    // standing. The empty desc with descFilled set clears the description box in the same way.
    fill.dsNum = "";
    fill.dsName = "";
    fill.dsType = "";
    fill.descFilled = true;
    fill.desc = DescText();
    fill.clearTimed = true;
    fill.refreshTimed = false;
    obj.name.clear();
    obj.magnitude = kMagnitudeNotAvailable;
    // The reference is to the caller's own local fill, which the caller copies out by returning it
    // by value.
    return fill;
}

// The largest numbers the catalogues hold, and extension codes ("A".."I").
constexpr int kLargestNgc = 7840;
constexpr int kLargestExtension = 9;
// Zero passes in these three tests because cross references use it for "none in that catalogue".
// Where a real number is needed the caller tests for that too, as ShowIcRecord does with x.ic >=
// 1.
bool RngcNumber(int n, int extension) { return n >= 0 && n <= kLargestNgc && extension >= 0 && extension <= kLargestExtension; }
bool IcNumber(int n) { return n >= 0 && n <= kIcNumbers; }
bool MessierNumber(int n) { return n >= 0 && n <= kMessierRecords; }

// The size of a record file the page reads: a whole number of records after its head (files
// may hold fewer records than their layout was made for). Said once a run, as the page reads the
// file again and again.
void CheckShape(const std::string& path, std::size_t header, std::size_t record)
{
    // A wrong size is only reported; the callers go on to read the file regardless.
    const std::string what = RecordFileShapeDamage(path, header, record);
    if (!what.empty())
        ReportDamagedFileOnce(path, what);
}

// The records of a scanned file that name numbers no catalogue has or hold control characters.
template <typename Rec, typename Valid>
void CheckScanned(const std::string& path, const std::vector<Rec>& records, Valid valid)
{
    int bad = 0, first = 0;
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (valid(records[k])) continue;
        // True for the first failing record only, whose number is kept counting from 1. If the
        // records at indexes 3 and 8 fail, the message begins "2 records, the first record 4".
        // Nothing is taken out of the vector, so the caller's search still meets the failing
        // records.
        if (bad++ == 0) first = int(k) + 1;
    }
    if (bad > 0)
        ReportDamagedFileOnce(path, std::to_string(bad) + (bad == 1 ? " record" : " records") + ", the first record " +
                                        std::to_string(first) + ", name numbers no catalogue has or hold control characters");
}

// The names file's entry chosen by `match`; false when none matches.
template <typename Match>
bool FindNames(const std::string& path, Match match, std::string& names)
{
    CheckShape(path, 0, kNamesRecordSize);
    BinaryReader in = BinaryReader::FromFile(path);
    const std::vector<NamesRecord> records = ReadNamesFile(in);
    CheckScanned(path, records, [](const NamesRecord& r) {
        return RngcNumber(r.rngc, r.extension) && IcNumber(r.ic) && MessierNumber(r.messier) &&
               !HoldsControlCharacter(r.names);
    });
    // The first match in file order wins. Without a match `names` is left as it was, so callers
    // pass it in empty and can use it afterwards either way.
    for (const NamesRecord& r : records) {
        if (match(r)) {
            names = r.names;
            return true;
        }
    }
    return false;
}

void AddDreyerBlock(DescText& desc, const std::string& code, const std::string& progPath)
{
    desc.AddHeading("Dreyer's NGC Catalogue Description");
    desc.AddCoded("Code:", code);
    desc.AddCoded("Translation:", TranslateDreyerCode(code, progPath));
    // Sets off whatever follows. A caller may add its own blank without doubling it, as AddBlank
    // drops the second.
    desc.AddBlank();
}

} // namespace

DeepSkyPageFill ShowRngcRecord(AppState& s)
{
    DeepSkyPageFill fill;
    CurrentObjectRecord& obj = s.CurrentObject;
    const int n = obj.numberOf(RngcCategory);
    const int e = obj.extension;

    const std::string namesPath = DataPath(s, kNamesFile);
    if (Missing(namesPath))
        return fill;
    // Cleared before the search, so an object without a names entry does not keep the name of the
    // one shown before.
    obj.name.clear();
    std::string names;
    // Number and extension form the key together: the same number with and without a letter are
    // separate entries.
    if (FindNames(namesPath, [&](const NamesRecord& r) { return r.rngc == n && r.extension == e; },
                  names)) {
        fill.dsName = "Common name(s): " + names;
        obj.name = names;
    } else {
        fill.dsName = "";
    }

    const std::string path = DataPath(s, kRngcFullFile);
    if (Missing(path))
        return fill;
    CheckShape(path, 0, kRngcFullRecordSize);
    RngcFullRecord rec;
    if (!FindRngcFullRecord(path, n, e, rec)) {
        // The scan ends on the last record it read: one no object has means the file is damaged,
        // not that the catalogue lacks the number.
        if (!RngcNumber(rec.number, rec.extension) || rec.number == 0)
            ReportDamagedFileOnce(path, "its records from NGC " + IntToStr(n) + " on hold numbers no object has");
        return NoSuchObject(fill, obj);
    }

    fill.dsNum = "RNGC Catalog Number: " + IntToStr(rec.number) + RngcExtensionText(rec.extension);
    fill.dsType = "Object type: " + RngcTypeText(rec.type);
    {
        RecordCheck check(path, "NGC " + IntToStr(rec.number) + RngcExtensionText(rec.extension));
        check.Place(obj, rec.ra, rec.dec, rec.magnitude);
        for (const std::string* t : {&rec.dreyer, &rec.palomar, &rec.crossReferences}) check.Text(*t);
    }
    // Set before the texts are built, as are the position and descFilled, so the early return on a
    // bad cross reference still delivers the new object with its time-dependent fields due for
    // refresh.
    fill.refreshTimed = true;

    // Trimmed up front, so a field that holds only blanks counts as empty and gets no heading.
    const std::string palomar = TrimBlanks(rec.palomar);
    const std::string crossReferences = TrimBlanks(rec.crossReferences);
    fill.descFilled = true;
    DescText& desc = fill.desc;
    if (!TrimBlanks(rec.dreyer).empty())
        AddDreyerBlock(desc, rec.dreyer, s.Settings.ProgPath);
    if (!palomar.empty()) {
        desc.AddHeading("Palomar Sky Survey Description");
        desc.AddCoded("Code:", palomar);
        desc.AddCoded("Translation:", TranslatePalomarCode(palomar, s.Settings.ProgPath));
    }
    if (!crossReferences.empty()) {
        CrossReferences refs;
        try {
            // Translated before the heading is added: if it throws, the box keeps the Dreyer and
            // Palomar blocks and has no heading without content, and no other catalogue is
            // enabled.
            refs = TranslateCrossReferences(crossReferences);
        } catch (const ConversionError& error) {
            // A reference number that is not a number ends the filling here.
            ShowMessage(error.what());
            return fill;
        }
        // After a Dreyer block without a Palomar one the last line is already blank and this adds
        // nothing. With neither block the box opens on a blank line.
        desc.AddBlank();
        desc.AddHeading("Cross References");
        desc.AddCoded("Code:", crossReferences);
        // The guard is needed because front() on an empty vector is undefined. The first
        // translated line stands beside the label and the others follow as plain lines.
        desc.AddCoded("Translation:", refs.lines.empty() ? std::string() : refs.lines.front());
        for (std::size_t i = 1; i < refs.lines.size(); ++i)
            desc.AddPlain(refs.lines[i]);
        // Zero means that no such object is referred to; the number CurrentObject already holds
        // for that catalogue is then left alone.
        if (refs.icNumber != 0) {
            obj.numberOf(IcCategory) = refs.icNumber;
            fill.enableIc = true;
        }
        if (refs.messierNumber != 0) {
            obj.numberOf(MessierCategory) = refs.messierNumber;
            fill.enableMessier = true;
        }
    }
    return fill;
}

DeepSkyPageFill ShowIcRecord(AppState& s)
{
    DeepSkyPageFill fill;
    CurrentObjectRecord& obj = s.CurrentObject;
    const int n = obj.numberOf(IcCategory);

    const std::string namesPath = DataPath(s, kNamesFile);
    if (Missing(namesPath))
        return fill;
    obj.name.clear();
    std::string names;
    if (FindNames(namesPath, [&](const NamesRecord& r) { return r.ic == n; }, names)) {
        fill.dsName = "Common name(s): " + names;
        obj.name = names;
    } else {
        fill.dsName = "";
    }

    const std::string xrefPath = DataPath(s, kIcXRefFile);
    if (Missing(xrefPath))
        return fill;
    CheckShape(xrefPath, 0, kIcXRefRecordSize);
    BinaryReader xin = BinaryReader::FromFile(xrefPath);
    const std::vector<IcXRefRecord> xrefs = ReadIcXRefFile(xin);
    // The IC number is the key of this file and must be at least 1. The RNGC and Messier numbers
    // may be 0, for an object those catalogues do not have.
    CheckScanned(xrefPath, xrefs, [](const IcXRefRecord& x) {
        return x.ic >= 1 && IcNumber(x.ic) && RngcNumber(x.rngc, x.extension) && MessierNumber(x.messier);
    });
    for (const IcXRefRecord& x : xrefs) {
        if (x.ic != n)
            continue;
        // Zeros are copied too, so no number of an earlier object survives here, and the flags
        // below stay false for them. The extension has to travel with the RNGC number, since
        // ShowRngcRecord searches by both.
        obj.numberOf(RngcCategory) = x.rngc;
        obj.extension = x.extension;
        obj.numberOf(MessierCategory) = x.messier;
        // Replaces the empty label set above when the names file had no entry: an object with a
        // cross reference then shows the caption with nothing after it.
        fill.dsName = "Common name(s): " + names;
        fill.enableMessier = x.messier != 0;
        fill.enableRngc = x.rngc != 0;
        break;
    }

    const std::string path = DataPath(s, kIcFullFile);
    if (Missing(path))
        return fill;
    CheckShape(path, 0, kIcFullRecordSize);
    IcFullRecord rec;
    // The names or cross-reference file may list a number that has no full record. The name stored
    // above is then cleared again by NoSuchObject.
    if (!LoadIcFullRecord(path, n, rec))
        return NoSuchObject(fill, obj);
    fill.dsNum = "IC Catalog Number: " + IntToStr(n);
    fill.dsType = "Object type: " + IcTypeText(rec.type);
    {
        RecordCheck check(path, "IC " + IntToStr(n));
        check.Place(obj, rec.ra, rec.dec, static_cast<float>(rec.magnitude));
        check.Text(rec.dreyer);
    }
    fill.refreshTimed = true;

    fill.descFilled = true;
    if (!TrimBlanks(rec.dreyer).empty())
        AddDreyerBlock(fill.desc, rec.dreyer, s.Settings.ProgPath);
    return fill;
}

DeepSkyPageFill ShowMessierRecord(AppState& s)
{
    DeepSkyPageFill fill;
    CurrentObjectRecord& obj = s.CurrentObject;
    const int n = obj.numberOf(MessierCategory);

    const std::string namesPath = DataPath(s, kNamesFile);
    if (Missing(namesPath))
        return fill;
    std::string names;
    if (FindNames(namesPath, [&](const NamesRecord& r) { return r.messier == n; }, names)) {
        fill.dsName = "Common name(s): " + names;
        obj.name = names;
    } else {
        fill.dsName = "";
        obj.name.clear();
    }

    const std::string path = DataPath(s, kMessierFile);
    if (Missing(path))
        return fill;
    CheckShape(path, 0, kMessierRecordSize);
    MessierRecord rec;
    if (!LoadMessierRecord(path, n, rec))
        return NoSuchObject(fill, obj);
    fill.dsNum = "Messier Catalog Number: " + IntToStr(n);
    // Checked before the number reaches CurrentObject. Either fault sets the number to 0, which
    // leaves enableRngc false. The type needs no repair, because MessierTypeText gives an empty
    // text outside 0 to 5.
    if (!RngcNumber(rec.rngc, 0) || rec.type < 0 || rec.type > 5) {
        ReportDamagedFileOnce(path, "the record of M " + IntToStr(n) + " has an NGC number or type no object has");
        rec.rngc = 0;
    }
    obj.numberOf(RngcCategory) = rec.rngc;
    // The Messier record carries no extension. One left from an earlier object would make
    // ShowRngcRecord look for a lettered entry instead of the plain number.
    obj.extension = 0;
    fill.enableRngc = rec.rngc != 0;
    fill.dsType = "Object type: " + MessierTypeText(rec.type);
    {
        RecordCheck check(path, "M " + IntToStr(n));
        check.Place(obj, rec.ra, rec.dec, rec.magnitude);
        check.Text(rec.description);
    }
    fill.refreshTimed = true;

    fill.descFilled = true;
    const std::string description = TrimBlanks(rec.description);
    if (!description.empty()) {
        fill.desc.AddHeading("Description: ");
        fill.desc.AddPlain(description);
    }
    return fill;
}

DeepSkyPageFill ShowLyndRecord(AppState& s)
{
    DeepSkyPageFill fill;
    CurrentObjectRecord& obj = s.CurrentObject;
    const int n = obj.numberOf(LyndCategory);

    const std::string path = DataPath(s, kLyndFullFile);
    if (Missing(path))
        return fill;
    CheckShape(path, 0, kLyndFullRecordSize);
    LyndFullRecord rec;
    if (!FindLyndFullRecord(path, n, rec))
        return NoSuchObject(fill, obj);
    fill.dsNum = "Lynd Catalog Number: " + IntToStr(n);
    RecordCheck check(path, "Lynd " + IntToStr(n));
    // No magnitude is read for these nebulae. The not-available mark passes the plausibility test,
    // so no fault is noted for it.
    check.Place(obj, rec.ra, rec.dec, kMagnitudeNotAvailable);
    // The whole sky is 41,253 square degrees.
    const bool area = check.Value(PlausibleSize(rec.area, 41253.0f), "area");
    check.Text(rec.barnard);
    fill.dsName = "";
    obj.name.clear();
    fill.descFilled = true;
    fill.refreshTimed = true;
    fill.dsType = "Object type: Dark Nebula";

    DescText& desc = fill.desc;
    if (!TrimBlanks(rec.barnard).empty())
        desc.AddField("Barnard catalogue cross references:", rec.barnard);
    desc.AddField("Opacity:", LyndOpacityText(rec.opacity));
    // An implausible area costs only this value; the other fields of the record are still shown.
    desc.AddField("Area (square degrees):", area ? FormatFloat("###0.000", rec.area) : kNotAvailable);
    desc.AddField("Revised Lynd catalog number:", IntToStr(rec.revised));
    desc.AddField("Lynd I.D. number:", IntToStr(rec.idNumber));
    return fill;
}

DeepSkyPageFill ShowBarnardRecord(AppState& s)
{
    DeepSkyPageFill fill;
    CurrentObjectRecord& obj = s.CurrentObject;
    const int n = obj.numberOf(BarnardCategory);

    const std::string path = DataPath(s, kBarnardFile);
    if (Missing(path))
        return fill;
    CheckShape(path, 0, kBarnardRecordSize);
    BarnardRecord rec;
    // The extension is part of the key, and CurrentObject has one extension for all catalogues. It
    // must have been set for this Barnard number, not left over from an RNGC one.
    if (!FindBarnardRecord(path, n, obj.extension, rec))
        return NoSuchObject(fill, obj);
    // Any extension but 0 prints as "A": number 67 with extension 1 gives "67A".
    fill.dsNum = "Barnard Catalog Number: " + IntToStr(n) + (rec.extension != 0 ? "A" : "");
    {
        RecordCheck check(path, "Barnard " + IntToStr(n) + (rec.extension != 0 ? "A" : ""));
        check.Place(obj, rec.ra, rec.dec, kMagnitudeNotAvailable);
        check.Text(rec.name);
    }
    obj.name = TrimBlanks(rec.name);
    fill.dsName = "Common name(s): " + obj.name;
    fill.descFilled = true;
    fill.refreshTimed = true;
    fill.dsType = "Object type: Dark Nebula";
    // The Lynd number is shown as text only. It is not stored in CurrentObject, and the fill has
    // no flag to enable that category.
    if (rec.lynd != 0)
        fill.desc.AddField("Lynd catalogue cross reference:", IntToStr(rec.lynd));
    return fill;
}

DeepSkyPageFill ShowArpRecord(AppState& s)
{
    DeepSkyPageFill fill;
    CurrentObjectRecord& obj = s.CurrentObject;
    const int n = obj.numberOf(ArpCategory);

    const std::string path = DataPath(s, kArpFile);
    if (Missing(path))
        return fill;
    CheckShape(path, kArpHeaderSize, kArpRecordSize);
    std::array<std::string, kArpTaxonomies> taxonomies;
    // The taxonomy texts come from the same file as the records, which refer to them by index.
    LoadArpTaxonomies(path, taxonomies);
    ArpRecord rec;
    // A record can load and still be empty; that too counts as a number the catalogue does not
    // hold.
    if (!LoadArpRecord(path, n, rec) || rec.empty())
        return NoSuchObject(fill, obj);
    // This name stands unless the cross-reference entry found below has one that is not blank.
    obj.name = TrimBlanks(rec.name);

    const std::string xrefPath = DataPath(s, kArpXRefFile);
    if (Missing(xrefPath))
        return fill;
    CheckShape(xrefPath, 0, kArpXRefRecordSize);
    BinaryReader xin = BinaryReader::FromFile(xrefPath);
    const std::vector<ArpXRefRecord> xrefs = ReadArpXRefFile(xin);
    CheckScanned(xrefPath, xrefs, [](const ArpXRefRecord& x) {
        return x.arp >= 1 && x.arp <= kArpRecords && RngcNumber(x.rngc, x.extension) && IcNumber(x.ic) &&
               MessierNumber(x.messier) && !HoldsControlCharacter(x.names);
    });
    for (const ArpXRefRecord& x : xrefs) {
        if (x.arp != n)
            continue;
        // The first entry for this Arp number settles all three catalogues at once, zeros
        // included. Without an entry the numbers stay as they were and the flags stay false.
        obj.numberOf(RngcCategory) = x.rngc;
        obj.extension = x.extension;
        obj.numberOf(IcCategory) = x.ic;
        obj.numberOf(MessierCategory) = x.messier;
        fill.enableRngc = x.rngc != 0;
        fill.enableIc = x.ic != 0;
        fill.enableMessier = x.messier != 0;
        if (!TrimBlanks(x.names).empty())
            obj.name = TrimBlanks(x.names);
        break;
    }

    fill.dsNum = "Catalogue Number: Arp " + IntToStr(n);
    fill.dsName = "Common name(s): " + obj.name;
    RecordCheck check(path, "Arp " + IntToStr(n));
    check.Place(obj, rec.ra, rec.dec, kMagnitudeNotAvailable);
    // Arc minutes: half a turn is 10,800.
    const bool size = check.Value(PlausibleSize(rec.size, 10800.0f), "size");
    check.Text(rec.name);
    for (const std::string& t : taxonomies) check.Text(t);
    fill.descFilled = true;
    fill.refreshTimed = true;
    fill.dsType = "Object type: Peculiar galaxy";
    // The index is read from the record, so one outside 0 to kArpTaxonomies - 1 gives an empty
    // value instead of reading past the array.
    auto taxonomy = [&taxonomies](int index) {
        return index >= 0 && index < kArpTaxonomies ? TrimBlanks(taxonomies[index]) : std::string();
    };
    fill.desc.AddField("Arp's primary taxonomy:", taxonomy(rec.primary));
    fill.desc.AddField("Arp's secondary taxonomy:", taxonomy(rec.secondary));
    fill.desc.AddField("Size:", size ? FormatFloat("###0.0", rec.size) + "'" : kNotAvailable);
    return fill;
}

DeepSkyPageFill ShowRc3Record(AppState& s)
{
    DeepSkyPageFill fill;
    CurrentObjectRecord& obj = s.CurrentObject;
    const int n = obj.numberOf(Rc3Category);

    const std::string xrefPath = DataPath(s, kRc3XRefFile);
    if (Missing(xrefPath))
        return fill;
    CheckShape(xrefPath, 0, kRc3XRefRecordSize);
    Rc3XRefRecord x;
    // A number without a cross-reference record is no error: the page goes on and enables no other
    // catalogue.
    if (LoadRc3XRefRecord(xrefPath, n, x)) {
        if (!RngcNumber(x.rngc, x.rngcExtension) || !IcNumber(x.ic) || x.icExtension < 0 || x.icExtension > kLargestExtension)
            ReportDamagedFileOnce(xrefPath, "the record of RC3 " + IntToStr(n) + " names numbers no catalogue has");
        // IC comes first and RNGC second because both write obj.extension and the later one stays.
        // With IC extension 1 and RNGC extension 2, obj.extension ends as 2. Testing for more than
        // 0 also passes over negative numbers.
        if (x.ic > 0) {
            fill.enableIc = true;
            obj.numberOf(IcCategory) = x.ic;
            obj.extension = x.icExtension;
        }
        if (x.rngc > 0) {
            // The extension code belongs to the RNGC number when there is one.
            fill.enableRngc = true;
            obj.numberOf(RngcCategory) = x.rngc;
            obj.extension = x.rngcExtension;
        }
    }

    const std::string namesPath = DataPath(s, kRc3NamesFile);
    if (Missing(namesPath))
        return fill;
    CheckShape(namesPath, 0, kRc3NamesRecordSize);
    Rc3NamesRecord names;
    LoadRc3NamesRecord(namesPath, n, names);
    for (const std::string* t : {&names.designations, &names.galaxyType, &names.hubbleStage, &names.luminosityClass})
        if (HoldsControlCharacter(*t))
            ReportDamagedFileOnce(namesPath, "the record of RC3 " + IntToStr(n) + " holds control characters");
    obj.name = TrimBlanks(names.designations);
    fill.dsName = "Other designations(s): " + obj.name;

    const DeepSkyTable& table = s.DeepSky.Cat[Rc3Cat];
    const DeepSkyObject* galaxy = nullptr;
    // Searched by number, so the order of the table does not matter. A table with no objects finds
    // nothing and leads to the no-such-object page.
    for (const DeepSkyObject& o : table.objects) {
        if (o.number == n) {
            galaxy = &o;
            break;
        }
    }
    // This also takes back the designations already put into obj.name and fill.dsName.
    if (galaxy == nullptr)
        return NoSuchObject(fill, obj);
    fill.dsNum = "Catalogue number: RC3 " + IntToStr(n);
    // The place and sizes come from the position file read at start-up.
    RecordCheck check(DataPath(s, kRc3File), "RC3 " + IntToStr(n));
    check.Place(obj, galaxy->ra2000, galaxy->dec2000, galaxy->magnitude);
    // These values are in radians. An axis may measure up to half a turn, about 3.14, and not be
    // negative; the position angle may have either sign, up to a whole turn.
    const bool major = check.Value(PlausibleSize(galaxy->major, kTurn / 2), "major axis");
    const bool minor = check.Value(PlausibleSize(galaxy->minor, kTurn / 2), "minor axis");
    const bool angle = check.Value(PlausibleAngle(galaxy->posAngle, kTurn), "position angle");
    fill.descFilled = true;
    fill.refreshTimed = true;
    fill.dsType = "Object type: galaxy";

    constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
    DescText& desc = fill.desc;
    desc.AddField("Galaxy type:", names.galaxyType);
    desc.AddField("Hubble stage:", names.hubbleStage);
    desc.AddField("Luminosity class:", TrimBlanks(names.luminosityClass));
    // An axis is an angle in radians like a declination, so the same formatter serves for both.
    desc.AddField("Major axis diameter:", major ? DeclinationText(galaxy->major, false) : kNotAvailable);
    desc.AddField("Minor axis diameter:", minor ? DeclinationText(galaxy->minor, false) : kNotAvailable);
    // Radians become degrees for display: 1.5708 times 57.2958 is shown as 90.0.
    desc.AddField("Position angle:", angle ? FormatFloat("##0.0", galaxy->posAngle * kDegreesPerRadian) + "°"
                                           : kNotAvailable);
    return fill;
}

DeepSkyPageFill ShowDeepSkyRecord(AppState& s, int category)
{
    // The page functions take their number from CurrentObject, so the number for this category
    // must be set there before the call.
    switch (category) {
    case RngcCategory: return ShowRngcRecord(s);
    case IcCategory: return ShowIcRecord(s);
    case MessierCategory: return ShowMessierRecord(s);
    case LyndCategory: return ShowLyndRecord(s);
    case BarnardCategory: return ShowBarnardRecord(s);
    case ArpCategory: return ShowArpRecord(s);
    case Rc3Category: return ShowRc3Record(s);
    // A default fill has its labels unset and its flags false, so applying it leaves the labels
    // and the description as they are.
    default: return {};
    }
}

} // namespace kestrune
