#pragma once
// What the object information window does with its selected-object list and highlight list;
// each holds at most kObjectListCapacity entries.

#include <string>
#include <vector>

#include "state/object_lists_data.h"

namespace kestrune {

struct AppState;
struct CurrentObjectRecord;

// Two entries denote the same object when category and number agree and, for RNGC and Barnard,
// the extension codes too.
bool SameObject(int category, int number, int extension, int otherCategory, int otherNumber,
                int otherExtension);

// Extension letter of a code: "" for 0, "A" for 1 ... "I" for 9, "" beyond.
std::string ExtensionLetter(int code);

// The list row of the current object: "NGC 224, Andromeda Galaxy", "SAO 113271, ...", a planet's
// name.
std::string SelectionLabel(const CurrentObjectRecord& obj);

// 0-based index of the entry denoting the current object, -1 when it is not listed.
int FindSelection(const ObjectLists& lists, const CurrentObjectRecord& obj);
int FindHighlight(const ObjectLists& lists, const CurrentObjectRecord& obj);

// Appends the current object to the selected-object list. A full list shows its message and adds
// nothing (false).
bool AddToSelection(ObjectLists& lists, const CurrentObjectRecord& obj);

// What ToggleHighlight did, for the window to follow with its caption and its list rows.
enum class HighlightChange { Refused, Added, Removed };

// Highlights the current object (listing it when it is not listed yet) or removes its highlight.
// The mark is drawn or erased on SkyBitmap and the sky view repainted. Refused, with a message,
// when a list it would grow is full.
HighlightChange ToggleHighlight(AppState& s);

// Makes entry r the current object's identity (position, category, number, extension, flag).
// False for a row that does not exist.
bool MakeCurrentFromSelection(AppState& s, int r);

// Removes entry r; the current object's list position follows it (0 when its own row goes).
// Its highlight mark stays.
bool RemoveFromSelection(ObjectLists& lists, int r);

// The named lists. A name is 1 to 60 printable characters, unique regardless of case. Each
// returns false with a message and changes nothing when refused.
bool ValidListName(const ObjectLists& lists, const std::string& name, int except, std::string& why);
// Adds an empty list and makes it the one in use.
bool NewList(ObjectLists& lists, const std::string& name);
bool RenameList(ObjectLists& lists, int index, const std::string& name);
// Removes a list; the last one left is emptied instead. The list before it comes into use.
bool DeleteList(ObjectLists& lists, int index);
// Makes list `index` the one in use; its entries' highlighted flags follow the highlight list.
bool SwitchList(ObjectLists& lists, int index);
// Every list with its entries, in order (the one in use from Selection).
std::vector<NamedObjectList> AllLists(const ObjectLists& lists);
// Replaces every list; an empty set leaves one empty list. The current object's row is cleared.
void SetAllLists(ObjectLists& lists, std::vector<NamedObjectList> all, int active);

} // namespace kestrune
