#include "objectinfo/forms/object_info_form.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "objectinfo/forms/deepsky_page.h"
#include "objectinfo/forms/find_page.h"
#include "objectinfo/forms/planet_page.h"
#include "objectinfo/forms/selections_page.h"
#include "objectinfo/forms/star_page.h"

namespace kestrune {

TObjectInfo::TObjectInfo(AppState& state, QWidget* parent) : QDialog(parent), state_(state)
{
    setObjectName("ObjectInfo");
    setWindowTitle("Object Information");

    pageControl_ = new QTabWidget(this);
    pageControl_->setObjectName("PageControl");
    deepSky_ = new TDeepSkyPage(state, *this, pageControl_);
    starPage_ = new TStarPage(state, *this, pageControl_);
    planetPage_ = new TPlanetPage(state, *this, pageControl_);
    selections_ = new TSelectionsPage(state, *this, pageControl_);
    findPage_ = new TFindPage(state, *this, pageControl_);
    pageControl_->addTab(deepSky_, "Deep Sky Objects");
    pageControl_->addTab(starPage_, "Stars");
    pageControl_->addTab(planetPage_, "Planets");
    pageControl_->addTab(selections_, "Selected Object List");
    pageControl_->addTab(findPage_, "Find an Object");

    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        return b;
    };
    addToListBut_ = button("AddToListBut", "Add to Object List");
    highlightBut_ = button("HighlightBut", "Highlight");
    centerBut_ = button("CenterBut", "Center View On");
    okBut_ = button("OkBut", "OK");
    connect(okBut_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addToListBut_);
    buttons->addWidget(highlightBut_);
    buttons->addWidget(centerBut_);
    buttons->addStretch(1);
    buttons->addWidget(okBut_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pageControl_, 1);
    layout->addLayout(buttons);
}

} // namespace kestrune
