#include "objectinfo/forms/selections_page.h"

namespace kestrune {

TSelectionsPage::TSelectionsPage(AppState& state, TObjectInfo& info, QWidget* parent)
    : QWidget(parent), state_(state), info_(info)
{
    setObjectName("Selections");
}

void TSelectionsPage::SyncWithCurrentObject() {}

} // namespace kestrune
