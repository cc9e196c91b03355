/*
 * Builds a label with the object name its pages look it up by; bold and mouse-selectable are
 * independent flag bits, so both can be combined.
 */
#include "objectinfo/forms/page_labels.h"

#include <QLabel>

namespace kestrune {

QLabel* NamedLabel(QWidget* parent, const char* name, int flags)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    if (flags & BoldLabel) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    if (flags & SelectableLabel)
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace kestrune
