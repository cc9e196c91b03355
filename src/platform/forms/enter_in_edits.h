#pragma once
// Enter typed in an edit belongs to the edit: the line edit reports returnPressed, the spin box
// takes its text, and the key goes no further. Without this a dialog hands Enter on to its
// default button, so typing a value and pressing Enter would close the window.

class QWidget;

namespace kestrune {

// Keeps Enter in every edit of `window` (line edits, spin boxes, editable combo boxes), also
// those added later. A window that wants Enter to apply its fields connects the edits' own
// returnPressed or editingFinished.
void KeepEnterInEdits(QWidget* window);

} // namespace kestrune
