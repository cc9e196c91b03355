/*
 * Cross-casts the parent widget at run time, null when that fails.
 */
#include "dialogs/window_host.h"

#include <QWidget>

namespace kestrune {

WindowHost* HostOf(QWidget* dialog)
{
    return dialog ? dynamic_cast<WindowHost*>(dialog->parentWidget()) : nullptr;
}

} // namespace kestrune
