/*
 * Keeps the user's named object lists in a text file in the program folder, one tab-separated line
 * for each item. A fixed first line is followed by the index of the list in use, then by each
 * list's name with its objects below it. Reading checks line by line into local storage and hands
 * the lists over only when the whole file has passed, so a damaged file is never half loaded.
 * Writing turns control characters in labels and notes into blanks, which keeps tabs and line
 * breaks free to act as separators.
 */
#include "objectinfo/object_list_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "state/app_state.h"
#include "state/current_object.h"
#include "objectinfo/object_lists.h"
#include "platform/csv.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace kestrune {

namespace {

// Compared as a whole, so changing this text makes the reader refuse every file saved with the
// former one.
constexpr std::string_view kHeader = "Kestrune object lists 1";
// Both limits count bytes: a letter such as "ö" takes two in UTF-8.
constexpr std::size_t kLabelLimit = 200;
constexpr std::size_t kNoteLimit = 500;

// Keeps empty fields, so the field count is the number of tabs plus one and f[0] exists even for
// an empty line. "list" followed by a tab gives two fields, the second empty. The views point into
// the caller's text and live no longer than it does.
std::vector<std::string_view> Split(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', pos);
        out.push_back(line.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos));
        if (tab == std::string_view::npos)
            return out;
        pos = tab + 1;
    }
}

// The whole field must be a number: "12x", " 12", "+12" and values too large for an int are
// refused. Use v only after true, since "12x" still sets it to 12.
bool ToInt(std::string_view t, int& v)
{
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
}

bool ToFloat(std::string_view t, float& v)
{
    // from_chars for float is not in g++ 12's every build; strtof on a bounded copy is.
    if (t.empty() || t.size() > 40)
        return false;
    // strtof needs a terminating zero, which a view into the middle of the file does not have.
    const std::string copy(t);
    char* end = nullptr;
    v = std::strtof(copy.c_str(), &end);
    // The end test refuses trailing characters; isfinite refuses "nan", "inf" and numbers too
    // large for a float, which strtof accepts.
    return end == copy.c_str() + copy.size() && std::isfinite(v);
}

bool Printable(std::string_view t)
{
    // Unsigned, so the bytes of UTF-8 letters, 128 and above, pass; as signed values they would
    // fall below 32 and be refused.
    for (unsigned char c : t)
        if (c < 32 || c == 127)
            return false;
    return true;
}

// Nine significant digits are enough to read back exactly the same float: 0.1f is written as
// 0.100000001.
std::string FloatText(float v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
}

} // namespace

std::string FormatObjectListFile(const std::vector<NamedObjectList>& lists, int active)
{
    std::string out(kHeader);
    out += "\nactive\t" + std::to_string(active) + "\n";
    for (const NamedObjectList& l : lists) {
        out += "list\t" + l.name + "\n";
        for (const SelectionEntry& e : l.entries) {
            out += "object\t" + std::to_string(e.category) + "\t" + std::to_string(e.number) + "\t" +
                   std::to_string(e.extension) + "\t" + FloatText(e.ra) + "\t" + FloatText(e.dec) + "\t";
            // A label is one line of the file whatever it holds.
            for (char c : e.label)
                out += (static_cast<unsigned char>(c) < 32 || c == 127) ? ' ' : c;
            // The note is left out when empty, which is why the parser accepts object lines of
            // seven or eight fields.
            if (!e.note.empty()) {
                out += "\t";
                for (char c : e.note)
                    out += (static_cast<unsigned char>(c) < 32 || c == 127) ? ' ' : c;
            }
            out += "\n";
        }
    }
    return out;
}

// On failure lists and active keep their former values, and error names the line wherever a single
// line is to blame.
bool ParseObjectListFile(std::string_view bytes, std::vector<NamedObjectList>& lists, int& active,
                         std::string& error)
{
    if (bytes.size() > kObjectListFileLimit) {
        error = "it is larger than " + std::to_string(kObjectListFileLimit) + " bytes";
        return false;
    }
    const std::vector<std::string_view> lines = TextLines(bytes);
    if (lines.empty() || lines[0] != kHeader) {
        error = "line 1 is not \"" + std::string(kHeader) + "\"";
        return false;
    }
    std::vector<NamedObjectList> read;
    int act = 0;
    // Collects the names read so far, so that ValidListName can judge each new one against the
    // earlier lists of the same file.
    ObjectLists names;  // for the name rules
    names.Named.clear();
    // Starts behind the header. Blank lines are skipped but still counted, so the numbers in the
    // messages match a text editor's.
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string at = "line " + std::to_string(n + 1) + ": ";
        const std::string_view line = lines[n];
        if (line.empty())
            continue;
        const std::vector<std::string_view> f = Split(line);
        if (f[0] == "active" && f.size() == 2) {
            // Whether such a list exists can only be checked after the loop, because this line
            // comes before the lists it refers to.
            if (!ToInt(f[1], act) || act < 0) {
                error = at + "the list in use is not a number";
                return false;
            }
        } else if (f[0] == "list" && f.size() == 2) {
            std::string why;
            if (int(read.size()) >= kNamedListCapacity) {
                error = at + "more than " + std::to_string(kNamedListCapacity) + " lists";
                return false;
            }
            if (!ValidListName(names, std::string(f[1]), -1, why)) {
                error = at + why;
                return false;
            }
            names.Named.push_back(NamedObjectList{std::string(f[1]), {}});
            read.push_back(NamedObjectList{std::string(f[1]), {}});
        } else if (f[0] == "object" && (f.size() == 7 || f.size() == 8)) {
            // An object belongs to the list named last, so there has to be one before read.back()
            // is used.
            if (read.empty()) {
                error = at + "an object before the first list";
                return false;
            }
            if (int(read.back().entries.size()) >= kObjectListCapacity) {
                error = at + "a list with more than " + std::to_string(kObjectListCapacity) + " objects";
                return false;
            }
            SelectionEntry e;
            const bool numbers = ToInt(f[1], e.category) && ToInt(f[2], e.number) && ToInt(f[3], e.extension);
            if (!numbers || e.category < StarCategory || e.category > Rc3Category || e.number < 0 ||
                e.number > 10000000 || e.extension < 0 || e.extension > 9) {
                error = at + "not an object of a catalogue";
                return false;
            }
            // Radians: a full turn is about 6.2832 and a right angle about 1.5708. The small
            // margins let rounded values through, while a place written in degrees, such as 83.6,
            // is refused.
            if (!ToFloat(f[4], e.ra) || !ToFloat(f[5], e.dec) || e.ra < -0.001f || e.ra > 6.3f ||
                std::fabs(e.dec) > 1.5708f) {
                error = at + "not a position";
                return false;
            }
            if (f[6].size() > kLabelLimit || !Printable(f[6])) {
                error = at + "the label is longer than " + std::to_string(kLabelLimit) + " characters or holds control characters";
                return false;
            }
            e.label = std::string(f[6]);
            if (f.size() == 8) {
                if (f[7].size() > kNoteLimit || !Printable(f[7])) {
                    error = at + "the note is longer than " + std::to_string(kNoteLimit) +
                            " characters or holds control characters";
                    return false;
                }
                e.note = std::string(f[7]);
            }
            read.back().entries.push_back(std::move(e));
        } else {
            error = at + "not a line of this file";
            return false;
        }
    }
    // The index counts from 0: with three lists, 0 to 2 pass and 3 is refused. A file without
    // lists is accepted whatever index it gives.
    if (!read.empty() && act >= int(read.size())) {
        error = "the list in use, " + std::to_string(act) + ", is not in the file";
        return false;
    }
    lists = std::move(read);
    active = act;
    return true;
}

std::string ObjectListFilePath(const AppState& s) { return s.Settings.ProgPath + kObjectListFile; }

// True only when a file was read whole. A missing file is no error and shows no message; like a
// damaged one, it resets the lists.
bool LoadObjectLists(AppState& s)
{
    const std::string path = ObjectListFilePath(s);
    if (!FileExists(path)) {
        SetAllLists(s.Lists, {}, 0);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    // One byte more than the limit is enough for the parser to see that a file is too large,
    // without loading all of it.
    bytes.resize(kObjectListFileLimit + 1);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    // Cuts the buffer to what was really read. If the file cannot be opened this leaves no bytes,
    // and the parser refuses them for lack of the header.
    bytes.resize(std::size_t(in.gcount()));
    std::vector<NamedObjectList> lists;
    int active = 0;
    std::string error;
    if (!ParseObjectListFile(bytes, lists, active, error)) {
        // Kept aside, so the next save does not lose what the user may still recover by hand.
        AtomicReplace(path + ".damaged", bytes);
        ShowMessage("File " + path + " is damaged: " + error);
        SetAllLists(s.Lists, {}, 0);
        return false;
    }
    SetAllLists(s.Lists, std::move(lists), active);
    return true;
}

// Writes all lists in one replacement of the file; a failure shows its message here, so the caller
// need not add one.
bool SaveObjectLists(AppState& s)
{
    const std::string path = ObjectListFilePath(s);
    if (AtomicReplace(path, FormatObjectListFile(AllLists(s.Lists), s.Lists.Active)))
        return true;
    ShowMessage("Could not write file " + path);
    return false;
}

} // namespace kestrune
