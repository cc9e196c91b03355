#pragma once
// The printed page of the star map: the map and its legend drawn again at print resolution and
// laid out on a page, for the printer, the PDF file and the PNG picture alike.

#include <QImage>
#include <QSizeF>
#include <QRectF>

#include <string>

#include "starmap/star_map.h"

class QPainter;
class QPaintDevice;

namespace kestrune {

// The print resolution of the map image.
constexpr int kPrintMapWidth = 2000;
constexpr int kPrintMapHeight = 2400;

struct MapPage {
    Bitmap map;     // 2000 x 2400
    Bitmap legend;  // 2000 x 285
};

// The map and its legend drawn at 2000 x 2400 with the centre, field, symbols and grid of the
// map's state; the screen map's geometry is restored afterwards, so the next "Redraw" draws
// the screen map as before.
MapPage RenderMapPage(AppState& s, StarMap& map);

// Where the map and the legend go on a page area of the given size (device pixels): the block of
// the map over its legend, in the proportions of the printed chart, centred and as large as the
// area allows inside a margin of 75 / 3175 of the block's height.
struct MapPageLayout {
    QRectF frame;   // white, round both
    QRectF map;
    QRectF legend;
};
MapPageLayout LayOutMapPage(const QSizeF& area, const MapPage& page);

// Paints the page on a device already begun by the painter, whose area it fills. Smooth
// scaling is for pictures shown smaller than the page's pixels (the print preview).
void PaintMapPage(QPainter& painter, const QSizeF& area, const MapPage& page, bool smooth = false);

// Paints the page on a printer or any other paged device; false when the device could not be
// begun (the platform reports why).
bool PrintMapPage(QPaintDevice& device, const MapPage& page, bool smooth = false);

// The page as a PDF file of one A4 page, and as a picture of the map over its legend at print
// resolution. A file that cannot be written gives "Could not write file " + path.
bool WriteMapPdf(const MapPage& page, const std::string& path);
QImage MapPageImage(const MapPage& page);
bool WriteMapPng(const MapPage& page, const std::string& path);

} // namespace kestrune
