#include "starmap/map_page.h"

#include "platform/png_writer.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

#include "platform/files.h"
#include "platform/messages.h"

namespace kestrune {

namespace {

// The printed chart in printer pixels of 300 dots per inch: a white frame from (75, 75) to
// (2325, 3100) holding the map (2250 x 2700) and, 5 pixels below it, the legend at the same width.
constexpr double kFrameLeft = 75.0, kFrameTop = 75.0, kFrameRight = 2325.0, kFrameBottom = 3100.0;
constexpr double kMapBottom = 2775.0, kLegendTop = 2780.0;
constexpr double kBlockWidth = kFrameRight + kFrameLeft;   // with a margin on either side
constexpr double kBlockHeight = kFrameBottom + kFrameTop;

constexpr int kPdfResolution = 300;

bool ReplaceFile(const std::string& path, const QByteArray& bytes)
{
    if (bytes.isEmpty() || !AtomicReplace(path, bytes.toStdString())) {
        ShowMessage("Could not write file " + path);
        return false;
    }
    return true;
}

} // namespace

MapPage RenderMapPage(AppState& s, StarMap& map)
{
    // A copy of the map's state at print size: the screen map is left as it is.
    StarMap print;
    print.state = map.state;
    MapState& m = print.state;
    const int keptW = map.state.W;
    SetMapSize(m, kPrintMapWidth, kPrintMapHeight);
    m.scale = float(kPrintMapWidth) * map.state.scale / float(keptW);
    m.f = float(int(float(kPrintMapWidth) * map.state.f / float(keptW)));
    RenderMap(s, print);
    MapPage page;
    page.map = print.image;
    page.legend = print.legend;
    return page;
}

MapPageLayout LayOutMapPage(const QSizeF& area, const MapPage& page)
{
    const double k = std::min(area.width() / kBlockWidth, area.height() / kBlockHeight);
    const double left = (area.width() - kBlockWidth * k) / 2.0;
    const double top = (area.height() - kBlockHeight * k) / 2.0;
    auto at = [&](double l, double t, double r, double b) {
        return QRectF(left + l * k, top + t * k, (r - l) * k, (b - t) * k);
    };
    const double width = kFrameRight - kFrameLeft;
    const double legendHeight = page.legend.Width() > 0 ? width * page.legend.Height() / page.legend.Width() : 0.0;
    MapPageLayout layout;
    layout.frame = at(kFrameLeft, kFrameTop, kFrameRight, kFrameBottom);
    layout.map = at(kFrameLeft, kFrameTop, kFrameRight, kMapBottom);
    layout.legend = at(kFrameLeft, kLegendTop, kFrameRight, kLegendTop + legendHeight);
    return layout;
}

void PaintMapPage(QPainter& painter, const QSizeF& area, const MapPage& page, bool smooth)
{
    const MapPageLayout layout = LayOutMapPage(area, page);
    // Kept lossless: the fringes of a photograph's compression would blur the thin lines and
    // the small type.
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.fillRect(layout.frame, Qt::white);
    painter.drawImage(layout.map, page.map.image());
    painter.drawImage(layout.legend, page.legend.image());
}

bool PrintMapPage(QPaintDevice& device, const MapPage& page, bool smooth)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    PaintMapPage(painter, QSizeF(device.width(), device.height()), page, smooth);
    return painter.end();
}

bool WriteMapPdf(const MapPage& page, const std::string& path)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(kPdfResolution);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        pdf.setTitle("Star map");
        pdf.setCreator("Kestrune");
        if (!PrintMapPage(pdf, page))
            bytes.clear();
    }
    return ReplaceFile(path, bytes);
}

QImage MapPageImage(const MapPage& page)
{
    // The page's frame at the map's own resolution: the map, and the legend below it with the
    // printed chart's gap.
    const double k = page.map.Width() / (kFrameRight - kFrameLeft);
    const int legendTop = int(std::lround((kLegendTop - kFrameTop) * k));
    QImage image(page.map.Width(), std::max(page.map.Height(), legendTop + page.legend.Height()),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(0, 0, page.map.image());
    painter.drawImage(0, legendTop, page.legend.image());
    return image;
}

bool WriteMapPng(const MapPage& page, const std::string& path)
{
    // The same writer as the sky charts'.
    const std::string png = EncodePng(MapPageImage(page).convertToFormat(QImage::Format_RGB32));
    return ReplaceFile(path, QByteArray::fromStdString(png));
}

} // namespace kestrune
