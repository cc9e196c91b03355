#include "objectinfo/forms/planet_page.h"

#include <QHBoxLayout>

#include "objectinfo/forms/planet_view_panel.h"

namespace kestrune {

TPlanetPage::TPlanetPage(AppState& state, TObjectInfo& info, QWidget* parent)
    : QWidget(parent), state_(state), info_(info)
{
    setObjectName("PlanetPage");
    viewPanel_ = new TPlanetViewPanel(state, this);
    auto* layout = new QHBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(viewPanel_);
}

} // namespace kestrune
