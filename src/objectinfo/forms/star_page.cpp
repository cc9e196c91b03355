#include "objectinfo/forms/star_page.h"

namespace kestrune {

TStarPage::TStarPage(AppState& state, TObjectInfo& info, QWidget* parent)
    : QWidget(parent), state_(state), info_(info)
{
    setObjectName("StarPage");
}

} // namespace kestrune
