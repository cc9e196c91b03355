#pragma once
// The printed page of the star map: the title block, the map and its legend drawn again at
// print resolution and laid out on a page. The printer and the PDF get them as vectors and
// texts drawn straight onto their painter; the PNG picture gets the same drawing in pixels.

#include <QImage>
#include <QSizeF>
#include <QRectF>

#include <functional>
#include <string>
#include <vector>

#include "starmap/map_targets.h"
#include "starmap/star_map.h"

class QPainter;
class QPaintDevice;
class QPagedPaintDevice;

namespace kestrune {

// The print resolution of the map image.
constexpr int kPrintMapWidth = 2000;
constexpr int kPrintMapHeight = 2400;

struct MapPage {
    Bitmap title;   // 2000 x 256, empty without the title block
    Bitmap map;     // 2000 x 2400
    Bitmap legend;  // 2000 x 285
};

// The map's state at print size: the centre, field, symbols and switches of the screen map
// with the geometry of the print image.
MapState PrintMapState(const MapState& screen);

// The title block, map and legend drawn at 2000 x 2400 with the centre, field, symbols and grid
// of the map's state; the screen map is left as it is, so the next "Redraw" draws the screen
// map as before.
MapPage RenderMapPage(AppState& s, StarMap& map);

// Where the title block, the map and the legend go on a page area of the given size (device
// pixels): the block of them, in the proportions of the printed chart, centred and as large as
// the area allows inside a margin of 75 / 3175 of the block's height.
struct MapPageLayout {
    QRectF frame;   // white, round all
    QRectF title;   // empty without the title block
    QRectF map;
    QRectF legend;
};
MapPageLayout LayOutMapPage(const QSizeF& area, bool titleBlock);
MapPageLayout LayOutMapPage(const QSizeF& area, const MapPage& page);

// Draws the page of the map's state onto a painter whose device area it fills: lines, discs and
// texts in vector form.
void PaintMapPage(QPainter& painter, const QSizeF& area, AppState& s, const StarMap& map);

// The page on a printer or any other paged device, vectors as above; false when the device
// could not be begun (the platform reports why).
bool PrintMapPage(QPaintDevice& device, AppState& s, const StarMap& map);

// The page as a PDF file of one A4 page, in vector form with selectable texts. A file that
// cannot be written gives "Could not write file " + path.
bool WriteMapPdf(AppState& s, const StarMap& map, const std::string& path);

// The page as a picture: the title block, the map and its legend at print resolution.
QImage MapPageImage(const MapPage& page);
bool WriteMapPng(const MapPage& page, const std::string& path);

// Charts for a list of objects: a first page holding the list as a table (name, type,
// magnitude, place of date, rise, transit and set at the observer's place, highest altitude;
// more pages when the rows do not fit), then one chart per object centred on it with the field,
// symbols and switches of the map's state. `progress` is told the pages done and the pages in
// all, and stops the work by returning false (nothing is written then).
using ChartProgress = std::function<bool(int done, int total)>;
bool PrintChartList(QPagedPaintDevice& device, AppState& s, const StarMap& map,
                    const std::vector<ChartTarget>& targets, const ChartProgress& progress = {});
bool WriteChartListPdf(AppState& s, const StarMap& map, const std::vector<ChartTarget>& targets,
                       const std::string& path, const ChartProgress& progress = {});
// The pages the list's table takes.
int ChartTablePages(std::size_t rows);

} // namespace kestrune
