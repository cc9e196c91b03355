/*
 * Lays out and outputs the star chart as a page: as bitmaps joined into a PNG, or painted straight
 * onto a print device or PDF. Both ways render a copy of the map's state at print size, so the
 * caller's map is not altered. A chart list puts a table of the objects first and then paints one
 * chart page per target with the same page painter. PDFs are built in memory and reach the disk
 * only when complete, an empty byte array standing for failure.
 */
#include "starmap/map_page.h"

#include "platform/png_writer.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

#include "platform/files.h"
#include "platform/messages.h"

namespace kestrune {

namespace {

// The printed chart in printer pixels of 300 dots per inch: a white frame from (75, 75) holding
// the title block (2250 x 288) when there is one, 5 pixels below it the map (2250 x 2700) and,
// 5 pixels below that, the legend at the same width.
constexpr double kFrameLeft = 75.0, kFrameTop = 75.0, kFrameRight = 2325.0, kFrameBottom = 3100.0;
// These hold for a page without a title block; LayOutMapPage moves them down by the band and gap,
// 293 units, when there is one.
constexpr double kMapBottom = 2775.0, kLegendTop = 2780.0;
constexpr double kTitleBand = 288.0, kGap = 5.0;
constexpr double kBlockWidth = kFrameRight + kFrameLeft;   // with a margin on either side

constexpr int kPdfResolution = 300;
// Must stay equal to the W / 7 that DrawMapLegend works out for itself, or the legend would not
// fill its rectangle.
constexpr int kLegendHeight = kPrintMapWidth / 7;
constexpr int kTitleHeight = MapTitleHeight(kPrintMapWidth);

// Empty bytes are the callers' sign that drawing failed: nothing is written then, and the user
// gets the same message as for a failed write.
bool ReplaceFile(const std::string& path, const QByteArray& bytes)
{
    if (bytes.isEmpty() || !AtomicReplace(path, bytes.toStdString())) {
        ShowMessage("Could not write file " + path);
        return false;
    }
    return true;
}

// Must run before painting begins, because the device's width and height, which give the page
// area, follow from the resolution and page size. Page margins are zero since the layout brings
// its own.
void SetUpPdf(QPdfWriter& pdf, const char* title)
{
    pdf.setResolution(kPdfResolution);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    pdf.setTitle(title);
    pdf.setCreator("Kestrune");
}

} // namespace

// Scale grows with the width, so the print covers the same field across as the screen. f grows
// alike but is cut to a whole number: at three times the width, 1.5 becomes 4.5 and then 4. The
// screen's W must not be zero.
MapState PrintMapState(const MapState& screen)
{
    MapState m = screen;
    SetMapSize(m, kPrintMapWidth, kPrintMapHeight);
    m.scale = float(kPrintMapWidth) * screen.scale / float(screen.W);
    m.f = float(int(float(kPrintMapWidth) * screen.f / float(screen.W)));
    return m;
}

// Leaves the title bitmap unset when there is no title block; the layout and MapPageImage tell the
// two kinds of page apart by that alone.
MapPage RenderMapPage(AppState& s, StarMap& map)
{
    // A copy of the map's state at print size: the screen map is left as it is.
    StarMap print;
    print.state = PrintMapState(map.state);
    RenderMap(s, print);
    MapPage page;
    page.map = print.image;
    page.legend = print.legend;
    if (print.state.titleBlock) {
        page.title = Bitmap(kPrintMapWidth, kTitleHeight);
        CanvasSurface title(page.title);
        DrawMapTitle(s, print.state, title, kPrintMapWidth, kTitleHeight, print.texts);
    }
    return page;
}

// Fits the block, margins included, into the area at one scale and centres what is left over. On
// an A4 page of 2480 x 3508 with a title, the block is 2400 x 3468, so the height decides: k is
// about 1.0115, left about 26 and top 0. Without a title the block is 3175 high, the width
// decides, and the spare height is split above and below.
MapPageLayout LayOutMapPage(const QSizeF& area, bool titleBlock)
{
    const double shift = titleBlock ? kTitleBand + kGap : 0.0;
    const double blockHeight = kFrameBottom + shift + kFrameTop;
    const double k = std::min(area.width() / kBlockWidth, area.height() / blockHeight);
    const double left = (area.width() - kBlockWidth * k) / 2.0;
    const double top = (area.height() - blockHeight * k) / 2.0;
    // Takes edges in block units, not a width and height.
    auto at = [&](double l, double t, double r, double b) {
        return QRectF(left + l * k, top + t * k, (r - l) * k, (b - t) * k);
    };
    const double width = kFrameRight - kFrameLeft;
    // Keeps the proportions of the legend's own drawing surface, so its discs stay round.
    const double legendHeight = width * kLegendHeight / kPrintMapWidth;
    MapPageLayout layout;
    layout.frame = at(kFrameLeft, kFrameTop, kFrameRight, kFrameBottom + shift);
    if (titleBlock)
        layout.title = at(kFrameLeft, kFrameTop, kFrameRight, kFrameTop + kTitleBand);
    layout.map = at(kFrameLeft, kFrameTop + shift, kFrameRight, kMapBottom + shift);
    layout.legend = at(kFrameLeft, kLegendTop + shift, kFrameRight, kLegendTop + shift + legendHeight);
    return layout;
}

MapPageLayout LayOutMapPage(const QSizeF& area, const MapPage& page)
{
    return LayOutMapPage(area, !page.title.Empty());
}

// Draws through the painter without bitmaps in between. The white fill has to come first, as it
// would cover anything drawn earlier.
void PaintMapPage(QPainter& painter, const QSizeF& area, AppState& s, const StarMap& map)
{
    StarMap print;
    print.state = PrintMapState(map.state);
    const MapPageLayout layout = LayOutMapPage(area, print.state.titleBlock);
    painter.fillRect(layout.frame, Qt::white);
    {
        // The map and legend surfaces live only in this block, and print keeps pointers to them,
        // so print must not be rendered again after it.
        PainterSurface onMap(painter, kPrintMapWidth, kPrintMapHeight, layout.map);
        PainterSurface onLegend(painter, kPrintMapWidth, kLegendHeight, layout.legend);
        print.out = &onMap;
        print.legendOut = &onLegend;
        RenderMap(s, print);
    }
    if (print.state.titleBlock) {
        PainterSurface onTitle(painter, kPrintMapWidth, kTitleHeight, layout.title);
        DrawMapTitle(s, print.state, onTitle, kPrintMapWidth, kTitleHeight, print.texts);
    }
}

// Makes one page on a device that has no active painter; false means that painting could not start
// or end properly.
bool PrintMapPage(QPaintDevice& device, AppState& s, const StarMap& map)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    PaintMapPage(painter, QSizeF(device.width(), device.height()), s, map);
    return painter.end();
}

bool WriteMapPdf(AppState& s, const StarMap& map, const std::string& path)
{
    // Declared outside the block so that it outlives the buffer and PDF writer that fill it, which
    // are gone before the bytes are saved.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        SetUpPdf(pdf, "Star map");
        if (!PrintMapPage(pdf, s, map))
            bytes.clear();
    }
    return ReplaceFile(path, bytes);
}

QImage MapPageImage(const MapPage& page)
{
    // The page's frame at the map's own resolution: the title block, the map, and the legend
    // below it with the printed chart's gaps.
    const double k = page.map.Width() / (kFrameRight - kFrameLeft);
    // For a map 2250 wide k is 1, so with a title the map starts at 293 and the legend at 2998.
    // The printed page's outer margin is left out.
    const int mapTop = page.title.Empty() ? 0 : int(std::lround((kTitleBand + kGap) * k));
    const int legendTop = mapTop + int(std::lround((kLegendTop - kFrameTop) * k));
    // The height reaches the lower of the two bottoms, so rounding cannot cut off the map or the
    // legend.
    QImage image(page.map.Width(), std::max(mapTop + page.map.Height(), legendTop + page.legend.Height()),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (!page.title.Empty())
        painter.drawImage(0, 0, page.title.image());
    painter.drawImage(0, mapTop, page.map.image());
    painter.drawImage(0, legendTop, page.legend.image());
    return image;
}

bool WriteMapPng(const MapPage& page, const std::string& path)
{
    // The same writer as the sky charts'.
    const std::string png = EncodePng(MapPageImage(page).convertToFormat(QImage::Format_RGB32));
    return ReplaceFile(path, QByteArray::fromStdString(png));
}

// ---- charts for a list ----

namespace {

constexpr int kTableWidth = 2000;          // the table's units across the page
constexpr int kTableMargin = 75;
constexpr int kTableHeadTop = 90;          // the heading, then the column titles
constexpr int kTableFirstRow = 330;
constexpr int kTableRowHeight = 40;
// The last of 58 rows ends at 330 + 58 * 40 = 2650, and the closing note starts at 2670; an A4
// page is about 2829 units high.
constexpr int kTableRowsPerPage = 58;

struct Column {
    const char* title;
    int width;
    std::string ChartRow::*text;
};
// The widths add up to 1850, the table width less both margins; widening one column means
// narrowing another.
const Column kColumns[] = {
    {"Name", 480, &ChartRow::name},       {"Type", 280, &ChartRow::type},
    {"Mag.", 80, &ChartRow::magnitude},    {"R.A. (of date)", 210, &ChartRow::ra},
    {"Dec. (of date)", 230, &ChartRow::dec}, {"Rise", 150, &ChartRow::rise},
    {"Transit", 130, &ChartRow::transit},  {"Set", 150, &ChartRow::set},
    {"Highest", 140, &ChartRow::highest},
};

// first must not be beyond the end of rows. An empty list still gets its heading, column titles
// and note.
void PaintTablePage(QPainter& painter, const QSizeF& area, AppState& s, const std::vector<ChartRow>& rows,
                    std::size_t first, int page, int pages)
{
    // Height follows the area's shape, so that a unit is equally long both ways; the lower bound
    // avoids dividing by zero.
    const int height = int(kTableWidth * area.height() / std::max(area.width(), 1.0));
    painter.fillRect(QRectF(QPointF(0, 0), area), Qt::white);
    PainterSurface c(painter, kTableWidth, height, QRectF(QPointF(0, 0), area));
    c.SetFontName("Arial");
    c.SetFontColour(0x000000);
    c.SetBrushStyle(BrushStyle::Clear);
    c.SetPenColour(0x000000);

    c.SetFontBold(true);
    c.SetFontHeight(60);
    std::string heading = "Observing list: " + std::to_string(rows.size()) + (rows.size() == 1 ? " object" : " objects");
    if (pages > 1)
        heading += "  (page " + std::to_string(page + 1) + " of " + std::to_string(pages) + ")";
    c.TextOut(kTableMargin, kTableHeadTop, heading);
    c.SetFontBold(false);
    c.SetFontHeight(34);
    c.TextOut(kTableMargin, kTableHeadTop + 80,
              FittedText(c, MapWhenText(s) + "    " + MapPlaceText(s), kTableWidth - 2 * kTableMargin));

    const int headY = kTableFirstRow - kTableRowHeight - 10;
    c.SetFontBold(true);
    c.SetFontHeight(28);
    int x = kTableMargin;
    for (const Column& col : kColumns) {
        c.TextOut(x, headY, FittedText(c, col.title, col.width - 12));
        x += col.width;
    }
    c.SetPenWidth(3);
    c.Line(kTableMargin, kTableFirstRow - 6, kTableWidth - kTableMargin, kTableFirstRow - 6);
    c.SetFontBold(false);
    c.SetFontHeight(26);
    c.SetPenWidth(1);
    const std::size_t end = std::min(rows.size(), first + std::size_t(kTableRowsPerPage));
    for (std::size_t i = first; i < end; ++i) {
        // Rows count from the top of their own page: with first = 58, row 60 is at 330 + 2 * 40 =
        // 410.
        const int y = kTableFirstRow + int(i - first) * kTableRowHeight;
        x = kTableMargin;
        for (const Column& col : kColumns) {
            c.TextOut(x, y + 6, FittedText(c, rows[i].*col.text, col.width - 12));
            x += col.width;
        }
        c.Line(kTableMargin, y + kTableRowHeight - 2, kTableWidth - kTableMargin, y + kTableRowHeight - 2);
    }
    // Only the last page reaches the end of the rows, so the note appears once.
    if (end == rows.size()) {
        c.SetFontHeight(24);
        c.TextOut(kTableMargin, kTableFirstRow + int(end - first) * kTableRowHeight + 20,
                  "Times are local clock times at the place above for the night shown; \"Highest\" is the "
                  "altitude at transit.");
    }
}

} // namespace

// Rounds up, with at least one page: 0 and 58 rows give 1, 59 rows give 2.
int ChartTablePages(std::size_t rows)
{
    return std::max(1, int((rows + kTableRowsPerPage - 1) / kTableRowsPerPage));
}

// One painter runs through all pages. Progress is reported after each page, out of table pages
// plus targets, and a false answer ends the painting and returns false.
bool PrintChartList(QPagedPaintDevice& device, AppState& s, const StarMap& map,
                    const std::vector<ChartTarget>& targets, const ChartProgress& progress)
{
    std::vector<ChartRow> rows;
    rows.reserve(targets.size());
    for (const ChartTarget& t : targets)
        rows.push_back(ChartRowTexts(s, t));
    const int tablePages = ChartTablePages(rows.size());
    const int total = tablePages + int(targets.size());

    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QSizeF area(device.width(), device.height());
    int done = 0;
    for (int p = 0; p < tablePages; ++p) {
        // Starting the painter already opens the first page, so a new one is asked for only from
        // the second on.
        if (p > 0)
            device.newPage();
        PaintTablePage(painter, area, s, rows, std::size_t(p) * kTableRowsPerPage, p, tablePages);
        if (progress && !progress(++done, total)) {
            painter.end();
            return false;
        }
    }
    // Carries only the state. Each turn replaces the centre and target, while the other settings
    // of the caller's map hold for every chart.
    StarMap chart;
    chart.state = map.state;
    for (const ChartTarget& t : targets) {
        device.newPage();
        SetMapCentre(chart.state, t.ra, t.dec);
        chart.state.target = t.label;
        PaintMapPage(painter, area, s, chart);
        if (progress && !progress(++done, total)) {
            painter.end();
            return false;
        }
    }
    return painter.end();
}

bool WriteChartListPdf(AppState& s, const StarMap& map, const std::vector<ChartTarget>& targets,
                       const std::string& path, const ChartProgress& progress)
{
    QByteArray bytes;
    // Tells a stop by the user's progress callback from a failure: a stop returns quietly and
    // leaves the file alone, a failure goes on to ReplaceFile and its message.
    bool stopped = false;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        SetUpPdf(pdf, "Finder charts");
        if (!PrintChartList(pdf, s, map, targets, [&](int done, int total) {
                if (progress && !progress(done, total)) {
                    stopped = true;
                    return false;
                }
                return true;
            }))
            bytes.clear();
    }
    if (stopped)
        return false;
    return ReplaceFile(path, bytes);
}

} // namespace kestrune
