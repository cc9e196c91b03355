// kestrune-render: draws the sky view of a data folder without a screen and writes it as PNG.
// It runs the program's own start-up on the folder (with the given moment in place of the
// computer's clock) and one full RedrawSky, so the picture is the one the planetarium shows.
// With --map it draws the printable star map instead, as the map window prints it. With --pages
// it also fills the object window's pages for a fixed set of objects, as picks would, and writes
// their texts, picture look-ups and a text search into a file.

#include <QGuiApplication>
#include <QByteArray>
#include <QHash>
#include <QImage>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "state/app_state.h"
#include "state/sky_model.h"
#include "session/startup.h"
#include "astro/frames.h"
#include "astro/projection.h"
#include "astro/sky_time.h"
#include "objectinfo/deepsky_info.h"
#include "objectinfo/object_images.h"
#include "objectinfo/object_info.h"
#include "objectinfo/search.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/png_writer.h"
#include "settings/locations.h"
#include "skyview/render.h"
#include "starmap/map_page.h"
#include "starmap/star_map.h"
#include "objectinfo/list_exchange.h"
#include "objectinfo/object_list_file.h"
#include "planner/night_chart.h"
#include "planner/night_plan.h"

using namespace kestrune;

namespace {

// Goes to standard output for --help and to standard error behind the message of Fail. The ranges
// and defaults told here are enforced in Parse or set in Options, so a change there needs a change
// of this text too.
const char* kUsage =
    "usage: kestrune-render --data DIR --date YYYY-MM-DD --time HH:MM[:SS] --out FILE.png\n"
    "                       [--settings FILE] [--location N] [--size WIDTHxHEIGHT]\n"
    "                       [--projection 0-3] [--r0 PIXELS] [--azimuth DEG] [--elevation DEG]\n"
    "\n"
    "Loads the data folder DIR as the planetarium does at start-up, reading the settings file\n"
    "FILE (default DIR/Kestrune.ini), shows the sky for the local date and time at location N of\n"
    "DIR/Cities.dat (default: the settings file's location), and writes one full redraw of the\n"
    "sky view, WIDTHxHEIGHT pixels (default 1280x800), to FILE.png. The view options override the\n"
    "settings file: projection 0 Stereographic, 1 Lambert, 2 Plane, 3 Mercator; azimuth from the\n"
    "south point through west; elevation of the view centre.\n"
    "\n"
    "       [--pages FILE.txt]\n"
    "Also fills the object window's pages for a fixed set of objects (a star, the Sun and Moon,\n"
    "objects of every deep-sky catalogue with their pictures) and a text search, and writes what\n"
    "the window would show into FILE.txt.\n"
    "\n"
    "       kestrune-render --local-times --data DIR < INSTANTS\n"
    "       kestrune-render --map --data DIR --date ... --time ... --out FILE.pdf|FILE.png\n"
    "                       [--ra HH:MM[:SS]] [--dec [-]DD:MM[:SS]] | [--object TEXT]\n"
    "                       [--field DEG] [--symbol 1-20] [the options above]\n"
    "       kestrune-render --map --list FILE --data DIR --date ... --time ... --out FILE.pdf\n"
    "\n"
    "Draws the printable star map as the map window opened on that sky view prints it, and\n"
    "writes the printed page as a one-page A4 PDF (vectors and texts) or the page as a PNG\n"
    "(2000 pixels wide). --ra and --dec give the map's centre (hours and degrees, or decimal),\n"
    "--object centres it on an object the search finds (\"M 42\", \"NGC 2024\", \"Betelgeuse\",\n"
    "\"Jupiter\"), --field its field of view (1 to 180 degrees) with the grid increments the\n"
    "window chooses for it, --symbol the star symbol size; each is typed into the window's\n"
    "controls and drawn as its \"Redraw\" does. --list writes one PDF: a table of the objects\n"
    "named in FILE (one a line), then a chart of each; a line naming no object is reported.\n"
    "\n"
    "       kestrune-render --tonight --list FILE --data DIR --date YYYY-MM-DD --out PLAN.csv|PLAN.pdf\n"
    "                       [--time HH:MM[:SS]] [--location N] [--settings FILE]\n"
    "\n"
    "Plans the night from sunset of the date to sunrise at the location for the objects of FILE:\n"
    "a list exported as CSV, a text file of one name per line, or the program's ObjectLists.txt\n"
    "(its list in use). PLAN.csv gets one row per object (name, rise, transit, set, highest\n"
    "altitude, best time, hours dark and above 30 degrees; local times HH:MM), PLAN.pdf the table\n"
    "and the altitude chart on one page. --time (default 12:00) marks the moment on the chart.\n";

// What Parse read from the command line. Where some value cannot be valid, it stands for an option
// not given: -1 for location, projection and r0, 0 for field and symbol, an empty string for names
// and paths. Azimuth, elevation, ra and dec have a flag instead, since 0 is a proper value for
// them.
struct Options {
    std::string data, settings, out;
    TIME when;
    bool haveDate = false, haveTime = false;
    int location = -1;
    int width = 1280, height = 800;
    int projection = -1;
    float r0 = -1.0f;
    bool haveAzimuth = false, haveElevation = false;
    float azimuth = 0.0f, elevation = 0.0f;
    bool map = false;
    bool tonight = false;
    bool haveRA = false, haveDec = false;
    float ra = 0.0f, dec = 0.0f;  // radians
    int field = 0, symbol = 0;
    std::string pages;
    std::string object, list;
};

// Ends the program with status 2, where a failed start-up or a failed write gives 1. Being
// noreturn, it needs no else behind it: code after a Fail may rely on the condition just tested.
[[noreturn]] void Fail(const std::string& text)
{
    std::fprintf(stderr, "kestrune-render: %s\n\n%s", text.c_str(), kUsage);
    std::exit(2);
}

// Ignores the case of text but lowers just that side, so end has to be given in lower case:
// "Map.PDF" ends with ".pdf", while "map.pdf" would not end with ".PDF".
bool EndsWith(const std::string& text, const std::string& end)
{
    // For a text shorter than end the unsigned subtraction below would wrap round and substr would
    // throw.
    if (text.size() < end.size())
        return false;
    std::string tail = text.substr(text.size() - end.size());
    // tolower is defined for unsigned char values and EOF, so a byte of a UTF-8 name must not
    // reach it as a negative char.
    for (char& ch : tail)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return tail == end;
}

// The map window opened on the sky view just drawn: its activation, then the centre, field and
// symbol size typed into its controls and "Redraw"; the page is what its "Print" sends.
int RenderStarMap(AppState& s, const Options& o)
{
    StarMap map;
    MapControls controls;
    // This has to come first: the options below replace single controls, and those not given, such
    // as the declination with --ra alone, stay as they are after this call.
    if (!ActivateMap(s, map, controls))
        return 1;
    std::optional<ChartTarget> target;
    if (!o.object.empty()) {
        target = ResolveObjectName(s, o.object);
        if (!target) {
            std::fprintf(stderr, "kestrune-render: no object named \"%s\"\n", o.object.c_str());
            return 1;
        }
        // The target takes the same way as a typed centre. The --ra and --dec texts below cannot
        // overwrite it, since Parse refuses them beside --object.
        controls.raText = MapRightAscensionText(target->ra);
        controls.decText = MapDeclinationText(target->dec);
    }
    // With none of these options the map stays as activated and is not drawn a second time.
    // Otherwise all the controls are set first and one RedrawMap takes them up together.
    if (target || o.haveRA || o.haveDec || o.field > 0 || o.symbol > 0) {
        if (o.haveRA)
            controls.raText = MapRightAscensionText(o.ra);
        if (o.haveDec)
            controls.decText = MapDeclinationText(o.dec);
        if (o.field > 0) {
            // The grid as the window would choose it had it opened at this field.
            controls.fieldOfView = o.field;
            MapGridIncrementsForField(o.field, controls.raIncrement, controls.decIncrement);
        }
        if (o.symbol > 0)
            controls.symbolSize = o.symbol;
        RedrawMap(s, map, controls);
    }
    // This has to follow RedrawMap, which is given the rounded texts and would undo the exact
    // centre. A tenth of a second of right ascension is up to 1.5 seconds of arc on the sky.
    // RenderMap is not given the controls, so it draws from the state set here.
    if (target) {
        // On the object's own place, not the tenth of a second the centre's text holds.
        SetMapCentre(map.state, target->ra, target->dec);
        map.state.target = target->label;
        RenderMap(s, map);
    }
    if (!o.list.empty()) {
        // The map is handed on to the list's writer with the field, grid and symbol size set
        // above. A list that yields no target ends with status 1 and writes no PDF.
        const std::vector<ChartTarget> targets = ReadChartList(s, o.list);
        if (targets.empty()) {
            std::fprintf(stderr, "kestrune-render: no object to chart in %s\n", o.list.c_str());
            return 1;
        }
        return WriteChartListPdf(s, map, targets, o.out) ? 0 : 1;
    }
    // Parse let just .pdf and .png through for the map, so what is not a PDF here is a PNG. The
    // writers' true for success becomes exit status 0.
    if (EndsWith(o.out, ".pdf"))
        return WriteMapPdf(s, map, o.out) ? 0 : 1;
    return WriteMapPng(RenderMapPage(s, map), o.out) ? 0 : 1;
}

// The night of the date for the objects of the list file: its table as CSV, or the table and the
// chart as a PDF page.
int RenderTonight(AppState& s, const Options& o)
{
    std::string bytes, why;
    if (!ReadImportFile(o.list, bytes, why)) {
        std::fprintf(stderr, "kestrune-render: %s\n", why.c_str());
        return 1;
    }
    std::vector<SelectionEntry> entries;
    // The opening words decide before the file's extension does: a file that starts with them is
    // read as the program's own lists even when it is called plan.csv. rfind from position 0 tests
    // the start alone and does not search the rest.
    if (bytes.rfind("Kestrune object lists", 0) == 0) {
        std::vector<NamedObjectList> lists;
        int active = 0;
        if (!ParseObjectListFile(bytes, lists, active, why)) {
            std::fprintf(stderr, "kestrune-render: File %s is damaged: %s\n", o.list.c_str(), why.c_str());
            return 1;
        }
        // active is an index into lists, so it can be used only when there is a list. A file
        // without any leaves entries empty and the run goes on.
        if (!lists.empty())
            entries = lists[std::size_t(active)].entries;
    } else {
        // Problems in an imported list are not fatal, unlike a damaged list file above: they go to
        // standard error and the plan is made from the entries that were read.
        const ListImport in = ImportList(s, bytes, EndsWith(o.list, ".csv"), kObjectListCapacity);
        for (const std::string& p : in.problems)
            std::fprintf(stderr, "kestrune-render: %s: %s\n", o.list.c_str(), p.c_str());
        entries = in.entries;
    }
    // The place's name for the heading, as the location dialog lists it.
    if (s.Locations.MasterNames.empty())
        BuildLocationLists(s);
    // Computed once and handed to the table, the summary and the chart, so that all three speak of
    // the same night.
    const NightSky night = ComputeNightSky(s);
    const std::vector<TonightRow> rows = ComputeTonight(s, night, entries);
    // The CSV needs nothing but the rows, so this branch returns before a chart is built.
    if (EndsWith(o.out, ".csv")) {
        if (!AtomicReplace(o.out, TonightCsv(s, rows))) {
            std::fprintf(stderr, "kestrune-render: Could not write file %s\n", o.out.c_str());
            return 1;
        }
        return 0;
    }
    // The chart shows the objects in the table's order, at most ten.
    std::vector<SelectionEntry> shown;
    // r.entry is the row's index in entries, so entries must keep its order after ComputeTonight.
    // With rows for entries 2, 0 and 1 the chart gets them in that order. From the eleventh row
    // on, an object is in the table but not on the chart.
    for (const TonightRow& r : rows)
        if (shown.size() < 10)
            shown.push_back(entries[std::size_t(r.entry)]);
    const NightChart chart = BuildNightChart(s, night, shown);
    if (!WriteTonightPdf(o.out, TonightHeading(s), NightSummary(s, night), TonightCells(s, rows), chart)) {
        std::fprintf(stderr, "kestrune-render: Could not write file %s\n", o.out.c_str());
        return 1;
    }
    return 0;
}

// What the object window shows for each object of a fixed set, as a pick opens it: the page's
// texts, its timed fields and its picture, then a text search over every catalogue.
void WritePages(AppState& s, const std::string& path)
{
    // Binary mode keeps the line ends a bare newline on any platform, so that two outputs can be
    // compared byte for byte.
    std::ofstream out(path, std::ios::binary);
    // Works on the object now in s.CurrentObject, so the caller sets that record first. Empty
    // texts are left out without a mark, so a line's position does not tell which field it holds.
    auto timed = [&] {
        const TimedFieldTexts t = ComputeTimedFields(s, s.Settings.CurrentTime);
        for (const std::string* f : {&t.RA, &t.Dec, &t.GalRA, &t.GalDec, &t.VMag, &t.Elevation, &t.Azimuth,
                                     &t.RiseTime, &t.SetTime, &t.Distance, &t.Illumination})
            if (!f->empty()) out << "  " << *f << "\n";
    };
    auto picture = [&] {
        ImageState image;
        const ImageLookUp found = LookUpObjectImage(s.Settings.ProgPath, s.CurrentObject, image);
        if (found == ImageLookUp::ListMissing) {
            out << "  picture list missing\n";
            return;
        }
        // As the thumbnail: the object's picture, else NoImage.bmp.
        QImage loaded;
        std::string shown = image.path;
        // The load is tried just when the look-up found an entry, and a file that was found but
        // does not load falls back like one not found. Afterwards shown names the file whose
        // pixels are in loaded, whichever it was.
        if (found != ImageLookUp::Found || !LoadPicture(shown, loaded)) {
            shown = NoImagePath(s.Settings.ProgPath);
            if (!LoadPicture(shown, loaded)) {
                out << "  no picture\n";
                return;
            }
        }
        // One pixel format keeps the hash from depending on how the file stores its colours. RGB32
        // takes 4 bytes a pixel and its rows need no padding, so a 300x200 picture is hashed over
        // 240000 bytes.
        const QImage pixels = loaded.convertToFormat(QImage::Format_RGB32);
        // Cutting off ProgPath gives the same line wherever the data folder lies. It takes for
        // granted that the path starts with ProgPath, as substr counts characters and compares
        // nothing. qHash values may change between Qt versions, so outputs to be compared should
        // come from the same one.
        out << "  picture " << shown.substr(s.Settings.ProgPath.size()) << " " << pixels.width() << "x"
            << pixels.height() << " " << qHash(QByteArray(reinterpret_cast<const char*>(pixels.constBits()), pixels.sizeInBytes()))
            << "\n";
    };

    for (int sao : {113271, 308, 999999}) {   // Betelgeuse, Polaris, a number past the file
        // A fresh record for each object keeps fields of the one before, such as the extension,
        // out of this page.
        s.CurrentObject = CurrentObjectRecord();
        s.CurrentObject.category = StarCategory;
        s.CurrentObject.numberOf(StarCategory) = sao;
        const StarPageTexts t = ReadStarPage(s, sao);
        out << "SAO " << sao << (t.read ? "" : " (not read)") << "\n";
        for (const std::string* f : {&t.stNum, &t.Pre, &t.Greek, &t.Suf, &t.stRApm, &t.stDECpm, &t.stType})
            if (!f->empty()) out << "  " << *f << "\n";
        // A star that was not read still has its heading, with the mark, but gets no timed fields.
        if (t.read) timed();
    }
    for (int body : {int(Sun), int(Moon), int(Jupiter)}) {
        s.CurrentObject = CurrentObjectRecord();
        s.CurrentObject.category = PlanetCategory;
        s.CurrentObject.numberOf(PlanetCategory) = body;
        out << "body " << body << " " << BodyName(s, body) << "\n";
        timed();
    }
    // The extension is 0 for all but Barnard 92. It goes into the record beside the number, but
    // the heading line does not print it.
    const struct { int category, number, extension; } objects[] = {
        {RngcCategory, 224, 0},   {RngcCategory, 1976, 0}, {RngcCategory, 7840, 0}, {IcCategory, 434, 0},
        {IcCategory, 2602, 0},    {MessierCategory, 31, 0}, {MessierCategory, 42, 0}, {MessierCategory, 110, 0},
        {LyndCategory, 1630, 0},  {BarnardCategory, 33, 0}, {BarnardCategory, 92, 1}, {ArpCategory, 85, 0},
        {ArpCategory, 273, 0},    {Rc3Category, 1, 0},      {Rc3Category, 5000, 0},
    };
    for (const auto& o : objects) {
        s.CurrentObject = CurrentObjectRecord();
        s.CurrentObject.category = o.category;
        s.CurrentObject.numberOf(o.category) = o.number;
        s.CurrentObject.extension = o.extension;
        out << "catalogue " << o.category << " number " << o.number << "\n";
        DeepSkyPageFill fill;
        // A throw comes before fill is assigned, so fill stays as constructed. The message is
        // shown, and the picture and the remaining objects are still written.
        try {
            fill = ShowDeepSkyRecord(s, o.category);
        } catch (const ConversionError& e) {
            ShowMessage(e.what());
        }
        for (const auto* f : {&fill.dsNum, &fill.dsName, &fill.dsType})
            if (*f) out << "  " << **f << "\n";
        if (fill.descFilled)
            for (const DescLine& l : fill.desc.Lines()) out << "  | " << l.label << (l.label.empty() ? "" : " ") << l.text << "\n";
        if (fill.refreshTimed) timed();
        picture();
    }
    for (int entry = 0; entry < kSearchCatalogueCount; ++entry) {
        SearchSlots rows;
        out << "search " << kSearchCatalogues[std::size_t(entry)].text << " for Orion\n";
        // The heading is already out, so a search that returns false appears as a heading without
        // rows, and the loop goes on to the next catalogue.
        if (!TextSearch(s, entry, "Orion", 5, rows)) continue;
        for (const SearchSlot& r : rows)
            if (!r.text.empty()) out << "  " << r.score << " " << r.text << "\n";
    }
}

// Takes a decimal number with nothing behind it. strtol clamps a number too large for it to the
// limits of long; the range test refuses that, and what passes fits an int. On failure out is left
// as it was.
bool ToInt(const std::string& text, int& out)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The empty text needs its own test: strtol leaves end at the terminating zero, just as after
    // a proper number.
    if (text.empty() || *end != '\0' || v < -1000000000L || v > 1000000000L)
        return false;
    out = int(v);
    return true;
}

// sscanf that must use the whole text: "21:00x" or "800x600px" is no time or size.
template <class... T>
int ScanAll(const std::string& text, const char* format, T*... fields)
{
    // used stays -1 when the scan stops before %n, and %n is not counted in n. With "%d:%d", the
    // text "21:30" gives used 5 and n 2; "21:30:15" gives used 5 against a length of 8, so the
    // result is 0. Fields scanned up to there are written even then.
    int used = -1;
    const std::string withEnd = std::string(format) + "%n";
    const int n = std::sscanf(text.c_str(), withEnd.c_str(), fields..., &used);
    return used == int(text.size()) ? n : 0;
}

bool ToFloat(const std::string& text, float& out)
{
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The finite test is needed because strtod also reads "inf" and "nan" and turns an overflow
    // such as "1e999" into infinity.
    if (text.empty() || *end != '\0' || !std::isfinite(v))
        return false;
    out = float(v);
    return true;
}

// "H:M[:S]" (or with h, m and s, or with blanks) or a decimal number, as units, minutes and
// seconds; false when it is neither. The sign of the first field applies to the whole.
bool ToSexagesimal(std::string text, double& out)
{
    // All separators become colons and empty fields are dropped below, so "5h35m17s" and "5h 35m
    // 17s" both give the fields 5, 35 and 17.
    for (char& ch : text)
        if (ch == 'h' || ch == 'd' || ch == 'm' || ch == 's' || ch == ' ')
            ch = ':';
    std::vector<std::string> fields;
    std::size_t pos = 0;
    // After a trailing separator pos equals the length and the last round adds nothing. min turns
    // npos into the end of the text, where the last field is cut.
    while (pos <= text.size()) {
        const std::size_t next = std::min(text.find(':', pos), text.size());
        if (next > pos)
            fields.push_back(text.substr(pos, next - pos));
        pos = next + 1;
    }
    if (fields.empty() || fields.size() > 3)
        return false;
    double parts[3] = {0, 0, 0};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        float v = 0.0f;
        if (!ToFloat(fields[i], v))
            return false;
        parts[i] = v;
    }
    // Minutes and seconds must lie from 0 to below 60: "5:60" and "5:-30" are refused, not carried
    // over into the first field.
    if (parts[1] < 0 || parts[1] >= 60 || parts[2] < 0 || parts[2] >= 60)
        return false;
    const double size = std::fabs(parts[0]) + parts[1] / 60.0 + parts[2] / 3600.0;
    // The sign is read from the text because a first field of -0 is not less than zero as a
    // number: "-0:30" gives 0 + 30/60 = 0.5 and then -0.5.
    out = fields[0][0] == '-' ? -size : size;
    return true;
}

// Reads the options from left to right, a repeated one replacing the value before it, and then
// checks their combinations. The renderers rely on what it returns: a date and time are set, the
// data folder ends in a slash, and with --map or --tonight the output has an extension they can
// write.
Options Parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        if (key == "--help" || key == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        // --map and --tonight take no value, so they are dealt with before the next argument is
        // claimed as one.
        if (key == "--map") {
            o.map = true;
            continue;
        }
        if (key == "--tonight") {
            o.tonight = true;
            continue;
        }
        if (i + 1 >= argc)
            Fail("missing value after " + key);
        // The next argument is taken whatever it looks like, which lets negative values such as
        // --dec -5:23 through.
        const std::string val = argv[++i];
        if (key == "--data") {
            o.data = val;
        } else if (key == "--pages") {
            o.pages = val;
        } else if (key == "--settings") {
            o.settings = val;
        } else if (key == "--out") {
            o.out = val;
        } else if (key == "--date") {
            // The order of the tests matters: || stops at the first failure, so MonthLength is
            // asked about months 1 to 12 alone.
            if (ScanAll(val, "%d-%d-%d", &o.when.year, &o.when.month, &o.when.day) != 3 ||
                o.when.month < 1 || o.when.month > 12 || o.when.day < 1 ||
                o.when.day > MonthLength(o.when.month, IsLeapYear(o.when.year)))
                Fail("not a date: " + val);
            o.haveDate = true;
        } else if (key == "--time") {
            int h = 0, m = 0, sec = 0;
            // The short format uses up the whole of "21:30" and the long one the whole of
            // "21:30:15"; the one that does not fit returns 0, so max picks the other. Both write
            // the same h and m, and sec stays 0 in the short form.
            const int n = std::max(ScanAll(val, "%d:%d", &h, &m), ScanAll(val, "%d:%d:%d", &h, &m, &sec));
            if (n < 2 || h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59)
                Fail("not a time: " + val);
            o.when.hour = h;
            o.when.minute = m;
            o.when.second = sec;
            o.when.hundredths = 0.0f;
            o.haveTime = true;
        } else if (key == "--location") {
            // Negative numbers are refused because -1 in o.location means that the option was not
            // given.
            if (!ToInt(val, o.location) || o.location < 0)
                Fail("not a location index: " + val);
        } else if (key == "--size") {
            if (ScanAll(val, "%dx%d", &o.width, &o.height) != 2 || o.width < 16 ||
                o.height < 16 || o.width > 16384 || o.height > 16384)
                Fail("not a size: " + val);
        } else if (key == "--projection") {
            if (!ToInt(val, o.projection) || o.projection < 0 || o.projection > 3)
                Fail("not a projection: " + val);
        } else if (key == "--r0") {
            if (!ToFloat(val, o.r0) || o.r0 < 1.0f)
                Fail("not a scale: " + val);
        } else if (key == "--azimuth") {
            if (!ToFloat(val, o.azimuth))
                Fail("not an azimuth: " + val);
            o.haveAzimuth = true;
        } else if (key == "--elevation") {
            if (!ToFloat(val, o.elevation) || o.elevation < -90.0f || o.elevation > 90.0f)
                Fail("not an elevation: " + val);
            o.haveElevation = true;
        } else if (key == "--ra") {
            double h = 0.0;
            if (!ToSexagesimal(val, h) || h < 0.0 || h >= 24.0)
                Fail("not a right ascension: " + val);
            // Hours to radians: "5:35:17" is 5.58806 hours, and times pi / 12 that is 1.46295.
            o.ra = float(h * kPi / 12.0);
            o.haveRA = true;
        } else if (key == "--dec") {
            double d = 0.0;
            if (!ToSexagesimal(val, d) || d < -90.0 || d > 90.0)
                Fail("not a declination: " + val);
            o.dec = float(d * kPi / 180.0);
            o.haveDec = true;
        } else if (key == "--field") {
            if (!ToInt(val, o.field) || o.field < kMapFieldMin || o.field > kMapFieldMax)
                Fail("not a field of view (1 to 180 degrees): " + val);
        } else if (key == "--object") {
            o.object = val;
            if (o.object.find_first_not_of(" \t") == std::string::npos)
                Fail("--object needs the name of an object");
        } else if (key == "--list") {
            o.list = val;
        } else if (key == "--symbol") {
            if (!ToInt(val, o.symbol) || o.symbol < 1 || o.symbol > 20)
                Fail("not a symbol size (1 to 20): " + val);
        } else {
            Fail("unknown option " + key);
        }
    }
    if (o.tonight) {
        if (o.list.empty())
            Fail("--tonight needs --list FILE");
        if (!EndsWith(o.out, ".csv") && !EndsWith(o.out, ".pdf"))
            Fail("the plan is written as FILE.csv or FILE.pdf: " + o.out);
        if (o.map)
            Fail("--tonight and --map are two different outputs");
        // This has to come before the test for the required options, which would refuse a plan
        // without --time.
        if (!o.haveTime) {
            o.when.hour = 12;
            o.haveTime = true;
        }
    }
    if (o.data.empty() || o.out.empty() || !o.haveDate || !o.haveTime)
        Fail("--data, --date, --time and --out are required");
    // --list serves two modes, so it is an error here just when neither was asked for.
    if (!o.map && (o.haveRA || o.haveDec || o.field > 0 || o.symbol > 0 || !o.object.empty() ||
                   (!o.list.empty() && !o.tonight)))
        Fail("--ra, --dec, --object, --list, --field and --symbol are options of --map");
    if (!o.object.empty() && (o.haveRA || o.haveDec || !o.list.empty()))
        Fail("--object gives the centre: leave out --ra, --dec and --list");
    if (!o.list.empty() && (o.haveRA || o.haveDec))
        Fail("--list centres each chart on its object: leave out --ra and --dec");
    if (o.map && !o.list.empty() && !EndsWith(o.out, ".pdf"))
        Fail("the charts of a list are written as one FILE.pdf: " + o.out);
    if (o.map && !EndsWith(o.out, ".pdf") && !EndsWith(o.out, ".png"))
        Fail("the map is written as FILE.pdf or FILE.png: " + o.out);
    // back() needs a text that is not empty, which the test for the required options has ensured.
    // The slash lets main append a file name directly: "/srv/sky" becomes "/srv/sky/".
    if (o.data.back() != '/')
        o.data += '/';
    return o;
}

// The window's share of start-up, headless: the sky image gets the asked size, the clock reads
// the asked moment, the settings come from the asked file and the observer from the asked place.
class RenderWindow : public HeadlessSkyWindow {
public:
    // Keeps a reference to the options, not a copy, so they must outlive the window; main declares
    // them before it.
    explicit RenderWindow(const Options& o) : HeadlessSkyWindow(o.width, o.height), o_(o) {}
    TIME ReadClock(const AppState&) override { return o_.when; }
    std::string SettingsPath(const AppState& s) override
    {
        return o_.settings.empty() ? StartupWindow::SettingsPath(s) : o_.settings;
    }
    void SettingsRead(AppState& s) override
    {
        if (o_.location < 0)
            return;
        // Tested before ApplyLocation, so that an index without a record ends the run with a
        // message and not with a picture for a wrong place.
        if (!ReadLocationRecord(s, o_.location))
            Fail("no location " + std::to_string(o_.location) + " in " + LocationFilePath(s));
        ApplyLocation(s, o_.location);
    }

private:
    const Options& o_;
};

} // namespace

// --local-times: for lines "INDEX YYYY-MM-DDTHH:MM:SS" (a location of Cities.dat and an instant
// of Universal Time) on standard input, the local time the program shows for that instant at that
// place, as "INDEX UT LOCAL": the place made the observer as the location dialog makes it, and the
// instant shown as the clock shows it. The comparison with Python's zoneinfo
// (tools/compare_local_times.py) reads these lines.
int LocalTimes(const std::string& data)
{
    // No start-up runs in this mode: the data folder is all that is set before the first place is
    // applied.
    AppState& s = TheAppState();
    s.Settings.ProgPath = data.back() == '/' ? data : data + "/";
    int applied = -1;
    std::string line;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, stdin)) {
        line = buffer;
        int index = 0;
        TIME ut;
        // A line without all seven numbers is passed over silently, so there can be fewer lines of
        // output than of input. The index and Universal Time printed again with each result tell
        // which line it answers.
        if (std::sscanf(line.c_str(), "%d %d-%d-%dT%d:%d:%d", &index, &ut.year, &ut.month, &ut.day, &ut.hour,
                        &ut.minute, &ut.second) != 7)
            continue;
        // A place is applied again only when the index changes, so input grouped by place saves
        // work.
        if (index != applied) {
            ApplyLocation(s, index);
            applied = index;
        }
        // The local time is read from s.Settings.CurrentTime after this call, through t. For
        // location 7 two hours ahead of Universal Time, a line would be "7 2024-07-01T12:00:00
        // 2024-07-01T14:00:00".
        ShowUniversalMoment(s, ut);
        const TIME& t = s.Settings.CurrentTime;
        std::printf("%d %04d-%02d-%02dT%02d:%02d:%02d %04d-%02d-%02dT%02d:%02d:%02d\n", index, ut.year, ut.month,
                    ut.day, ut.hour, ut.minute, ut.second, t.year, t.month, t.day, t.hour, t.minute, t.second);
    }
    return 0;
}

// Start-up fills the shared state and draws the sky, and the view options are laid over that. Then
// one output is made: the map, the night's plan or the sky as PNG. --pages comes on top of
// whichever it is.
int main(int argc, char** argv)
{
    // Must stand before QGuiApplication, which chooses its platform when it is constructed. A
    // platform set in the environment wins; otherwise "offscreen" lets the tool run without a
    // display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    // Tested before Parse, which does not know --local-times and would refuse it. The form is
    // fixed: these arguments in this order and no others.
    if (argc == 4 && std::string(argv[1]) == "--local-times" && std::string(argv[2]) == "--data")
        return LocalTimes(argv[3]);
    const Options o = Parse(argc, argv);
    // Checked here so that a mistyped name is reported before start-up begins.
    if (!o.settings.empty() && !FileExists(o.settings))
        Fail("no settings file " + o.settings);

    AppState& s = TheAppState();
    RenderWindow window(o);
    // Start-up takes the data root from the executable's folder: the tool stands in the data folder.
    if (!RunStartup(s, o.data + "kestrune", window))
        return 1;

    // View options override the settings file; then draw again.
    bool redraw = false;
    // The overrides share one flag, so the sky is drawn again once for all of them, and not at all
    // when no view option was given.
    if (o.projection >= 0) {
        s.Settings.Projection = o.projection;
        redraw = true;
    }
    if (o.r0 > 0.0f) {
        s.Settings.R0 = o.r0;
        redraw = true;
    }
    if (o.haveAzimuth) {
        // Parse accepts any finite azimuth, such as 450 degrees, so the 7.854 radians go through
        // NormalizeAngle. The elevation was limited to -90 to 90 degrees and needs no such step.
        s.View.Azimuth = NormalizeAngle(o.azimuth * float(kPi / 180.0));
        redraw = true;
    }
    if (o.haveElevation) {
        s.View.Elevation = o.elevation * float(kPi / 180.0);
        redraw = true;
    }
    if (redraw) {
        // Has to come between the new angles and the redraw, which would otherwise work with
        // values belonging to the old direction.
        UpdateViewTrig(s.View);
        GuardedRedrawSky(s, false);
    }

    // WritePages replaces s.CurrentObject for its own objects, so it runs after the sky has been
    // drawn.
    if (!o.pages.empty())
        WritePages(s, o.pages);
    if (o.map)
        return RenderStarMap(s, o);
    if (o.tonight)
        return RenderTonight(s, o);

    // The picture is not drawn on again: the writer packs its rows where they lie.
    if (!WritePngFile(std::move(s.SkyBitmap.image()), o.out)) {
        std::fprintf(stderr, "kestrune-render: Could not write file %s\n", o.out.c_str());
        return 1;
    }
    return 0;
}
