#include "objectinfo/forms/selections_page.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "state/app_state.h"
#include "objectinfo/forms/object_info_form.h"
#include "objectinfo/object_lists.h"

namespace kestrune {

TSelectionsPage::TSelectionsPage(AppState& state, TObjectInfo& info, QWidget* parent)
    : QWidget(parent), state_(state), info_(info)
{
    setObjectName("Selections");
    ObjList = new QListWidget(this);
    ObjList->setObjectName("ObjList");
    SelectBut = new QPushButton("Make Current", this);
    SelectBut->setObjectName("SelectBut");
    SelectBut->setAutoDefault(false);
    RemoveBut = new QPushButton("Remove From List", this);
    RemoveBut->setObjectName("RemoveBut");
    RemoveBut->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SelectBut);
    buttons->addWidget(RemoveBut);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ObjList, 1);
    layout->addLayout(buttons);

    connect(SelectBut, &QPushButton::clicked, this, [this] { SelectButClick(); });
    connect(RemoveBut, &QPushButton::clicked, this, [this] { RemoveButClick(); });
    connect(ObjList, &QListWidget::currentRowChanged, this, [this](int row) { SelectionRowChosen(row); });
    connect(ObjList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { SelectionRowChosen(ObjList->row(item)); });
    if (QTabWidget* pages = info_.PageControl()) {
        connect(pages, &QTabWidget::currentChanged, this, [this, pages](int index) {
            const bool now = pages->widget(index) == this;
            if (now && !pageShown_)
                PageShown();
            else if (!now && pageShown_)
                PageHidden();
        });
    }
}

void TSelectionsPage::ConnectWindowButtons()
{
    if (wired_ || !info_.AddToListBut() || !info_.HighlightBut())
        return;
    wired_ = true;
    connect(info_.AddToListBut(), &QPushButton::clicked, this, [this] { AddToListButClick(); });
    connect(info_.HighlightBut(), &QPushButton::clicked, this, [this] { HighlightButClick(); });
}

void TSelectionsPage::MirrorWindowState()
{
    info_.Highlighted = state_.Lists.CurrentHighlighted;
    info_.ListPosition = state_.Lists.CurrentListPosition;
}

void TSelectionsPage::SyncWithCurrentObject()
{
    ConnectWindowButtons();
    ObjectLists& lists = state_.Lists;
    const int r = FindSelection(lists, state_.CurrentObject);
    info_.HighlightBut()->setEnabled(true);
    if (r >= 0) {
        lists.CurrentListPosition = r + 1;
        lists.CurrentHighlighted = lists.Selection[std::size_t(r)].highlighted;
        info_.AddToListBut()->setEnabled(false);
        info_.HighlightBut()->setText(lists.CurrentHighlighted ? "Remove Highlight" : "Highlight");
        SelectBut->setEnabled(false);
    } else {
        lists.CurrentListPosition = 0;
        lists.CurrentHighlighted = false;
        info_.AddToListBut()->setEnabled(true);
        info_.HighlightBut()->setText("Highlight");
    }
    MirrorWindowState();
}

void TSelectionsPage::AppendRow()
{
    ObjList->addItem(QString::fromStdString(state_.Lists.Selection.back().label));
    ObjList->setCurrentRow(ObjList->count() - 1);
    info_.AddToListBut()->setEnabled(false);
    // Listed now: leaving the page must not enable "Add to Object List" again.
    if (pageShown_)
        addWasEnabled_ = false;
}

void TSelectionsPage::AddToListButClick()
{
    if (AddToSelection(state_.Lists, state_.CurrentObject))
        AppendRow();
    MirrorWindowState();
}

void TSelectionsPage::HighlightButClick()
{
    const std::size_t rows = state_.Lists.Selection.size();
    switch (ToggleHighlight(state_)) {
    case HighlightChange::Added:
        info_.HighlightBut()->setText("Remove Highlight");
        if (state_.Lists.Selection.size() > rows)
            AppendRow();
        break;
    case HighlightChange::Removed:
        info_.HighlightBut()->setText("Highlight");
        break;
    case HighlightChange::Refused:
        break;
    }
    MirrorWindowState();
}

void TSelectionsPage::SelectButClick()
{
    const int r = ObjList->currentRow();
    if (!MakeCurrentFromSelection(state_, r))
        return;
    MirrorWindowState();
    info_.FormActivate();
    info_.AddToListBut()->setEnabled(false);
}

void TSelectionsPage::RemoveButClick()
{
    const int r = ObjList->currentRow();
    if (!RemoveFromSelection(state_.Lists, r))
        return;
    delete ObjList->takeItem(r);
    MirrorWindowState();
    // Once its row is gone the current object can be listed again when the page is left.
    if (state_.Lists.CurrentListPosition == 0 && state_.CurrentObject.category >= StarCategory)
        addWasEnabled_ = true;
    SelectionRowChosen(ObjList->currentRow());
}

void TSelectionsPage::SelectionRowChosen(int row)
{
    const ObjectLists& lists = state_.Lists;
    if (row < 0 || row >= int(lists.Selection.size()))
        return;
    if (info_.HighlightBut())
        info_.HighlightBut()->setText(lists.Selection[std::size_t(row)].highlighted ? "Remove Highlight"
                                                                                   : "Highlight");
    SelectBut->setEnabled(row + 1 != lists.CurrentListPosition);
}

void TSelectionsPage::PageShown()
{
    pageShown_ = true;
    if (!info_.AddToListBut() || !info_.CenterBut())
        return;
    addWasEnabled_ = info_.AddToListBut()->isEnabled();
    centerWasEnabled_ = info_.CenterBut()->isEnabled();
    info_.AddToListBut()->setEnabled(false);
    info_.CenterBut()->setEnabled(false);
}

void TSelectionsPage::PageHidden()
{
    pageShown_ = false;
    if (!info_.AddToListBut() || !info_.CenterBut())
        return;
    info_.AddToListBut()->setEnabled(addWasEnabled_);
    info_.CenterBut()->setEnabled(centerWasEnabled_);
}

} // namespace kestrune
