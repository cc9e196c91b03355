#pragma once
// The selected-object list and the highlight list of the object information window.

namespace kestrune {

struct ObjectLists {
};

} // namespace kestrune
