#pragma once
// The data of the object information window's lists: the named selected-object lists, kept in
// their own file in the data root, and the highlight list, which lives for the run only. The
// functions over them are in objectinfo.

#include <string>
#include <vector>

namespace kestrune {

constexpr int kObjectListCapacity = 100;

struct SelectionEntry {
    float ra = 0.0f;         // stored position when added, radians
    float dec = 0.0f;
    std::string label;       // the row text of ObjList
    int category = 0;        // ObjectCategory
    int number = 0;
    int extension = 0;       // kept for RNGC and Barnard entries only
    bool highlighted = false;
    std::string note;        // the user's, one line
};

struct HighlightEntry {
    float ra = 0.0f;
    float dec = 0.0f;
    int category = 0;
    int number = 0;
    int extension = 0;
};

constexpr int kNamedListCapacity = 50;
constexpr const char* kFirstListName = "Observing list";

struct NamedObjectList {
    std::string name;
    std::vector<SelectionEntry> entries;
};

// The object the search box found last, marked on the sky until the next one.
struct FoundMark {
    bool shown = false;
    int category = 0;
    int number = 0;
    float ra = 0.0f;         // place of date, radians; a body's follows its computed place
    float dec = 0.0f;
};

struct ObjectLists {
    // The entries of the list in use; its own slot in Named keeps only the name meanwhile.
    std::vector<SelectionEntry> Selection;
    std::vector<NamedObjectList> Named{NamedObjectList{kFirstListName, {}}};
    int Active = 0;
    std::vector<HighlightEntry> Highlights;
    // The current object's state in the lists: highlighted, and its 1-based row (0 not listed).
    bool CurrentHighlighted = false;
    int CurrentListPosition = 0;
    FoundMark Found;
};

} // namespace kestrune
