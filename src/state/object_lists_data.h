#pragma once
// The data of the object information window's two lists: the selected-object list and the
// highlight list. Both live for the run only; the functions over them are in objectinfo.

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
};

struct HighlightEntry {
    float ra = 0.0f;
    float dec = 0.0f;
    int category = 0;
    int number = 0;
    int extension = 0;
};

struct ObjectLists {
    std::vector<SelectionEntry> Selection;
    std::vector<HighlightEntry> Highlights;
    // The current object's state in the lists: highlighted, and its 1-based row (0 not listed).
    bool CurrentHighlighted = false;
    int CurrentListPosition = 0;
};

} // namespace kestrune
