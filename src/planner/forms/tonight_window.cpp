/*
 * Builds the dialog for one night: the constructor computes the sky and the table rows once, fills
 * the table from them and ends by calling RowsChosen for the first chart. After that a change of
 * selection runs through RowsChosen, which picks entries and hands a fresh chart to the view, and
 * the view paints and answers the mouse from that chart. The saved picture and the printed page
 * take the chart then on screen, while the CSV file and the printed table are made from all the
 * rows, chosen or not.
 */
#include "planner/forms/tonight_window.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "state/app_state.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace kestrune {

TNightChartView::TNightChartView(const AppState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName("NightChart");
    // Without tracking, Qt sends move events only while a mouse button is held, and the tool tip
    // would not follow a plain hover.
    setMouseTracking(true);
    setMinimumSize(480, 240);
}

void TNightChartView::SetChart(NightChart chart)
{
    chart_ = std::move(chart);
    update();
}

void TNightChartView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    DrawNightChart(p, QRectF(rect()), chart_);
}

void TNightChartView::mouseMoveEvent(QMouseEvent* e)
{
    // The rectangle must be the one paintEvent draws in, or the text would not match the curve
    // under the cursor.
    const std::string text = ChartHoverText(state_, chart_, QRectF(rect()), e->position());
    if (text.empty())
        QToolTip::hideText();
    else
        QToolTip::showText(e->globalPosition().toPoint(), QString::fromStdString(text), this);
}

TTonightWindow::TTonightWindow(AppState& state, const std::vector<SelectionEntry>& entries, QWidget* parent)
    : QDialog(parent), state_(state), entries_(entries)
{
    setObjectName("Tonight");
    setWindowTitle(QString::fromStdString(TonightHeading(state)));
    // The night comes first because ComputeTonight reads its samples and edges.
    night_ = ComputeNightSky(state);
    rows_ = ComputeTonight(state, night_, entries_);

    Summary = new QLabel(QString::fromStdString(NightSummary(state, night_)), this);
    Summary->setObjectName("Summary");
    Summary->setWordWrap(true);
    const auto cells = TonightCells(state, rows_);
    // The first row of cells holds the headings, so cells[i] lands in table row i - 1, which is
    // also rows_[i - 1]. RowsChosen relies on that match, so the table must not be reordered apart
    // from rows_.
    Table = new QTableWidget(int(cells.size()) - 1, int(cells[0].size()), this);
    Table->setObjectName("TonightTable");
    for (std::size_t j = 0; j < cells[0].size(); ++j)
        Table->setHorizontalHeaderItem(int(j), new QTableWidgetItem(QString::fromStdString(cells[0][j])));
    for (std::size_t i = 1; i < cells.size(); ++i)
        for (std::size_t j = 0; j < cells[i].size(); ++j) {
            auto* item = new QTableWidgetItem(QString::fromStdString(cells[i][j]));
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (j > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Table->setItem(int(i) - 1, int(j), item);
        }
    // RowsChosen asks for selectedRows(), which reports a row only when all its columns are
    // selected, so a click has to take the whole row.
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->verticalHeader()->setVisible(false);
    Table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int j = 1; j < Table->columnCount(); ++j)
        Table->horizontalHeader()->setSectionResizeMode(j, QHeaderView::ResizeToContents);
    ChartView = new TNightChartView(state, this);

    auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // Push buttons in a QDialog are auto-default, and Enter could then press one of them.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* saveChart = button("SaveChartBut", "Save Chart...");
    QPushButton* saveTable = button("SaveTableBut", "Save Table...");
    QPushButton* print = button("PrintBut", "Print...");
    QPushButton* close = button("CloseBut", "Close");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveChart);
    buttons->addWidget(saveTable);
    buttons->addWidget(print);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Summary);
    layout->addWidget(ChartView, 3);
    layout->addWidget(Table, 2);
    layout->addLayout(buttons);
    resize(980, 760);

    connect(saveChart, &QPushButton::clicked, this, [this] { SaveChartClick(); });
    connect(saveTable, &QPushButton::clicked, this, [this] { SaveTableClick(); });
    connect(print, &QPushButton::clicked, this, [this] { PrintClick(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(Table, &QTableWidget::itemSelectionChanged, this, [this] { RowsChosen(); });
    if (entries_.empty())
        Summary->setText(Summary->text() + "\nThe list in use is empty: add objects to it first.");
    // Comes last because it needs Table and ChartView; nothing is selected yet, so it charts the
    // first rows.
    RowsChosen();
}

void TTonightWindow::RowsChosen()
{
    std::set<int> chosen;
    for (const QModelIndex& i : Table->selectionModel()->selectedRows())
        chosen.insert(i.row());
    std::vector<SelectionEntry> shown;
    // Rows are taken from the top, so with 14 chosen the ten with the earliest places in the table
    // are drawn. The rows were sorted, and r.entry leads back to the object's place in entries_.
    for (std::size_t r = 0; r < rows_.size() && shown.size() < 10; ++r)
        if (chosen.empty() || chosen.count(int(r)))
            shown.push_back(entries_[std::size_t(rows_[r].entry)]);
    ChartView->SetChart(BuildNightChart(state_, night_, shown));
}

void TTonightWindow::SaveChartClick()
{
    const QString path = QFileDialog::getSaveFileName(this, "Save Chart", "tonight.png", "PNG picture (*.png)");
    if (path.isEmpty())
        return;
    QImage image(1600, 700, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the image is saved.
        QPainter p(&image);
        DrawNightChart(p, QRectF(image.rect()), ChartView->Chart());
    }
    if (!image.save(path, "PNG"))
        ShowMessage("Could not write file " + path.toStdString());
}

void TTonightWindow::SaveTableClick()
{
    const QString path = QFileDialog::getSaveFileName(this, "Save Table", "tonight.csv", "CSV file (*.csv)");
    if (path.isEmpty())
        return;
    if (!AtomicReplace(path.toStdString(), TonightCsv(state_, rows_)))
        ShowMessage("Could not write file " + path.toStdString());
}

void TTonightWindow::PrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter p;
    if (!p.begin(&printer)) {
        ShowMessage("Could not print.");
        return;
    }
    // The painter's origin already lies at the corner of the printable area, so only the size of
    // this rectangle is used and the page starts at 0, 0.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    PaintTonightPage(p, QRectF(0, 0, page.width(), page.height()), TonightHeading(state_),
                     NightSummary(state_, night_), TonightCells(state_, rows_), ChartView->Chart());
    p.end();
}

} // namespace kestrune
