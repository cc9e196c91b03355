#pragma once
// What the object information window does with its selected-object list and highlight list;
// each holds at most kObjectListCapacity entries.

#include <string>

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

} // namespace kestrune
