/*
 * Shows a solar-system body's name and time-dependent data in a column of labels beside the planet
 * view. ShowPlanetPage writes the name itself and leaves the other fields to the window's timed
 * refresh, while SetTimedFields puts finished texts into the labels without computing anything.
 */
#include "objectinfo/forms/planet_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "state/app_state.h"
#include "objectinfo/forms/object_info_form.h"
#include "objectinfo/forms/page_labels.h"
#include "objectinfo/forms/planet_view_panel.h"
#include "objectinfo/object_info.h"

namespace kestrune {

TPlanetPage::TPlanetPage(AppState& state, TObjectInfo& info, QWidget* parent)
    : QWidget(parent), state_(state), info_(info)
{
    setObjectName("PlanetPage");
    auto label = [this](const char* name) { return NamedLabel(this, name); };
    plName = NamedLabel(this, "plName", BoldLabel);
    plRA = label("plRA");
    plDec = label("plDec");
    plElevation = label("plElevation");
    plAzimuth = label("plAzimuth");
    plRiseTime = label("plRiseTime");
    plSetTime = label("plSetTime");
    plMag = label("plMag");
    plIllumination = label("plIllumination");
    plDistance = label("plDistance");

    // Parented to the page, so Qt deletes the panel together with it.
    viewPanel_ = new TPlanetViewPanel(state, this);
    auto* fields = new QVBoxLayout;
    fields->setSpacing(6);
    fields->addWidget(plName);
    fields->addSpacing(6);
    for (QLabel* l : {plRA, plDec, plDistance, plElevation, plAzimuth, plRiseTime, plSetTime, plMag,
                      plIllumination})
        fields->addWidget(l);
    // Takes up the spare height, so the rows stay together at the top.
    fields->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addSpacing(12);
    // Stretch 0 here against 1 for the fields: extra width goes to the labels, not to the view.
    layout->addWidget(viewPanel_, 0, Qt::AlignTop);
}

void TPlanetPage::ShowPlanetPage()
{
    const std::string name = BodyName(state_, state_.CurrentObject.numberOf(PlanetCategory));
    plName->setText(QString::fromStdString(name));
    // Written back into the current object too, so later readers of its name get the same text as
    // the label.
    state_.CurrentObject.name = name;
    info_.RefreshTimedFields(state_.Settings.CurrentTime);
}

void TPlanetPage::SetTimedFields(const TimedFieldTexts& f)
{
    auto set = [](QLabel* l, const std::string& text) { l->setText(QString::fromStdString(text)); };
    set(plRA, f.RA);
    set(plDec, f.Dec);
    set(plElevation, f.Elevation);
    set(plAzimuth, f.Azimuth);
    set(plRiseTime, f.RiseTime);
    set(plSetTime, f.SetTime);
    set(plMag, f.VMag);
    set(plIllumination, f.Illumination);
    set(plDistance, f.Distance);
}

} // namespace kestrune
