// The tool bar's search box: a live list of the best matches over every catalogue under it as
// the user types; Enter or a click on a row chooses one.
#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTimer>

#include "app/main_window.h"
#include "skyview/render.h"

namespace kestrune {

namespace {

constexpr int kSearchRows = 12;
constexpr int kMatchRole = Qt::UserRole + 1;   // the row's index in the matches, -1 for none

} // namespace

void TMainF::BuildSearchBox(QWidget* bar)
{
    searchBox_ = new QLineEdit(bar);
    searchBox_->setObjectName("SearchBox");
    searchBox_->setPlaceholderText("Search: M 42, Betelgeuse, Jupiter...");
    searchBox_->setToolTip("Search every catalogue by designation or name (Ctrl+F)");
    searchBox_->setClearButtonEnabled(true);
    searchBox_->setFixedHeight(22);
    searchBox_->setMinimumWidth(240);
    searchBox_->setFocusPolicy(Qt::ClickFocus);

    searchRows_ = new QStandardItemModel(this);
    searchList_ = new QCompleter(searchRows_, this);
    searchList_->setObjectName("SearchList");
    // The list is the index's own ranking: the completer shows it as it is and, when a row is
    // chosen, writes its designation into the box.
    searchList_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    searchList_->setCompletionRole(Qt::UserRole);
    searchList_->setMaxVisibleItems(kSearchRows);
    searchList_->setWidget(searchBox_);
    searchList_->popup()->setObjectName("SearchPopup");

    connect(searchBox_, &QLineEdit::textEdited, this, [this](const QString& t) { SearchBoxEdited(t); });
    connect(searchBox_, &QLineEdit::returnPressed, this, [this] { SearchBoxReturn(); });
    // A row highlighted with the arrow keys shows its designation in the box.
    connect(searchList_, QOverload<const QModelIndex&>::of(&QCompleter::highlighted), this,
            [this](const QModelIndex& index) {
                if (index.data(kMatchRole).toInt() >= 0)
                    searchBox_->setText(index.data(Qt::UserRole).toString());
            });
    connect(searchList_, QOverload<const QModelIndex&>::of(&QCompleter::activated), this,
            [this](const QModelIndex& index) { SearchRowChosen(index.data(kMatchRole).toInt()); });
    searchBox_->installEventFilter(this);
}

void TMainF::SearchBoxEdited(const QString& text)
{
    searchRows_->clear();
    searchMatches_.clear();
    const std::string typed = text.trimmed().toStdString();
    if (typed.empty()) {
        searchList_->popup()->hide();
        return;
    }
    searchMatches_ = SkySearchIndex(state_).Find(typed, kSearchRows);
    for (std::size_t i = 0; i < searchMatches_.size(); ++i) {
        auto* item = new QStandardItem(QString::fromStdString(MatchRowText(state_, searchMatches_[i])));
        item->setData(QString::fromStdString(searchMatches_[i].designation), Qt::UserRole);
        item->setData(int(i), kMatchRole);
        item->setEditable(false);
        searchRows_->appendRow(item);
    }
    if (searchMatches_.empty()) {
        auto* item = new QStandardItem("No object is called \"" + text.trimmed() + "\"");
        item->setData(text, Qt::UserRole);
        item->setData(-1, kMatchRole);
        item->setFlags(Qt::NoItemFlags);
        searchRows_->appendRow(item);
    }
    // Wide enough for the rows, at least as wide as the box.
    QAbstractItemView* popup = searchList_->popup();
    const int width = std::max(searchBox_->width(), popup->sizeHintForColumn(0) + 32);
    searchList_->complete(QRect(0, 0, std::min(width, 900), searchBox_->height()));
}

void TMainF::SearchBoxReturn()
{
    if (searchChoicePending_)
        return;
    // The box sees Enter before the list does: the row highlighted in the open list, else the
    // best match.
    QAbstractItemView* popup = searchList_->popup();
    if (popup->isVisible() && popup->currentIndex().isValid()) {
        SearchRowChosen(popup->currentIndex().data(kMatchRole).toInt());
        return;
    }
    if (searchMatches_.empty())
        SearchBoxEdited(searchBox_->text());
    if (!searchMatches_.empty())
        SearchRowChosen(0);
}

void TMainF::SearchRowChosen(int row)
{
    if (row < 0 || row >= int(searchMatches_.size()) || searchChoicePending_)
        return;
    const SearchMatch match = searchMatches_[std::size_t(row)];
    searchChoicePending_ = true;
    searchList_->popup()->hide();
    searchBox_->setText(QString::fromStdString(match.designation));
    // After the list's key or click is done with: the object window is modal.
    QTimer::singleShot(0, this, [this, match] {
        searchChoicePending_ = false;
        if (OnSearchChoice)
            OnSearchChoice(match);
    });
}

void TMainF::SearchBoxClear()
{
    searchBox_->clear();
    searchRows_->clear();
    searchMatches_.clear();
    searchList_->popup()->hide();
    if (state_.Lists.Found.shown) {
        state_.Lists.Found.shown = false;
        GuardedRedrawSky(state_, false);
    }
    image_->setFocus();
}

void TMainF::FocusSearchClick()
{
    if (!searchBox_->isVisibleTo(this) || !toolBar_->isVisibleTo(this)) {
        FindObjectClick();
        return;
    }
    searchBox_->setFocus(Qt::ShortcutFocusReason);
    searchBox_->selectAll();
}

} // namespace kestrune
