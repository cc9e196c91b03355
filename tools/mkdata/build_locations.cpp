// Cities.dat from kstars's city database, and Kestrune.ini, the settings the program opens with.

#include <QString>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "state/app_state.h"
#include "builders.h"
#include "place_zones.h"
#include "platform/text_codec.h"
#include "settings/locations.h"
#include "settings/settings_file.h"
#include "state/time_zones.h"

namespace kestrune::mkdata {

namespace {

// Favourites by their names in the list; the first is the location the program starts at.
const char* const kFavourites[] = {"Vancouver, Canada", "London, United Kingdom", "New York",
                                   "Sydney, Australia", "Tokyo", "Berlin, Germany", "Cape Town",
                                   "Rio de Janeiro"};

// Letters without a Windows-1252 byte lose their marks (Chŏngjin becomes Chongjin), so that the
// stored name still reads as the place; the name is then cut to the field as the file will hold it.
std::string FieldName(const std::string& utf8)
{
    QString out;
    for (QChar ch : QString::fromStdString(utf8)) {
        QString one(ch);
        if (Utf8ToCp1252(one.toStdString(), '\x01').find('\x01') == std::string::npos) {
            out += ch;
            continue;
        }
        QString base = one.normalized(QString::NormalizationForm_KD);
        out += (!base.isEmpty() && base[0] != ch && Utf8ToCp1252(QString(base[0]).toStdString(), '\x01') != "\x01") ? base[0] : QChar('?');
    }
    std::string bytes = Utf8ToCp1252(out.toStdString());
    if (bytes.size() > std::size_t(kLocationNameSize)) bytes.resize(kLocationNameSize);
    while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
    return Cp1252ToUtf8(bytes);
}

struct CityRecords {
    std::vector<LocationRecord> records;   // master order, one per stored name
    std::vector<std::string> zones;        // each record's IANA zone, empty for none
    std::size_t read = 0;                  // cities in the database
    PlaceZoneReport zoneReport;
    int zoneChanged = 0;                   // records whose zone field the IANA zone changed
    double zoneSeconds = 0.0;              // the time the zones took
};

CityRecords MakeCityRecords(const SourcePaths& src)
{
    std::vector<City> cities = ReadCities(src);
    CityRecords out;
    const auto start = std::chrono::steady_clock::now();
    const std::vector<PlaceZone> zones = FindPlaceZones(src, cities, out.zoneReport);
    out.zoneSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A name alone where it is unique; the country where a name repeats, then the province.
    std::map<std::string, int> byName, byNameCountry;
    for (const auto& c : cities) {
        ++byName[c.name];
        ++byNameCountry[c.name + "|" + c.country];
    }
    struct Entry {
        LocationRecord record;
        std::string zone;
        bool zoneChanged;
    };
    std::vector<Entry> records;
    for (std::size_t k = 0; k < cities.size(); ++k) {
        const City& c = cities[k];
        std::string name = c.name;
        if (byName[c.name] > 1) {
            if (byNameCountry[c.name + "|" + c.country] > 1 && !c.province.empty())
                name += ", " + c.province;
            name += ", " + c.country;
            if (FieldName(name).size() < name.size() && !c.province.empty() && byNameCountry[c.name + "|" + c.country] > 1)
                name = c.name + ", " + c.province;   // too long with the country: the province tells them apart
        }
        const PlaceZone& z = zones[k];
        LocationRecord r;
        r.name = FieldName(name);
        r.latitude = float(z.latitude);
        r.longitude = float(z.longitude);
        r.elevation = float(c.elevation);
        // The zone field and the flag as the IANA zone has them now: the fixed zone the program
        // falls back on without CityZones.dat.
        r.timeZone = float(z.standardHours);
        r.daylightSaving = z.zone.empty() ? false : z.daylightSaving;
        records.push_back({r, z.zone, std::fabs(z.standardHours - c.timeZone) > 1e-6});
    }
    std::stable_sort(records.begin(), records.end(), [](const Entry& a, const Entry& b) {
        return CompareLocationNames(a.record.name, b.record.name) < 0;
    });
    // Entries whose stored names are equal are the same place twice for the dialog, which finds
    // entries by name: keep the first.
    out.read = cities.size();
    for (const Entry& e : records)
        if (out.records.empty() || CompareLocationNames(out.records.back().name, e.record.name) != 0) {
            out.records.push_back(e.record);
            out.zones.push_back(e.zone);
            out.zoneChanged += e.zoneChanged;
        }
    return out;
}

} // namespace

void BuildLocations(const SourcePaths& src, const std::string& root, Report& report, int& defaultLocation,
                    bool writeCities, bool writeZones)
{
    const CityRecords cities = MakeCityRecords(src);
    const std::vector<LocationRecord>& unique = cities.records;
    const PlaceZoneReport& zr = cities.zoneReport;
    if (writeZones) {
        std::vector<std::pair<std::string, std::string>> lines;
        for (std::size_t k = 0; k < unique.size(); ++k)
            if (!cities.zones[k].empty()) lines.push_back({unique[k].name, cities.zones[k]});
        WriteDataFile(root, "CityZones.dat", FormatZoneFile(lines));
        std::ostringstream os;
        os << "CityZones.dat: " << lines.size() << " places with an IANA zone (" << zr.byName
           << " matched by name to stellarium's places, " << zr.byNeighbour << " by the nearest of them, "
           << zr.byCountry << " the nearest zone of their country, " << zr.none << " none); "
           << cities.zoneChanged << " zone fields changed; " << int(cities.zoneSeconds * 1000) << " ms";
        report.add(os.str());
        for (const auto& m : zr.moved) report.add("  moved: " + m);
        for (const auto& d : zr.doubtful) report.add("  doubtful: " + d);
        for (const auto& u : zr.unmatched) report.add("  unmatched: " + u);
        for (const auto& n : zr.neighbourOffsets) report.add("  neighbour: " + n);
    }
    if (!writeCities) return;

    LocationFile file;
    file.records = unique;
    defaultLocation = -1;
    for (const char* fav : kFavourites) {
        for (std::size_t k = 0; k < unique.size(); ++k)
            if (unique[k].name == fav) {
                file.favourites.push_back(int(k));
                if (defaultLocation < 0) defaultLocation = int(k);
                break;
            }
    }
    if (defaultLocation < 0) throw SourceError("the city database has none of the favourite cities");
    std::sort(file.favourites.begin(), file.favourites.end());
    const std::string path = root + "Cities.dat";
    if (!WriteLocationFile(path, file)) throw SourceError("Could not write file " + path);
    std::ostringstream os;
    os << "Cities.dat: " << unique.size() << " locations (" << cities.read - unique.size()
       << " repeated names left out), " << file.favourites.size() << " favourites; starting at "
       << unique[std::size_t(defaultLocation)].name;
    report.add(os.str());
}

int DefaultLocation(const std::string& root)
{
    auto file = ReadLocationFile(root + "Cities.dat");
    if (!file) return 0;
    for (std::size_t k = 0; k < file->records.size(); ++k)
        if (file->records[k].name == kFavourites[0]) return int(k);
    return file->favourites.empty() ? 0 : file->favourites.front();
}

void BuildSettings(const std::string& root, int location, Report& report)
{
    auto state = std::make_unique<AppState>();
    AppSettings& s = state->Settings;
    s.ProgPath = root;
    s.MaxStarMag = 600;
    s.Projection = Stereographic;
    s.R0 = 1200.0f;   // about 120 degrees across a maximised window
    s.location = location;
    s.lighttime = true;
    s.refract = false;
    s.ShowPlanetPaths = true;
    // Deep-sky objects: every type shown once its catalogue is switched on, each kind in the
    // colour charts use for it (columns 0..4 of the sheet, 5..9 the same smaller).
    s.ShowObjects.fill(true);
    s.ShowObjects[7] = false;    // non-existent objects
    s.ShowObjects[16] = false;   // plate defects
    const int symbol[kObjectTypes] = {5, 1, 1, 2, 3, 4, 2, 5, 0, 0, 5, 5, 5, 5, 5, 6, 5, 4, 0, 3, 4, 3};
    for (int t = 0; t < kObjectTypes; ++t) s.Symbol[std::size_t(t)] = symbol[t];
    s.MaxMag.fill(1200);
    // The Messier objects are on the sky from the first start; the other catalogues are a
    // choice in the deep-sky dialog.
    s.UseCat.fill(false);
    s.UseCat[MessierCat] = true;
    s.DrawObjLab.fill(false);
    s.HorizonMask = true;
    const float deg = 3.14159265f / 180.0f;
    s.MajLngInc = 15.0f * deg;
    s.MinLngInc = 3.75f * deg;
    s.MajLatInc = 10.0f * deg;
    s.MinLatInc = 5.0f * deg;
    s.MouseCoordType = Equatorial;
    s.CenterCoordType = Horizon;
    s.ShowStars = true;
    s.ShowDeepSky = true;
    s.ShowPlanets = true;
    s.ShowGrid = true;
    s.ShowTools = true;
    s.ShowLegend = true;
    // Symbol diameters from 10 pixels for the brightest class down to 1 pixel.
    const int diameter[12] = {10, 9, 8, 7, 6, 5, 4, 3, 2, 2, 1, 1};
    for (int k = 0; k < 12; ++k) s.StarSizes[std::size_t(k)] = 84 - 7 * diameter[k];
    s.PlanetSymbol.fill(0);
    s.PlanetResolution = 4.0f;
    // Looking south, 40 degrees up.
    state->View.Azimuth = 0.0f;
    state->View.Elevation = 40.0f * deg;
    s.RedrawInterval = 1000;
    s.ClockRate = 1.0f;
    s.DrawConstBound = false;
    s.DrawConstFig = true;
    s.DrawConstLab = true;
    // Names on the sky: the Sun, Moon and planets, the brightest named stars, the Messier objects.
    s.LabelPlanets = true;
    s.LabelStars = true;
    s.StarLabelMag = 200;
    s.LabelMessier = true;
    s.Topocentric = true;
    // Galaxy outlines in a dim red that shows on the black sky (the colour table's default is black).
    state->Colours.GalOutln = 0x6060C0;
    s.DrawPPath.fill(false);
    s.DrawPPath[Jupiter] = true;
    s.DrawPPath[Saturn] = true;
    const std::string path = root + "Kestrune.ini";
    if (!WriteSettingsFile(*state, path)) throw SourceError("Could not write file " + path);
    report.add("Kestrune.ini: stars to magnitude 6, Messier objects, planets, figures and names, grid, legend, "
               "labels of the planets, the named stars to magnitude 2 and the Messier objects, 1 s updates in real time");
}

} // namespace kestrune::mkdata
