/*
 * Finds an object either by catalogue number or by words of its name and makes it the program's
 * current object. Both searches take their catalogue from the row chosen in SearchCat_, whose rows
 * follow kSearchCatalogues. A number search goes directly to its object, while a text search fills
 * results_ and FoundList and waits for a click on a row. Either way the category, number and
 * extension are written to state_.CurrentObject first, and then ShowFound has the window display
 * them.
 */
#include "objectinfo/forms/find_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "state/app_state.h"
#include "objectinfo/forms/object_info_form.h"
#include "objectinfo/forms/selections_page.h"
#include "objectinfo/object_lists.h"
#include "platform/messages.h"

namespace kestrune {

namespace {

// "NGC 7841", "SAO 5", "Barnard 3A": how the messages name an object that is not there.
std::string NumberLabel(int category, int number, int extension)
{
    // The table starts at category -2, hence the offset of 2: category 4 reads entry 6, "Barnard
    // ", and with number 3 and extension 1 the label is "Barnard 3A". Category -1 has an empty
    // prefix and shows the bare number. Only categories -2 to 6 may be passed.
    static const char* const kPrefix[] = {"SAO ", "", "NGC ", "IC ", "M ", "Lynd ", "Barnard ",
                                          "Arp ", "RC3 "};
    return kPrefix[category + 2] + std::to_string(number) +
           (category == RngcCategory || category == BarnardCategory ? ExtensionLetter(extension) : "");
}

} // namespace

TFindPage::TFindPage(AppState& state, TObjectInfo& info, QWidget* parent)
    : QWidget(parent), state_(state), info_(info)
{
    setObjectName("FindPage");

    SearchCat_ = new QListWidget(this);
    SearchCat_->setObjectName("SearchCat_");
    // The row index is used later as the index into kSearchCatalogues, so the items must stay in
    // table order and unsorted.
    SearchCat_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const SearchCatalogue& c : kSearchCatalogues)
        SearchCat_->addItem(QString::fromUtf8(c.text));
    SearchCat_->setMinimumWidth(SearchCat_->sizeHintForColumn(0) + 24);
    // The height fits one row for each catalogue plus a little for the frame, so the whole list is
    // visible without scrolling.
    SearchCat_->setFixedHeight(SearchCat_->sizeHintForRow(0) * kSearchCatalogueCount + 6);

    FindNum_ = new QSpinBox(this);
    FindNum_->setObjectName("FindNum_");
    // This range is only a rough limit for typing; the limit of the chosen catalogue is applied by
    // ClampFindNumber when the search runs.
    FindNum_->setRange(1, 1000000);
    FindNum_->setValue(1);
    FindExt_ = new QComboBox(this);
    FindExt_->setObjectName("FindExt_");
    // The position in this box is the extension number itself: 0 for none, 1 for A, up to 8 for H.
    // Reordering the entries would change which object is looked up.
    for (const char* e : {"", "A", "B", "C", "D", "E", "F", "G", "H"})
        FindExt_->addItem(e);
    FindByCatBtn = new QPushButton("Find", this);
    FindByCatBtn->setObjectName("FindByCatBtn");
    FindByCatBtn->setAutoDefault(false);

    NMatch_ = new QSpinBox(this);
    NMatch_->setObjectName("NMatch_");
    // The upper limit matches the number of rows in FoundList, so a search cannot be asked for
    // more matches than can be shown.
    NMatch_->setRange(1, kFoundRows);
    NMatch_->setValue(5);
    SearchString_ = new QLineEdit(this);
    SearchString_->setObjectName("SearchString_");
    FindByStrBtn = new QPushButton("Find", this);
    FindByStrBtn->setObjectName("FindByStrBtn");
    FindByStrBtn->setAutoDefault(false);
    SearchIndicator = new QLabel(this);
    SearchIndicator->setObjectName("SearchIndicator");
    SearchIndicator->setStyleSheet("font-weight: bold; color: red;");

    SearchString_->setMinimumWidth(220);
    FoundList = new QListWidget(this);
    FoundList->setObjectName("FoundList");
    FoundList->setMinimumWidth(360);
    // The rows are created once and only their texts change afterwards, which is why
    // FindByStrBtnClick can use item(i) without a null test.
    for (int i = 0; i < kFoundRows; ++i)
        FoundList->addItem(" ");
    CenterOnFound = new QCheckBox("Center view on found object", this);
    CenterOnFound->setObjectName("CenterOnFound");
    CenterOnFound->setChecked(true);

    auto* byNumber = new QGroupBox("Find by catalogue number", this);
    auto* numberForm = new QFormLayout(byNumber);
    numberForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    numberForm->addRow("Object number:", FindNum_);
    numberForm->addRow("Extension:", FindExt_);
    numberForm->addRow(FindByCatBtn);
    auto* byText = new QGroupBox("Find by name", this);
    auto* textForm = new QFormLayout(byText);
    textForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    textForm->addRow("Number of best matches to show:", NMatch_);
    textForm->addRow("Search String:", SearchString_);
    auto* textButtons = new QHBoxLayout;
    textButtons->addWidget(FindByStrBtn);
    textButtons->addWidget(SearchIndicator, 1);
    textForm->addRow(textButtons);

    auto* left = new QVBoxLayout;
    left->addWidget(SearchCat_);
    left->addWidget(byNumber);
    left->addWidget(byText);
    left->addWidget(CenterOnFound);
    left->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(FoundList, 1);

    connect(FindByCatBtn, &QPushButton::clicked, this, [this] { FindByCatBtnClick(); });
    connect(FindByStrBtn, &QPushButton::clicked, this, [this] { FindByStrBtnClick(); });
    connect(FoundList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { FoundListClick(FoundList->row(item)); });
    // Activation covers the keyboard as well. If one mouse action raises both signals, the same
    // row is simply chosen again.
    connect(FoundList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { FoundListClick(FoundList->row(item)); });
    SearchString_->installEventFilter(this);
    FindNum_->installEventFilter(this);
}

bool TFindPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == SearchString_)
                FindByStrBtnClick();
            else
                FindByCatBtnClick();
            // Consuming the key keeps it from the dialog, where Return would press the default
            // button and close the window.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFindPage::Activate(bool first)
{
    // The window's shared buttons exist once the window is built; the list feature owns them.
    info_.Selections()->ConnectWindowButtons();
    // Nothing to list or highlight until an object is found.
    if (state_.CurrentObject.category == FindRequest) {
        info_.AddToListBut()->setEnabled(false);
        info_.HighlightBut()->setEnabled(false);
    }
    SearchIndicator->clear();
    // The choices are preset once; later activations keep the catalogue and extension last used.
    if (first) {
        FindExt_->setCurrentIndex(0);
        SearchCat_->setCurrentRow(2);
    }
}

// The caller must already have stored the object in state_.CurrentObject, since the page refresh
// and the centring both read it from there. OriginalCategory is set as well, so that the window's
// way back leads to this object's catalogue and not to the previous one's.
void TFindPage::ShowFound(int category)
{
    info_.OriginalCategory = category;
    info_.RefreshObjectPage();
    if (CenterOnFound->isChecked())
        info_.CenterViewOnObject();
}

void TFindPage::FindByCatBtnClick()
{
    // currentRow is -1 when nothing is selected, and it must be excluded before it is used as an
    // index.
    const int entry = SearchCat_->currentRow();
    if (entry < 0 || entry >= kSearchCatalogueCount)
        return;
    const int category = kSearchCatalogues[std::size_t(entry)].category;
    // A letter means something only to the catalogues whose numbers carry one.
    const int extension =
        category == RngcCategory || category == BarnardCategory ? std::max(0, FindExt_->currentIndex()) : 0;
    // The clamped number is written back to the box, so the user sees which number was really
    // looked up.
    const int number = ClampFindNumber(state_, entry, FindNum_->value());
    FindNum_->setValue(number);
    // The test comes before any write to the current object: a number that is not found leaves the
    // window's object as it was.
    if (!CatalogueHasObject(state_, entry, number, extension)) {
        ShowMessage(NumberLabel(category, number, extension) + " is not in the catalogue.");
        return;
    }
    CurrentObjectRecord& obj = state_.CurrentObject;
    obj.category = category;
    obj.numberOf(category) = number;
    obj.extension = extension;
    ShowFound(category);
}

void TFindPage::FindByStrBtnClick()
{
    const int entry = SearchCat_->currentRow();
    const std::string text = SearchString_->text().trimmed().toStdString();
    // The text has been trimmed, so a string of blanks counts as empty and starts no search.
    if (text.empty() || entry < 0)
        return;
    const int keep = NMatch_->value();
    SearchIndicator->setText("Searching...");
    // setText only schedules a paint, and the search below holds up the event loop. Without an
    // immediate repaint the notice would not appear until the search was over.
    SearchIndicator->repaint();
    // When the search returns false, the list texts and shownRows_ are left alone.
    if (TextSearch(state_, entry, text, keep, results_)) {
        shownRows_ = keep;
        // All rows are rewritten so that nothing remains from a longer earlier list. With keep at
        // 5, rows 0 to 4 take the result texts and the others become a blank.
        for (int i = 0; i < kFoundRows; ++i) {
            const std::string& row = results_[std::size_t(i)].text;
            FoundList->item(i)->setText(i < keep ? QString::fromStdString(row) : QString(" "));
        }
        // No row stays selected, because the old selection would now point at a different object.
        FoundList->setCurrentRow(-1);
        FoundList->scrollToTop();
    }
    SearchIndicator->clear();
}

void TFindPage::FoundListClick(int row)
{
    // shownRows_ starts at 0, so clicks before the first search do nothing. After a search for 5
    // matches, row 5 and beyond are ignored too.
    if (row < 0 || row >= shownRows_ || row >= kFoundRows)
        return;
    const SearchSlot& slot = results_[std::size_t(row)];
    // An empty text marks a slot without a match, which happens when fewer objects were found than
    // asked for.
    if (slot.text.empty())
        return;
    // The catalogue comes from the result itself, not from SearchCat_, whose selection may have
    // changed since the search.
    const int category = kSearchCatalogues[std::size_t(slot.entry)].category;
    CurrentObjectRecord& obj = state_.CurrentObject;
    obj.category = category;
    obj.numberOf(category) = slot.number;
    obj.extension = slot.extension;
    ShowFound(category);
}

} // namespace kestrune
