/*
 * Manages the named object lists in state_.Lists and mirrors them in a combo box of names and the
 * rows of the list in use. Row r stands for entry r of Selection, so handlers change the lists
 * first and then bring the rows and the window's shared buttons into line; changes to names,
 * entries and notes go on to Keep. While the page shows, the shared add and center buttons are
 * disabled, and their remembered states come back when it is left. Handlers that alter the list
 * meanwhile correct the remembered state, not just the button.
 */
#include "objectinfo/forms/selections_page.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "state/app_state.h"
#include "objectinfo/forms/object_info_form.h"
#include "objectinfo/list_exchange.h"
#include "objectinfo/object_list_file.h"
#include "objectinfo/object_lists.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace kestrune {

TSelectionsPage::TSelectionsPage(AppState& state, TObjectInfo& info, QWidget* parent)
    : QWidget(parent), state_(state), info_(info)
{
    setObjectName("Selections");
    ObjList = new QListWidget(this);
    ObjList->setObjectName("ObjList");
    SelectBut = new QPushButton("Make Current", this);
    SelectBut->setObjectName("SelectBut");
    // Push buttons in a QDialog are auto-default, so Enter could press one of them; this is
    // switched off for the page's buttons.
    SelectBut->setAutoDefault(false);
    RemoveBut = new QPushButton("Remove From List", this);
    RemoveBut->setObjectName("RemoveBut");
    RemoveBut->setAutoDefault(false);

    auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    ListBox = new QComboBox(this);
    ListBox->setObjectName("ListBox");
    NewListBut = button("NewListBut", "New...");
    RenameListBut = button("RenameListBut", "Rename...");
    DeleteListBut = button("DeleteListBut", "Delete");
    NoteBut = button("NoteBut", "Note...");
    ImportBut = button("ImportBut", "Import...");
    ExportBut = button("ExportBut", "Export...");
    TonightBut = button("TonightBut", "Tonight...");
    auto* lists = new QHBoxLayout;
    lists->addWidget(ListBox, 1);
    lists->addWidget(NewListBut);
    lists->addWidget(RenameListBut);
    lists->addWidget(DeleteListBut);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SelectBut);
    buttons->addWidget(RemoveBut);
    buttons->addWidget(NoteBut);
    buttons->addStretch(1);
    auto* exchange = new QHBoxLayout;
    exchange->addWidget(ImportBut);
    exchange->addWidget(ExportBut);
    exchange->addStretch(1);
    exchange->addWidget(TonightBut);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addWidget(ObjList, 1);
    layout->addLayout(buttons);
    layout->addLayout(exchange);
    connect(NewListBut, &QPushButton::clicked, this, [this] { NewListClick(); });
    connect(RenameListBut, &QPushButton::clicked, this, [this] { RenameListClick(); });
    connect(DeleteListBut, &QPushButton::clicked, this, [this] { DeleteListClick(); });
    connect(NoteBut, &QPushButton::clicked, this, [this] { NoteClick(); });
    connect(ImportBut, &QPushButton::clicked, this, [this] { ImportClick(); });
    connect(ExportBut, &QPushButton::clicked, this, [this] { ExportClick(); });
    connect(TonightBut, &QPushButton::clicked, this, [this] { TonightClick(); });
    // activated reports only the user's choice, so setCurrentIndex in ShowLists does not come back
    // here.
    connect(ListBox, &QComboBox::activated, this, [this](int index) { ListChosen(index); });
    ShowLists();

    connect(SelectBut, &QPushButton::clicked, this, [this] { SelectButClick(); });
    connect(RemoveBut, &QPushButton::clicked, this, [this] { RemoveButClick(); });
    connect(ObjList, &QListWidget::currentRowChanged, this, [this](int row) { SelectionRowChosen(row); });
    // Clicking the row that is already current emits no currentRowChanged, so this second
    // connection refreshes the buttons in that case.
    connect(ObjList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { SelectionRowChosen(ObjList->row(item)); });
    if (QTabWidget* pages = info_.PageControl()) {
        // pageShown_ makes the two calls strictly alternate: a switch between two other pages does
        // nothing, and the remembered button states are not overwritten by a repeated signal.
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
    // Waits until the window has made both buttons. wired_ keeps later calls from connecting
    // again, which would run the handlers twice per click and toggle a highlight straight back.
    if (wired_ || !info_.AddToListBut() || !info_.HighlightBut())
        return;
    wired_ = true;
    connect(info_.AddToListBut(), &QPushButton::clicked, this, [this] { AddToListButClick(); });
    connect(info_.HighlightBut(), &QPushButton::clicked, this, [this] { HighlightButClick(); });
}

void TSelectionsPage::MirrorWindowState()
{
    // The window keeps its own copies of these two values, so this must follow each change to them
    // in the lists.
    info_.Highlighted = state_.Lists.CurrentHighlighted;
    info_.ListPosition = state_.Lists.CurrentListPosition;
}

void TSelectionsPage::SyncWithCurrentObject()
{
    ConnectWindowButtons();
    ObjectLists& lists = state_.Lists;
    // The lists read at start-up, or changed elsewhere, since the rows were filled.
    if (ObjList->count() != int(lists.Selection.size()) || ListBox->count() != int(lists.Named.size()))
        ShowLists();
    const int r = FindSelection(lists, state_.CurrentObject);
    info_.HighlightBut()->setEnabled(true);
    if (r >= 0) {
        // Rows count from 0 and positions from 1: a find in row 0 gives position 1, which leaves 0
        // to mean "not listed".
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
    // The new entry is the last one, so a single added row keeps rows and entries aligned without
    // a rebuild. Call this only after the list has really grown.
    ObjList->addItem(QString::fromStdString(state_.Lists.Selection.back().label));
    // Selecting the row also runs SelectionRowChosen, which sets the highlight caption and "Make
    // Current" for it.
    ObjList->setCurrentRow(ObjList->count() - 1);
    info_.AddToListBut()->setEnabled(false);
    // Listed now: leaving the page must not enable "Add to Object List" again.
    if (pageShown_)
        addWasEnabled_ = false;
}

void TSelectionsPage::Keep() { SaveObjectLists(state_); }

void TSelectionsPage::ShowLists()
{
    const ObjectLists& lists = state_.Lists;
    ListBox->blockSignals(true);
    ListBox->clear();
    for (const NamedObjectList& l : lists.Named)
        ListBox->addItem(QString::fromStdString(l.name));
    // Clearing the box loses its index, so the active list is selected again after the names are
    // in.
    ListBox->setCurrentIndex(lists.Active);
    ListBox->blockSignals(false);
    // Clearing and refilling move the current row; with signals on, SelectionRowChosen would run
    // in the middle of the rebuild.
    ObjList->blockSignals(true);
    ObjList->clear();
    for (const SelectionEntry& e : lists.Selection) {
        // Giving the list widget as parent both appends the item and hands over its ownership.
        auto* item = new QListWidgetItem(QString::fromStdString(e.label), ObjList);
        if (!e.note.empty())
            item->setToolTip(QString::fromStdString(e.note));
    }
    ObjList->blockSignals(false);
}

// The current object's place in the list after the list in use changed.
void TSelectionsPage::ListChosen(int index)
{
    if (!SwitchList(state_.Lists, index))
        return;
    ShowLists();
    if (state_.CurrentObject.category >= StarCategory) {
        SyncWithCurrentObject();
        // SyncWithCurrentObject sets the add button as if the page were not showing. That result
        // is remembered for leaving, and the button itself goes off below. For an object missing
        // from the new list: remembered true, button disabled now, enabled by PageHidden.
        if (pageShown_)
            addWasEnabled_ = state_.Lists.CurrentListPosition == 0;
        info_.AddToListBut()->setEnabled(!pageShown_ && state_.Lists.CurrentListPosition == 0);
    }
    Keep();
}

void TSelectionsPage::NewListClick()
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, "New List", "Name of the new list:", QLineEdit::Normal,
                                               QString(), &ok);
    if (!ok || !NewList(state_.Lists, name.trimmed().toStdString()))
        return;
    // The same path as choosing a list by hand: it refills the rows, updates the buttons and
    // saves.
    ListChosen(state_.Lists.Active);
}

void TSelectionsPage::RenameListClick()
{
    ObjectLists& lists = state_.Lists;
    bool ok = false;
    const QString name = QInputDialog::getText(this, "Rename List", "New name of the list:", QLineEdit::Normal,
                                               QString::fromStdString(lists.Named[std::size_t(lists.Active)].name),
                                               &ok);
    if (!ok || !RenameList(lists, lists.Active, name.trimmed().toStdString()))
        return;
    // Renaming leaves entries and positions alone, so the buttons need no update.
    ShowLists();
    Keep();
}

void TSelectionsPage::DeleteListClick()
{
    ObjectLists& lists = state_.Lists;
    const QString name = QString::fromStdString(lists.Named[std::size_t(lists.Active)].name);
    const QString question = lists.Named.size() == 1 ? "Empty the list \"" + name + "\"?"
                                                     : "Delete the list \"" + name + "\" and its objects?";
    if (QMessageBox::question(this, "Kestrune", question) != QMessageBox::Yes)
        return;
    DeleteList(lists, lists.Active);
    // Active is read anew, since the deletion may have changed it.
    ListChosen(lists.Active);
}

void TSelectionsPage::NoteClick()
{
    const int r = ObjList->currentRow();
    // The row is -1 when none is selected.
    if (r < 0 || r >= int(state_.Lists.Selection.size()))
        return;
    SelectionEntry& e = state_.Lists.Selection[std::size_t(r)];
    bool ok = false;
    const QString note = QInputDialog::getText(this, "Note", QString::fromStdString(e.label),
                                               QLineEdit::Normal, QString::fromStdString(e.note), &ok);
    if (!ok)
        return;
    // Cut while still a QString, so the limit counts UTF-16 units and not UTF-8 bytes.
    std::string text = note.left(500).toStdString();
    // Tabs, line breaks and other control codes become blanks. The cast matters where char is
    // signed: UTF-8 bytes above 127 would be negative, count as below 32 and be wiped out.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32)
            c = ' ';
    e.note = text;
    ObjList->item(r)->setToolTip(note);
    Keep();
}

void TSelectionsPage::ImportClick()
{
    const QString path = QFileDialog::getOpenFileName(this, "Import a List", QString(),
                                                      "Lists (*.csv *.txt);;All files (*)");
    if (path.isEmpty())
        return;
    std::string bytes, why;
    if (!ReadImportFile(path.toStdString(), bytes, why)) {
        ShowMessage(why);
        return;
    }
    ObjectLists& lists = state_.Lists;
    // Into a new list named after the file, so nothing already kept is touched.
    std::string base = QFileInfo(path).completeBaseName().left(50).toStdString();
    // A file "m31.csv" gives "m31", then "m31 2", "m31 3" and so on while the name is refused; an
    // empty base tries "Imported 2". The search gives up after 99.
    std::string name = base, unused;
    for (int n = 2; !ValidListName(lists, name, -1, unused) && n < 100; ++n)
        name = (base.empty() ? std::string("Imported") : base) + " " + std::to_string(n);
    setCursor(Qt::WaitCursor);
    const ListImport in = ImportList(state_, bytes, path.endsWith(".csv", Qt::CaseInsensitive),
                                     kObjectListCapacity);
    unsetCursor();
    // Checked before NewList, so an import that yields no entries leaves no empty list behind.
    if (in.entries.empty()) {
        ShowMessage("Nothing imported from " + path.toStdString() + ".\n" +
                    (in.problems.empty() ? std::string("The file names no object.") : in.problems.front()));
        return;
    }
    if (!NewList(lists, name))
        return;
    // Only after NewList has succeeded, so that the entries land in the new list and not in the
    // one used before.
    lists.Selection = in.entries;
    SwitchList(lists, lists.Active);
    ListChosen(lists.Active);
    std::string report = std::to_string(in.entries.size()) + " objects imported into the list \"" + name + "\".";
    if (!in.problems.empty()) {
        report += "\n" + std::to_string(in.problems.size()) + " rows could not be placed:";
        // At most 20 problems are spelled out: with 25 the count line says 25, 20 rows follow and
        // then "..."; with exactly 20 there are no dots.
        for (std::size_t i = 0; i < in.problems.size() && i < 20; ++i)
            report += "\n" + in.problems[i];
        if (in.problems.size() > 20)
            report += "\n...";
    }
    ShowMessage(report);
}

void TSelectionsPage::ExportClick()
{
    const ObjectLists& lists = state_.Lists;
    const QString suggested = QString::fromStdString(lists.Named[std::size_t(lists.Active)].name) + ".csv";
    const QString path = QFileDialog::getSaveFileName(this, "Export the List", suggested,
                                                      "CSV file (*.csv);;Text, one name a line (*.txt)");
    if (path.isEmpty())
        return;
    std::string bytes;
    // The ending of the chosen path decides the format, not the filter picked in the dialog;
    // anything but .txt is written as CSV.
    if (path.endsWith(".txt", Qt::CaseInsensitive)) {
        // Planets keep the whole label; others are cut at the first comma, so "A, b" becomes "A".
        // Without a comma find gives npos and substr keeps everything.
        for (const SelectionEntry& e : lists.Selection)
            bytes += (e.category == PlanetCategory ? e.label : e.label.substr(0, e.label.find(','))) + "\n";
    } else {
        bytes = ListToCsv(state_, lists.Selection);
    }
    if (!AtomicReplace(path.toStdString(), bytes))
        ShowMessage("Could not write file " + path.toStdString());
}

void TSelectionsPage::TonightClick()
{
    // The application may not have set this function, and calling an empty one throws.
    if (info_.OnTonight)
        info_.OnTonight(this);
}

void TSelectionsPage::AddToListButClick()
{
    // When nothing was added there is no row to append and nothing to save.
    if (AddToSelection(state_.Lists, state_.CurrentObject)) {
        AppendRow();
        Keep();
    }
    MirrorWindowState();
}

void TSelectionsPage::HighlightButClick()
{
    // Counted before the toggle, because highlighting can also put the object into the list. From
    // 3 to 4 entries a row is appended and saved; still 3 means it was listed already and only the
    // caption changes.
    const std::size_t rows = state_.Lists.Selection.size();
    switch (ToggleHighlight(state_)) {
    case HighlightChange::Added:
        info_.HighlightBut()->setText("Remove Highlight");
        if (state_.Lists.Selection.size() > rows) {
            AppendRow();
            Keep();
        }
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
    // Before FormActivate, so that activation finds the window's position and highlight values up
    // to date.
    MirrorWindowState();
    info_.FormActivate();
    // The object came from the list, so it cannot be added again, whatever activation did to the
    // button.
    info_.AddToListBut()->setEnabled(false);
}

void TSelectionsPage::RemoveButClick()
{
    const int r = ObjList->currentRow();
    if (!RemoveFromSelection(state_.Lists, r))
        return;
    // takeItem gives up ownership, so the item is deleted here. The entry went first: taking the
    // row can signal a new current row, and SelectionRowChosen must then see the shortened list.
    delete ObjList->takeItem(r);
    Keep();
    MirrorWindowState();
    // Once its row is gone the current object can be listed again when the page is left.
    if (state_.Lists.CurrentListPosition == 0 && state_.CurrentObject.category >= StarCategory)
        addWasEnabled_ = true;
    // A different entry may now stand at the same row number, so the buttons are refreshed
    // explicitly.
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
    // Row 2 with position 3 is the current object, so it cannot be made current again; with
    // position 0 every row can be chosen.
    SelectBut->setEnabled(row + 1 != lists.CurrentListPosition);
}

void TSelectionsPage::PageShown()
{
    pageShown_ = true;
    const ObjectLists& lists = state_.Lists;
    if (ObjList->count() != int(lists.Selection.size()) || ListBox->count() != int(lists.Named.size()))
        ShowLists();
    if (!info_.AddToListBut() || !info_.CenterBut())
        return;
    // Both states are read before the buttons are switched off; the other way round false would be
    // remembered and the buttons would stay off.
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
    // May differ from the state found on arrival: adding, removing or switching lists adjusts it
    // while the page shows.
    info_.AddToListBut()->setEnabled(addWasEnabled_);
    info_.CenterBut()->setEnabled(centerWasEnabled_);
}

} // namespace kestrune
