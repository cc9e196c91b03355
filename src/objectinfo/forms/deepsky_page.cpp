#include "objectinfo/forms/deepsky_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "objectinfo/forms/image_panel.h"

namespace kestrune {

TDeepSkyPage::TDeepSkyPage(AppState& state, TObjectInfo& info, QWidget* parent)
    : QWidget(parent), state_(state), info_(info)
{
    setObjectName("DeepSky");
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        return l;
    };
    dsRA = label("dsRA");
    dsDec = label("dsDec");
    dsGalRA = label("dsGalRA");
    dsGalDec = label("dsGalDec");
    dsVMag = label("dsVMag");
    dsElevation = label("dsElevation");
    dsAzimuth = label("dsAzimuth");
    dsRiseTime = label("dsRiseTime");
    dsSetTime = label("dsSetTime");
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setEnabled(false);
        return b;
    };
    ShowAsRNGC = button("ShowAsRNGC", "RNGC Info");
    ShowAsIC = button("ShowAsIC", "IC Info");
    ShowAsMes = button("ShowAsMes", "Messier Info");
    XCatBtn = button("XCatBtn", "");
    Desc = new QTextEdit(this);
    Desc->setObjectName("Desc");
    Desc->setReadOnly(true);
    imagePanel_ = new TImagePanel(state, this);

    auto* fields = new QGridLayout;
    QLabel* timed[] = {dsRA, dsDec, dsGalRA, dsGalDec, dsVMag, dsElevation, dsAzimuth, dsRiseTime,
                       dsSetTime};
    for (int i = 0; i < 9; ++i)
        fields->addWidget(timed[i], i / 2, i % 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ShowAsRNGC, ShowAsIC, ShowAsMes, XCatBtn})
        buttons->addWidget(b);
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(buttons);
    left->addWidget(Desc, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(imagePanel_);
}

void TDeepSkyPage::ShowRecord(int) {}

} // namespace kestrune
