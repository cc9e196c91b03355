#include "objectinfo/forms/find_page.h"

namespace kestrune {

TFindPage::TFindPage(AppState& state, TObjectInfo& info, QWidget* parent)
    : QWidget(parent), state_(state), info_(info)
{
    setObjectName("FindPage");
}

void TFindPage::Activate(bool) {}

} // namespace kestrune
