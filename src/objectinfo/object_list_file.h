#pragma once
// The file of the named selected-object lists, "ObjectLists.txt" in the data root. A text file
// of tab-separated lines:
//   Kestrune object lists 1
//   active<TAB>index of the list in use
//   list<TAB>name                                   (starts a list)
//   object<TAB>category<TAB>number<TAB>extension<TAB>ra<TAB>dec<TAB>label[<TAB>note]   (radians)
// It is rewritten through AtomicReplace after every change, so a crash leaves the old file whole.

#include <string>
#include <string_view>
#include <vector>

#include "state/object_lists_data.h"

namespace kestrune {

struct AppState;

constexpr const char* kObjectListFile = "ObjectLists.txt";
constexpr std::size_t kObjectListFileLimit = 4 << 20;

std::string FormatObjectListFile(const std::vector<NamedObjectList>& lists, int active);

// False for a file that is not one of these (error: the first fault, with its line number);
// `lists` and `active` are then untouched. Bounded by the file's own size and the list limits.
bool ParseObjectListFile(std::string_view bytes, std::vector<NamedObjectList>& lists, int& active,
                         std::string& error);

std::string ObjectListFilePath(const AppState& s);

// Reads the lists into s.Lists. A missing file leaves one empty list, silently; a damaged one
// shows "File <path> is damaged: ..." once, is kept beside it as <path>.damaged, and leaves one
// empty list. Returns whether lists were read.
bool LoadObjectLists(AppState& s);
// Writes every list; false (with a message) when the file could not be written.
bool SaveObjectLists(AppState& s);

} // namespace kestrune
