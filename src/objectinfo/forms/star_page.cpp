/*
 * Builds the star page's labels and fills them in two stages. ShowStarRecord empties the page,
 * writes the texts read from the record, and then asks TObjectInfo to refresh the timed fields for
 * the current time. SetTimedFields writes those timed fields. Both methods rely on recordRead_,
 * which keeps the timed labels blank after a failed read.
 */
#include "objectinfo/forms/star_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "state/app_state.h"
#include "objectinfo/forms/object_info_form.h"
#include "objectinfo/forms/page_labels.h"
#include "objectinfo/object_info.h"

namespace kestrune {

TStarPage::TStarPage(AppState& state, TObjectInfo& info, QWidget* parent)
    : QWidget(parent), state_(state), info_(info)
{
    setObjectName("StarPage");
    auto label = [this](const char* name, bool bold = false) {
        return NamedLabel(this, name, bold ? BoldLabel : PlainLabel);
    };
    stNum = label("stNum", true);
    Pre = label("Pre", true);
    Pre->setText("Common name:");
    Greek = label("Greek", true);
    Suf = label("Suf", true);
    stRA = label("stRA");
    stDec = label("stDec");
    stRApm = label("stRApm");
    stDECpm = label("stDECpm");
    stVmag = label("stVmag");
    stType = label("stType");
    stGalRA = label("stGalRA");
    stGalDec = label("stGalDec");
    stElevation = label("stElevation");
    stAzimuth = label("stAzimuth");
    stRiseTime = label("stRiseTime");
    stSetTime = label("stSetTime");

    // Pre, Greek and Suf read as one line: the letter 2 pixels after Pre, Suf straight after it.
    auto* names = new QHBoxLayout;
    names->setSpacing(0);
    names->addWidget(Pre);
    names->addSpacing(2);
    names->addWidget(Greek);
    names->addWidget(Suf);
    // The stretch takes the spare width, so the three name labels stay together at the left.
    names->addStretch(1);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(6);
    QLabel* rows[][2] = {{stRA, stDec},       {stRApm, stDECpm},     {stVmag, stType},
                         {stGalRA, stGalDec}, {stElevation, stAzimuth}, {stRiseTime, stSetTime}};
    int r = 0;
    for (auto& row : rows) {
        grid->addWidget(row[0], r, 0);
        grid->addWidget(row[1], r, 1);
        ++r;
    }
    // Column 2 holds no label; giving it the stretch keeps both text columns from spreading across
    // the page.
    grid->setColumnStretch(2, 1);

    // Installing the layout makes the page the parent of the labels, so they are deleted with it
    // and findChildren in ShowStarRecord reaches them.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stNum);
    layout->addLayout(names);
    layout->addSpacing(8);
    layout->addLayout(grid);
    layout->addStretch(1);
}

void TStarPage::ShowStarRecord(int n)
{
    // A read that stops early leaves nothing of the previous star behind.
    for (QLabel* l : findChildren<QLabel*>())
        l->clear();
    // The clearing also removed the constructor's "Common name:" caption, so Pre now shows just
    // what t.Pre holds.
    const StarPageTexts t = ReadStarPage(state_, n);
    // Must be set before the refresh below, because SetTimedFields reads it to choose between text
    // and blank.
    recordRead_ = t.read;
    stNum->setText(QString::fromStdString(t.stNum));
    Pre->setText(QString::fromStdString(t.Pre));
    Greek->setText(QString::fromStdString(t.Greek));
    Suf->setText(QString::fromStdString(t.Suf));
    stRApm->setText(QString::fromStdString(t.stRApm));
    stDECpm->setText(QString::fromStdString(t.stDECpm));
    stType->setText(QString::fromStdString(t.stType));
    if (recordRead_)
        info_.RefreshTimedFields(state_.Settings.CurrentTime);
}

void TStarPage::SetTimedFields(const TimedFieldTexts& f)
{
    // When either condition fails, the labels are emptied rather than left with values from an
    // earlier call.
    const bool show = recordRead_ && f.valid;
    auto set = [show](QLabel* l, const std::string& text) {
        l->setText(show ? QString::fromStdString(text) : QString());
    };
    set(stRA, f.RA);
    set(stDec, f.Dec);
    set(stVmag, f.VMag);
    set(stElevation, f.Elevation);
    set(stAzimuth, f.Azimuth);
    set(stGalRA, f.GalRA);
    set(stGalDec, f.GalDec);
    set(stRiseTime, f.RiseTime);
    set(stSetTime, f.SetTime);
}

} // namespace kestrune
