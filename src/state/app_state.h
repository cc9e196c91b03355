#pragma once
// The one program-wide state. Lower layers (platform, astro, catalogues) never include this: they
// take the parts they need as arguments. The settings file, the sky view, the object information,
// the star map and the windows work on AppState directly.

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "astro/elements.h"
#include "astro/frames.h"
#include "astro/projection.h"
#include "astro/sky_time.h"
#include "catalogues/constellations.h"
#include "catalogues/deepsky.h"
#include "catalogues/planet_paths.h"
#include "catalogues/stars.h"
#include "state/current_object.h"
#include "state/object_lists_data.h"
#include "platform/canvas.h"
#include "state/time_zones.h"

namespace kestrune {

constexpr int kObjectTypes = 22;
constexpr int kDeepSkyCatalogues = 7;

// The printable map's own switches and choices, kept in the settings file after the sky's
// (keys "Map" + the field name). The map opens on the selected object at FieldOfView.
struct MapSettings {
    bool ShowStars = true, ShowStarLabels = true;
    bool LabelAllStars = false;       // every named star, not only those to StarLabelMag
    float StarLabelMag = 4.0f;
    bool ShowDeepSky = true, ShowDeepSkyLabels = true;
    bool ShowPlanets = true, ShowPlanetLabels = true;
    bool TitleBlock = true, TargetCross = true;
    bool TelradRings = true, EyepieceRing = true;
    float EyepieceField = 1.0f;       // degrees across
    int FieldOfView = 20;             // degrees, 1..180

    bool operator==(const MapSettings&) const = default;
};

// Persistent display settings, named by their settings-file keys. A plain value: the star and
// deep-sky dialogs copy it whole for undo and restore.
struct AppSettings {
    std::string ProgPath = "./";  // start-up sets the executable's folder
    int MaxStarMag = 500;
    bool HorizonMask = true;
    int Projection = Stereographic;
    float R0 = 300.0f;
    // The offset from Universal Time in force at CurrentTime: TimeZone hours east, an hour more
    // when DaylightSaving. For a place with an IANA zone they follow the zone at the instant shown;
    // the dialogs show the zone's own standard offset and flag (ShownZoneFields).
    bool DaylightSaving = true;
    float TimeZone = 8.0f;
    int location = 0;
    TIME CurrentTime;
    bool lighttime = true;
    bool refract = false;
    std::array<bool, kObjectTypes> ShowObjects{};
    std::array<int, kObjectTypes> Symbol{};
    std::array<int, kObjectTypes> MaxMag{};
    std::array<bool, kDeepSkyCatalogues> UseCat{};
    std::array<bool, 9> DrawPPath{};
    std::array<bool, kObjectTypes> DrawObjLab{};
    float MajLngInc = 0.0f, MinLngInc = 0.0f, MajLatInc = 0.0f, MinLatInc = 0.0f;
    int MouseCoordType = Equatorial;
    int CenterCoordType = Equatorial;
    bool ShowStars = false, ShowDeepSky = false, ShowPlanets = false, ShowGrid = false;
    // View-menu line switches; not written to the settings file.
    bool HorizonPlane = true, EclipticPlane = true, GalacticPlane = true;
    bool ShowTools = false;
    bool ShowLegend = false;
    bool ShowPlanetPaths = true;
    std::array<int, 12> StarSizes{};
    std::array<int, 14> PlanetSymbol{};
    int RedrawInterval = 0;
    float ClockRate = 0.0f;
    bool DrawConstBound = true, DrawConstFig = true, DrawConstLab = true;
    std::array<int, 5> BodyCounts{9, 1, 0, 0, 0};
    bool Topocentric = false;
    float PlanetResolution = 4.0f;
    bool NightVision = false;   // every window red on black
    bool PrecisePositions = false;  // the Sun, Moon and planets from the precise theories
    MapSettings Map;
    // The INDI server and mount of the Telescope menu; the time-out bounds every wait on them.
    std::string TelescopeHost = "localhost";
    int TelescopePort = 7624;
    std::string TelescopeDevice;   // empty: the first telescope the server offers
    int TelescopeTimeout = 5;      // seconds
    // Names on the sky: the Sun, Moon and planets, the named stars within StarLabelMag
    // (hundredths of a magnitude), the Messier objects.
    bool LabelPlanets = true;
    bool LabelStars = true;
    int StarLabelMag = 200;
    bool LabelMessier = true;

    bool operator==(const AppSettings&) const = default;
};

// Fourteen colours, 32-bit integers with red in the low byte.
struct ColourTable {
    int Hor = 13656208;
    int Ecl = 14540253;
    int Gal = 37040;
    int Sky = 0;
    int NightSky = 0;
    int BackGnd = 8400976;
    int HighLight = 41215;
    int MainGrid = 28832;
    int SubGrid = 16512;
    int GridLab = 16777215;
    int ConstFig = 13647968;
    int ConstLab = 5283856;
    int ConstBnd = 9498624;
    int GalOutln = 0;
    int Telescope = 3355647;   // the telescope's reticle

    bool operator==(const ColourTable&) const = default;
};

// The window of right ascension and declination the grid covers, set before the layers draw.
struct GridWindowRect {
    float minRA = 0.0f, maxRA = 0.0f;    // radians, within [0, 2pi]
    float minDec = 0.0f, maxDec = 0.0f;  // radians, within [-pi/2, pi/2]
};

// Observer locations: the lists of the location dialog and the tool bar's location box.
struct LocationLists {
    std::vector<int> FavouriteList;        // master indices, ascending; box item i is favourite i
    std::vector<std::string> MasterNames;  // every location's name, master order
    int SelectedLocation = 0;              // master index selected in the location dialog
    bool HeadRead = false;                 // the first settings read has read the favourites head
};

// Where the telescope points, as the mount last reported it; the sky view draws it as a reticle.
// Written on the main thread only.
struct TelescopeAim {
    bool valid = false;    // a mount is connected and has reported its place
    float ra = 0.0f;       // place of date, radians
    float dec = 0.0f;
    std::string state;     // "idle", "slewing", "tracking", "parked", or what went wrong
};

// A label written on the sky view: its rectangle (right and bottom outside) and text.
struct SkyLabelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    std::string text;
};

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// The two flags the key thread shares with the main thread. Copying a state copies their values.
struct KeyThreadFlags {
    std::atomic<bool> RedrawPending{true};     // a key or zoom event since the thread last looked
    std::atomic<bool> KeyThreadRunning{false}; // a key thread exists and has not finished

    KeyThreadFlags() = default;
    KeyThreadFlags(const KeyThreadFlags& o)
        : RedrawPending(o.RedrawPending.load()), KeyThreadRunning(o.KeyThreadRunning.load()) {}
    KeyThreadFlags& operator=(const KeyThreadFlags& o)
    {
        RedrawPending = o.RedrawPending.load();
        KeyThreadRunning = o.KeyThreadRunning.load();
        return *this;
    }
};

// The five legend pictures, drawn once at start-up with the symbols and colours then in force.
struct LegendPictures {
    Bitmap Star;     // StarLegend, 233 x 69
    Bitmap Spect;    // SpectLegend, 228 x 20
    Bitmap DeepSky;  // DeepSkyLegend, 316 x 133
    Bitmap Planet;   // PlanetLegend, 196 x 80
    Bitmap Line;     // LineLegend, 196 x 44
};

struct AppState {
    AppSettings Settings;
    ColourTable Colours;
    ViewState View;
    ObserverSite Observer;
    LocationLists Locations;

    TIME ReferenceClock;
    ClockState Clock;           // the animation clock's previous reading (Universal Time)
    // The current place's IANA zone, when CityZones.dat names one. The date dialog can override
    // it with a fixed zone and daylight flag for the moment shown, until another moment is chosen.
    std::optional<ZoneClock> PlaceZone;
    bool DaylightOverridden = false;
    bool ZoneFileReported = false;   // a missing or damaged CityZones.dat was named once
    float LocalSiderealTime = 0.0f;
    FrameState Frames;          // obliquity, conversion caches, precession bookkeeping
    bool PlacesApparent = false;  // the catalogues were last placed with precise positions on

    // Catalogues and element tables.
    StarCatalogue Stars;
    DeepSkyCatalogues DeepSky;
    ConstellationData Constellations;
    ElementTables Elements;
    PlanetPaths Paths;

    // The object information window's data: the current object and the two lists.
    CurrentObjectRecord CurrentObject;
    ObjectLists Lists;

    TelescopeAim Telescope;

    // Drawing resources.
    Bitmap SkyBitmap;
    Bitmap CompassBitmap;
    Bitmap PlanetSymbols;
    Bitmap NonStellarSymbols;
    std::array<Bitmap, 12> StarStrips;
    std::array<Bitmap, 12> StarCells;
    Bitmap SpareCell;
    LegendPictures Legend;
    // The symbol sheets in night-vision colours, made from the ones above when first needed.
    struct NightSheetSet {
        bool made = false;
        std::array<Bitmap, 12> StarStrips;
        Bitmap PlanetSymbols, NonStellarSymbols, CompassBitmap;
    } NightSheets;
    std::array<ScreenPoint, 10000> PointBuffer{};
    std::array<bool, 432> ZoneFlags{};
    GridWindowRect GridWindow;
    std::vector<SkyLabelBox> PlacedLabels;   // the labels of the last redraw
    // Hands SkyBitmap to the sky image and repaints it; set by the main window, empty headless.
    std::function<void()> PresentSky;

    // Flags.
    bool RedrawGuard = false;
    bool DragActive = false;        // a left-button drag or a scroll-bar gesture is in progress
    bool DragMoved = false;         // the pointer moved during the current drag
    int DragSign = 1;
    ScreenPoint DragAnchor;         // where the drag started; its row moves at a pole reflection
    ScreenPoint LastPointer;        // the last position seen by the pointer-move handler
    KeyThreadFlags KeyFlags;        // the only state shared with the key thread
    long FullRedraws = 0;           // RedrawSky calls by kind, for tests and benchmarks
    long QuickRedraws = 0;
    bool SettingsSavedOnClose = false;
    int LastHorzScroll = 150;
    int LastVertScroll = 100;
};

// The program's one state, constructed before any window exists.
AppState& TheAppState();

} // namespace kestrune
