// Cities.dat from kstars's city database, and Kestrune.ini, the settings the program opens with.

#include <QString>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "state/app_state.h"
#include "builders.h"
#include "platform/text_codec.h"
#include "settings/locations.h"
#include "settings/settings_file.h"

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

// kstars's rule table: "CODE  Mon  DAY  HH:MM  Mon  DAY  HH:MM" for the start and the end, the
// day "2Sun" (second Sunday), "Sun" (last Sunday) or "21" (a fixed day). "--" is no rule.
std::map<std::string, DaylightRule> ReadDaylightRules(const SourcePaths& src)
{
    const std::string path = src.kstars + "/TZrules.dat";
    std::ifstream in(path);
    if (!in) throw SourceError("cannot read " + path);
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    auto edge = [](const std::string& month, const std::string& day, const std::string& time,
                   DaylightEdge& e) {
        e.month = 0;
        for (int m = 0; m < 12; ++m)
            if (month == kMonths[m]) e.month = m + 1;
        std::size_t digits = 0;
        while (digits < day.size() && std::isdigit(static_cast<unsigned char>(day[digits]))) ++digits;
        const std::string name = day.substr(digits);
        e.weekday = -1;
        for (int d = 0; d < 7; ++d)
            if (name == kDays[d]) e.weekday = d;
        e.day = digits ? std::stoi(day.substr(0, digits)) : 0;
        const std::size_t colon = time.find(':');
        e.minutes = colon == std::string::npos ? 0 : std::stoi(time.substr(0, colon)) * 60 + std::stoi(time.substr(colon + 1));
        return e.month > 0 && (e.weekday >= 0 || e.day > 0) && name.empty() == (e.weekday < 0);
    };
    std::map<std::string, DaylightRule> rules;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string code, m1, d1, t1, m2, d2, t2;
        if (!(fields >> code >> m1 >> d1 >> t1 >> m2 >> d2 >> t2) || code[0] == '#' || code == "--") continue;
        DaylightRule r;
        if (edge(m1, d1, t1, r.start) && edge(m2, d2, t2, r.end)) rules[code] = r;
    }
    return rules;
}

struct CityRecords {
    std::vector<LocationRecord> records;   // master order, one per stored name
    std::vector<std::string> rules;        // each record's rule code, empty for none
    std::size_t read = 0;                  // cities in the database
};

CityRecords MakeCityRecords(const SourcePaths& src)
{
    const std::map<std::string, DaylightRule> known = ReadDaylightRules(src);
    std::vector<City> cities = ReadCities(src);
    // A name alone where it is unique; the country where a name repeats, then the province.
    std::map<std::string, int> byName, byNameCountry;
    for (const auto& c : cities) {
        ++byName[c.name];
        ++byNameCountry[c.name + "|" + c.country];
    }
    std::vector<std::pair<LocationRecord, std::string>> records;
    for (const auto& c : cities) {
        std::string name = c.name;
        if (byName[c.name] > 1) {
            if (byNameCountry[c.name + "|" + c.country] > 1 && !c.province.empty())
                name += ", " + c.province;
            name += ", " + c.country;
            if (FieldName(name).size() < name.size() && !c.province.empty() && byNameCountry[c.name + "|" + c.country] > 1)
                name = c.name + ", " + c.province;   // too long with the country: the province tells them apart
        }
        LocationRecord r;
        r.name = FieldName(name);
        r.latitude = float(c.latitude);
        r.longitude = float(c.longitude);
        r.elevation = float(c.elevation);
        r.timeZone = float(c.timeZone);
        // A code the rule table does not define (Russia's, since it gave daylight saving up) is
        // no daylight saving.
        const bool ruled = known.count(c.dstRule) > 0;
        r.daylightSaving = ruled;
        records.push_back({r, ruled ? c.dstRule : std::string()});
    }
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
        return CompareLocationNames(a.first.name, b.first.name) < 0;
    });
    // Entries whose stored names are equal are the same place twice for the dialog, which finds
    // entries by name: keep the first.
    CityRecords out;
    out.read = cities.size();
    for (const auto& [r, rule] : records)
        if (out.records.empty() || CompareLocationNames(out.records.back().name, r.name) != 0) {
            out.records.push_back(r);
            out.rules.push_back(rule);
        }
    return out;
}

} // namespace

void BuildDaylightRules(const SourcePaths& src, const std::string& root, Report& report)
{
    const CityRecords cities = MakeCityRecords(src);
    std::ostringstream os;
    os << "# Daylight saving of the shipped places, by the rules of kstars's city database.\n"
          "# rule CODE  start: month day weekday minutes  end: month day weekday minutes\n"
          "#   day: the day of the month when weekday is -1, else the n-th weekday (0 the last);\n"
          "#   weekday 0 is Sunday; the start in standard time, the end in daylight time.\n"
          "# city CODE zone name\n";
    for (const auto& [code, r] : ReadDaylightRules(src))
        os << "rule " << code << ' ' << r.start.month << ' ' << r.start.day << ' ' << r.start.weekday << ' '
           << r.start.minutes << ' ' << r.end.month << ' ' << r.end.day << ' ' << r.end.weekday << ' '
           << r.end.minutes << '\n';
    int places = 0;
    for (std::size_t k = 0; k < cities.records.size(); ++k) {
        if (cities.rules[k].empty()) continue;
        os << "city " << cities.rules[k] << ' ' << cities.records[k].timeZone << ' ' << cities.records[k].name << '\n';
        ++places;
    }
    WriteDataFile(root, "CityDST.dat", os.str());
    report.add("CityDST.dat: daylight saving by date for " + std::to_string(places) + " places");
}

void BuildLocations(const SourcePaths& src, const std::string& root, Report& report, int& defaultLocation)
{
    const CityRecords cities = MakeCityRecords(src);
    const std::vector<LocationRecord>& unique = cities.records;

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
    s.Topocentric = true;
    // Galaxy outlines in a dim red that shows on the black sky (the colour table's default is black).
    state->Colours.GalOutln = 0x6060C0;
    s.DrawPPath.fill(false);
    s.DrawPPath[Jupiter] = true;
    s.DrawPPath[Saturn] = true;
    const std::string path = root + "Kestrune.ini";
    if (!WriteSettingsFile(*state, path)) throw SourceError("Could not write file " + path);
    report.add("Kestrune.ini: stars to magnitude 6, Messier objects, planets, figures and names, grid, legend, 1 s updates in real time");
}

} // namespace kestrune::mkdata
