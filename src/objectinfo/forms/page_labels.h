#pragma once
// The labels of the object window's pages: each named after its form control, so that tests and
// the pages' own code find it by objectName.

class QLabel;
class QWidget;

namespace kestrune {

enum LabelFlags { PlainLabel = 0, BoldLabel = 1, SelectableLabel = 2 };

QLabel* NamedLabel(QWidget* parent, const char* name, int flags = PlainLabel);

} // namespace kestrune
