/*
 * Keeps the user's selected-object list, the named lists behind it and the highlight marks
 * consistent with each other and with the current object. The list in use lives in Selection, and
 * its slot in Named stays empty until SwitchList stores it back, so code that needs complete lists
 * goes through AllLists. CurrentListPosition is the 1-based row of the current object, with 0 for
 * none, while the row arguments are 0-based. ToggleHighlight updates the mark on the sky, the
 * highlight list, CurrentHighlighted and the row's flag together. Refusals for a full list or a
 * bad name leave the lists unchanged.
 */
#include "objectinfo/object_lists.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "state/app_state.h"
#include "state/current_object.h"
#include "objectinfo/object_info.h"
#include "platform/messages.h"
#include "skyview/highlight_layer.h"

namespace kestrune {

namespace {

// For other categories the extension code carries no meaning: SameObject ignores it and
// AddToSelection stores 0.
bool HasExtension(int category) { return category == RngcCategory || category == BarnardCategory; }

const char* const kSelectionFull = "The object list is full: it holds at most 100 objects.";
const char* const kHighlightsFull = "At most 100 objects can be highlighted.";

void PresentSky(AppState& s)
{
    if (s.PresentSky)
        s.PresentSky();
}

} // namespace

bool SameObject(int category, int number, int extension, int otherCategory, int otherNumber,
                int otherExtension)
{
    if (category != otherCategory || number != otherNumber)
        return false;
    // A code left in the record from an earlier RNGC object could otherwise make one star look
    // like two.
    return !HasExtension(category) || extension == otherExtension;
}

std::string ExtensionLetter(int code)
{
    if (code < 1 || code > 9)
        return "";
    // Code 3 gives 'A' + 2, the letter "C".
    return std::string(1, char('A' + code - 1));
}

std::string SelectionLabel(const CurrentObjectRecord& obj)
{
    const int c = obj.category;
    if (c == PlanetCategory)
        return obj.name;
    const std::string number = std::to_string(obj.numberOf(c));
    std::string label;
    switch (c) {
    case RngcCategory: label = "NGC " + number + ExtensionLetter(obj.extension); break;
    case BarnardCategory: label = "Barnard " + number + ExtensionLetter(obj.extension); break;
    case StarCategory: label = "SAO " + number; break;
    case IcCategory: label = "IC " + number; break;
    case MessierCategory: label = "M " + number; break;
    case LyndCategory: label = "Lynd " + number; break;
    case ArpCategory: label = "Arp " + number; break;
    default: label = number; break;
    }
    if (!obj.name.empty())
        label += ", " + obj.name;
    return label;
}

int FindSelection(const ObjectLists& lists, const CurrentObjectRecord& obj)
{
    if (obj.category < StarCategory)
        return -1;
    const int n = obj.numberOf(obj.category);
    for (std::size_t i = 0; i < lists.Selection.size(); ++i) {
        const SelectionEntry& e = lists.Selection[i];
        if (SameObject(e.category, e.number, e.extension, obj.category, n, obj.extension))
            return int(i);
    }
    return -1;
}

// Searched separately from Selection, because RemoveFromSelection leaves the mark in place and the
// two lists can differ in content and order.
int FindHighlight(const ObjectLists& lists, const CurrentObjectRecord& obj)
{
    if (obj.category < StarCategory)
        return -1;
    const int n = obj.numberOf(obj.category);
    for (std::size_t i = 0; i < lists.Highlights.size(); ++i) {
        const HighlightEntry& e = lists.Highlights[i];
        if (SameObject(e.category, e.number, e.extension, obj.category, n, obj.extension))
            return int(i);
    }
    return -1;
}

// Duplicates are not checked here; ToggleHighlight calls FindSelection first and adds an object
// just when it has no row.
bool AddToSelection(ObjectLists& lists, const CurrentObjectRecord& obj)
{
    if (obj.category < StarCategory)
        return false;
    if (int(lists.Selection.size()) >= kObjectListCapacity) {
        ShowMessage(kSelectionFull);
        return false;
    }
    SelectionEntry e;
    e.ra = obj.ra;
    e.dec = obj.dec;
    e.label = SelectionLabel(obj);
    e.category = obj.category;
    e.number = obj.numberOf(obj.category);
    e.extension = HasExtension(obj.category) ? obj.extension : 0;
    e.highlighted = lists.CurrentHighlighted;
    lists.Selection.push_back(std::move(e));
    // The size after the append is the 1-based row of the new last entry.
    lists.CurrentListPosition = int(lists.Selection.size());
    return true;
}

// CurrentHighlighted decides the direction, so it must match the current object before the call;
// MakeCurrentFromSelection sets it from the row.
HighlightChange ToggleHighlight(AppState& s)
{
    ObjectLists& lists = s.Lists;
    const CurrentObjectRecord& obj = s.CurrentObject;
    if (obj.category < StarCategory)
        return HighlightChange::Refused;
    const int listed = FindSelection(lists, obj);
    if (!lists.CurrentHighlighted) {
        // An object without a place (a damaged record) has nowhere to be marked.
        if (!std::isfinite(obj.ra) || !std::isfinite(obj.dec))
            return HighlightChange::Refused;
        // Check both lists first, so a refusal leaves neither half done.
        if (int(lists.Highlights.size()) >= kObjectListCapacity) {
            ShowMessage(kHighlightsFull);
            return HighlightChange::Refused;
        }
        // An object that already has a row needs no new one, so a full selection does not stop it
        // from being highlighted.
        if (listed < 0 && int(lists.Selection.size()) >= kObjectListCapacity) {
            ShowMessage(kSelectionFull);
            return HighlightChange::Refused;
        }
        // The mark stands where the sky view draws the object: at the date its catalogue is held at.
        HighlightEntry h;
        h.ra = obj.ra;
        h.dec = obj.dec;
        // A target of 0 means no precession is applied, and the position stays as the record holds
        // it.
        if (s.Frames.PrecessionTarget != 0.0)
            PositionOfDate(s, s.Frames.PrecessionTarget, h.ra, h.dec);
        h.category = obj.category;
        h.number = obj.numberOf(obj.category);
        h.extension = obj.extension;
        lists.Highlights.push_back(h);
        // The mark is addressed by index, so its entry must already be in the list, and it must be
        // drawn before the sky is presented.
        DrawHighlightMark(s, int(lists.Highlights.size()) - 1, true);
        PresentSky(s);
        // Must precede AddToSelection, which copies this flag into the new row.
        lists.CurrentHighlighted = true;
        if (listed >= 0)
            lists.Selection[std::size_t(listed)].highlighted = true;
        else
            AddToSelection(lists, obj);
        return HighlightChange::Added;
    }
    const int k = FindHighlight(lists, obj);
    if (k >= 0) {
        // The mark is wiped while k still names this entry; after the erase, k would be the next
        // highlight or past the end.
        DrawHighlightMark(s, k, false);
        PresentSky(s);
        lists.Highlights.erase(lists.Highlights.begin() + k);
    }
    lists.CurrentHighlighted = false;
    if (listed >= 0)
        lists.Selection[std::size_t(listed)].highlighted = false;
    return HighlightChange::Removed;
}

bool MakeCurrentFromSelection(AppState& s, int r)
{
    ObjectLists& lists = s.Lists;
    if (r < 0 || r >= int(lists.Selection.size()))
        return false;
    const SelectionEntry& e = lists.Selection[std::size_t(r)];
    CurrentObjectRecord& obj = s.CurrentObject;
    lists.CurrentListPosition = r + 1;
    obj.ra = e.ra;
    obj.dec = e.dec;
    obj.category = e.category;
    // The number goes into the slot of the entry's own category, so the numbers held for other
    // categories survive.
    obj.numberOf(e.category) = e.number;
    obj.extension = e.extension;
    lists.CurrentHighlighted = e.highlighted;
    return true;
}

bool RemoveFromSelection(ObjectLists& lists, int r)
{
    if (r < 0 || r >= int(lists.Selection.size()))
        return false;
    // With the current object at position 5, removing r = 2 moves it to 4, removing r = 4 sets it
    // to 0, and removing r = 6 leaves it at 5.
    lists.Selection.erase(lists.Selection.begin() + r);
    // The current object's row: gone with it, or one place up when it lay below.
    if (r + 1 == lists.CurrentListPosition)
        lists.CurrentListPosition = 0;
    else if (r + 1 < lists.CurrentListPosition)
        --lists.CurrentListPosition;
    return true;
}

namespace {

// Rebuilds each row's flag from the highlight list, since highlights may have changed while these
// entries were stored in Named.
void FollowHighlights(ObjectLists& lists)
{
    for (SelectionEntry& e : lists.Selection) {
        e.highlighted = false;
        for (const HighlightEntry& h : lists.Highlights)
            if (SameObject(e.category, e.number, e.extension, h.category, h.number, h.extension))
                e.highlighted = true;
    }
}

// The cast matters: std::tolower is undefined for a negative char, which bytes above 127 can be.
char Lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

bool Refuse(const std::string& why)
{
    ShowMessage(why);
    return false;
}

} // namespace

// `except` is the index of a list whose own name is ignored, or -1 to compare with all of them.
// `why` is written just on refusal. The length limit counts bytes, so an accented letter in UTF-8
// uses up more than one.
bool ValidListName(const ObjectLists& lists, const std::string& name, int except, std::string& why)
{
    if (name.empty() || name.size() > 60) {
        why = "A list name has 1 to 60 characters.";
        return false;
    }
    // Read as unsigned so that bytes above 127 pass; as negative chars they would count as below
    // 32. A tab or line break would split the fields or lines of the list file.
    for (unsigned char c : name)
        if (c < 32 || c == 127) {
            why = "A list name cannot hold tabs or line breaks.";
            return false;
        }
    if (name.front() == ' ' || name.back() == ' ') {
        why = "A list name cannot begin or end with a blank.";
        return false;
    }
    for (std::size_t i = 0; i < lists.Named.size(); ++i)
        if (int(i) != except && SameName(lists.Named[i].name, name)) {
            why = "There is a list named \"" + lists.Named[i].name + "\" already.";
            return false;
        }
    return true;
}

bool NewList(ObjectLists& lists, const std::string& name)
{
    std::string why;
    if (int(lists.Named.size()) >= kNamedListCapacity)
        return Refuse("There can be at most " + std::to_string(kNamedListCapacity) + " lists.");
    if (!ValidListName(lists, name, -1, why))
        return Refuse(why);
    // The new list starts with no entries; SwitchList then stores the old Selection and empties it
    // for the new list.
    lists.Named.push_back(NamedObjectList{name, {}});
    return SwitchList(lists, int(lists.Named.size()) - 1);
}

bool RenameList(ObjectLists& lists, int index, const std::string& name)
{
    if (index < 0 || index >= int(lists.Named.size()))
        return false;
    std::string why;
    // Passing its own index lets a list change just the case of its name.
    if (!ValidListName(lists, name, index, why))
        return Refuse(why);
    lists.Named[std::size_t(index)].name = name;
    return true;
}

bool DeleteList(ObjectLists& lists, int index)
{
    if (index < 0 || index >= int(lists.Named.size()))
        return false;
    // At least one list has to remain, so the last one keeps its name and loses its entries.
    if (lists.Named.size() == 1) {
        lists.Selection.clear();
        lists.CurrentListPosition = 0;
        return true;
    }
    if (index == lists.Active) {
        lists.Selection.clear();
        lists.Named.erase(lists.Named.begin() + index);
        // No list is in use for a moment, so SwitchList does not store the discarded Selection
        // into a neighbour's slot. Deleting index 2 then brings 1 into use; deleting 0 brings in
        // the list that moved up to 0.
        lists.Active = -1;
        return SwitchList(lists, std::max(0, index - 1));
    }
    // Selection belongs to another list and stays. Lists after the gap move down one, so with
    // Active at 3, deleting 1 makes it 2.
    lists.Named.erase(lists.Named.begin() + index);
    if (index < lists.Active)
        --lists.Active;
    return true;
}

bool SwitchList(ObjectLists& lists, int index)
{
    if (index < 0 || index >= int(lists.Named.size()))
        return false;
    // The old entries are stored before Selection is overwritten. Switching to the list already in
    // use moves nothing, but still clears the position and refreshes the flags.
    if (lists.Active >= 0 && lists.Active < int(lists.Named.size()) && lists.Active != index)
        lists.Named[std::size_t(lists.Active)].entries = std::move(lists.Selection);
    if (lists.Active != index) {
        lists.Selection = std::move(lists.Named[std::size_t(index)].entries);
        // A moved-from vector has unspecified contents, so the slot is emptied explicitly.
        lists.Named[std::size_t(index)].entries.clear();
    }
    lists.Active = index;
    lists.CurrentListPosition = 0;
    FollowHighlights(lists);
    return true;
}

std::vector<NamedObjectList> AllLists(const ObjectLists& lists)
{
    // Works on a copy, in which the empty slot of the list in use is filled from Selection.
    std::vector<NamedObjectList> all = lists.Named;
    if (lists.Active >= 0 && lists.Active < int(all.size()))
        all[std::size_t(lists.Active)].entries = lists.Selection;
    return all;
}

void SetAllLists(ObjectLists& lists, std::vector<NamedObjectList> all, int active)
{
    if (all.empty())
        all.push_back(NamedObjectList{kFirstListName, {}});
    if (active < 0 || active >= int(all.size()))
        active = 0;
    lists.Named = std::move(all);
    // With no active list, SwitchList cannot store the previous Selection over one of the new
    // lists.
    lists.Active = -1;
    lists.Selection.clear();
    SwitchList(lists, active);
}

} // namespace kestrune
