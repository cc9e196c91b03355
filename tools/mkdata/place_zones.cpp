/*
 * Gives each city a time zone and, where the evidence is strong enough, a corrected position.
 * Tables loads the tz database's country, zone and link tables; ReadStellariumPlaces uses it to
 * keep the places whose zones are known, and PlaceGrid indexes those places by position.
 * FindPlaceZones then takes each city through hand fixes, a match by name, nearby places and at
 * last the principal locations of its country's zones, stopping at the first step that yields a
 * zone. Offsets are taken at the time of the run, so results can change with the date. Doubts and
 * changes are collected in the report rather than raised as errors.
 */
#include "place_zones.h"

#include <QByteArray>
#include <QDataStream>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "state/time_zones.h"

namespace kestrune::mkdata {

namespace {

using Codes = std::set<std::string>;

// Letters and digits only, lower case, marks taken off: "Tórshavn" and "Torshavn" are one name.
std::string Norm(const QString& s)
{
    // The KD form splits an accented letter into the letter and its mark, and the mark is neither
    // letter nor number, so it falls out with blanks and punctuation: "St. John's" becomes
    // "stjohns".
    QString out;
    for (QChar c : s.normalized(QString::NormalizationForm_KD))
        if (c.isLetterOrNumber()) out += c.toLower();
    return out.toStdString();
}
std::string Norm(const std::string& s) { return Norm(QString::fromStdString(s)); }

// Province names that the two sources write differently.
std::string ProvinceNorm(const std::string& s)
{
    // Both sides are written as Norm leaves them, since the lookup happens after normalizing. A
    // key with a capital or a blank would not be found.
    static const std::map<std::string, std::string> kSame = {
        {"newfoundland", "newfoundlandandlabrador"}, {"dc", "washingtondc"},
        {"act", "australiancapitalterritory"}};
    const std::string n = Norm(s);
    const auto it = kSame.find(n);
    return it == kSame.end() ? n : it->second;
}

// kstars's country names that iso3166.tab does not spell so, and countries whose cities the
// database files under them although their zones list them under territories of their own.
const std::map<std::string, std::string> kCountryCodes = {
    {"USA", "US,PR,VI,GU,AS,MP,UM"}, {"United Kingdom", "GB,IM,JE,GG"}, {"South Korea", "KR"},
    {"North Korea", "KP"}, {"Dem rep of Congo", "CD"}, {"Congo (Democratic Republic)", "CD"},
    {"Congo", "CG"}, {"Ivory coast", "CI"}, {"Swaziland", "SZ"}, {"Macedonia", "MK"},
    {"Czechia", "CZ"}, {"Yugoslavia", "RS,ME"}, {"Bénin", "BJ"}, {"Guinea Bissau", "GW"},
    {"Myanmar", "MM"}, {"Bosnia and Herzegovina", "BA"}, {"Antigua and Barbuda", "AG"},
    {"Trinidad and Tobago", "TT"}, {"Turks and Caicos Islands", "TC"}, {"St. Lucia", "LC"},
    {"Vatican", "VA"}, {"Pitcairn Islands", "PN"}, {"Ascension Island", "SH"},
    {"Central African Republic", "CF"}, {"Samoa", "WS"}, {"US Territory", "UM,MP,IO,GU,AS,US"},
    {"Virgin Islands", "VI,VG"}, {"Netherlands", "NL,CW,AW,SX,BQ"}, {"Denmark", "DK,FO,GL"},
    {"France", "FR,GF,GP,MQ,RE,YT,PM,PF,NC,WF,BL,MF"}, {"Western sahara", "EH"}};

// Positions that no source holds and that are wrong past doubt, with where the place is.
struct HandFix {
    // Name and province are compared letter for letter with the city's, without Norm; `why` goes
    // into the report as it stands.
    const char* name;
    const char* province;
    double latitude, longitude;
    const char* why;
};
const HandFix kHandFixes[] = {
    {"Delavan", "Wisconsin", 42.633, -88.644,
     "the database's 49 39' N lies north of Lake Superior, in Ontario; Delavan, Wisconsin, lies at 42 38' N"},
};

// Codes are not trimmed, so the lists must be written without blanks after the commas. Empty parts
// are dropped.
Codes SplitCodes(const std::string& list)
{
    Codes out;
    std::stringstream in(list);
    std::string c;
    while (std::getline(in, c, ','))
        if (!c.empty()) out.insert(c);
    return out;
}

// An empty set meets nothing, so a city whose country has no known codes fails every test of
// country.
bool Meet(const Codes& a, const Codes& b)
{
    for (const auto& c : a)
        if (b.count(c)) return true;
    return false;
}

// 190 becomes -170. Both 180 and -180 are left as they are, so equal meridians may still differ by
// 360 until a difference is wrapped too.
double Wrap180(double d)
{
    while (d > 180.0) d -= 360.0;
    while (d < -180.0) d += 360.0;
    return d;
}

// Great-circle distance in degrees.
double Distance(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double r = 3.14159265358979323846 / 180.0;
    const double a = std::sin((lat2 - lat1) * r / 2), b = std::sin((lon2 - lon1) * r / 2);
    const double h = a * a + std::cos(lat1 * r) * std::cos(lat2 * r) * b * b;
    // Rounding can lift the root just above 1 for opposite points, where asin would give NaN.
    return 2.0 * std::asin(std::min(1.0, std::sqrt(h))) / r;
}

// ISO 6709 "+DDMM[SS]" or "+DDDMM[SS]".
double Iso6709(const std::string& s)
{
    if (s.size() < 5) return 0.0;
    const double sign = s[0] == '-' ? -1.0 : 1.0;
    const std::string d = s.substr(1);
    // The number of digits tells the forms apart: 4 or 6 is a latitude with two digits of degrees,
    // 5 or 7 a longitude with three. "+404251" gives 40 + 42/60 + 51/3600 = 40.714.
    const std::size_t degreeDigits = (d.size() == 4 || d.size() == 6) ? 2 : 3;
    double v = std::stod(d.substr(0, degreeDigits));
    v += std::stod(d.substr(degreeDigits, 2)) / 60.0;
    if (d.size() > degreeDigits + 2) v += std::stod(d.substr(degreeDigits + 2, 2)) / 3600.0;
    // The sign is applied to the finished sum, so minutes and seconds count away from zero with
    // the degrees, also for "-0030".
    return sign * v;
}

std::vector<std::vector<std::string>> TabLines(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw SourceError("cannot read " + path);
    std::vector<std::vector<std::string>> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // Two tabs in a row give an empty field and keep the later columns in place. Fields
        // missing at the end are simply absent, so callers test the size first.
        std::vector<std::string> f;
        std::stringstream s(line);
        std::string x;
        while (std::getline(s, x, '\t')) f.push_back(x);
        out.push_back(std::move(f));
    }
    return out;
}

struct ZoneRow {
    Codes countries;
    double latitude, longitude;
    std::string zone;
    // Also serves as the index, 0 or 1, of the two candidates that nearestZone keeps.
    bool zoneTab = false;   // from zone.tab rather than zone1970.tab
};

struct StelPlace {
    std::string name;   // normalized
    std::string state;  // normalized province
    double latitude, longitude;
    std::string zone;
    Codes countries;    // of its zone
};

// The tz tables, read once in the constructor, with answers about zones worked out on demand and
// kept. The caches are filled without a lock, so an object belongs to one thread. The references
// handed out stay valid as more zones are asked for, because a std::map does not move its entries.
class Tables {
public:
    explicit Tables(const SourcePaths& src)
    {
        for (const auto& f : TabLines(src.zoneinfo + "/iso3166.tab"))
            if (f.size() >= 2) countryByName_[Norm(f[1])] = f[0];
        for (const auto& f : TabLines(src.zoneinfo + "/zone1970.tab")) {
            if (f.size() < 3) continue;
            ZoneRow r;
            r.countries = SplitCodes(f[0]);
            // Latitude and longitude are written together. The search starts at 1 to pass over the
            // latitude's own sign and find the longitude's: "+4230+00131" splits into "+4230" and
            // "+00131".
            const std::size_t split = f[1].find_first_of("+-", 1);
            r.latitude = Iso6709(f[1].substr(0, split));
            r.longitude = Iso6709(f[1].substr(split));
            r.zone = f[2];
            for (const auto& c : r.countries) zoneCountries_[r.zone].insert(c);
            zone1970_.push_back(r);
        }
        // zone.tab: a row for each country's zones, under the country's own names (Bahrain's,
        // Gibraltar's) and with a few principal locations zone1970.tab leaves out (McMurdo).
        for (const auto& f : TabLines(src.zoneinfo + "/zone.tab")) {
            if (f.size() < 3) continue;
            // Adds to the countries from zone1970.tab instead of replacing them, so a zone ends
            // with the union of both tables.
            zoneCountries_[f[2]].insert(f[0]);
            ZoneRow r;
            r.countries = {f[0]};
            const std::size_t split = f[1].find_first_of("+-", 1);
            r.latitude = Iso6709(f[1].substr(0, split));
            r.longitude = Iso6709(f[1].substr(split));
            r.zone = f[2];
            r.zoneTab = true;
            // Rows of both tables share this list; zoneTab keeps them apart.
            zone1970_.push_back(r);
        }
        const std::string zi = src.zoneinfo + "/tzdata.zi";
        std::ifstream in(zi);
        if (!in) throw SourceError("cannot read " + zi);
        std::string line;
        while (std::getline(in, line))
            if (line.size() > 2 && line[0] == 'L' && line[1] == ' ') {
                // A link line reads "L target link". It is stored from link to target, the
                // direction in which ZoneCountries follows it.
                std::istringstream s(line.substr(2));
                std::string target, link;
                if (s >> target >> link) links_[link] = target;
            }
    }

    // The countries a zone covers, through its links.
    const Codes& ZoneCountries(const std::string& zone)
    {
        auto it = resolved_.find(zone);
        if (it != resolved_.end()) return it->second;
        Codes out;
        std::string z = zone;
        // Each step adds the countries listed for that name, then follows its link, so an old name
        // gets its own countries and its target's. The limit of 8 ends the walk even if links
        // formed a circle.
        for (int hops = 0; hops < 8; ++hops) {
            const auto c = zoneCountries_.find(z);
            if (c != zoneCountries_.end()) out.insert(c->second.begin(), c->second.end());
            const auto l = links_.find(z);
            if (l == links_.end()) break;
            z = l->second;
        }
        return resolved_[zone] = out;
    }

    Codes CountryCodes(const std::string& country) const
    {
        // The hand-made list comes first and needs the exact spelling; the ISO table is searched
        // by normalized name. An unknown country gives an empty set, and then only the border pass
        // of FindPlaceZones can still find a zone.
        const auto a = kCountryCodes.find(country);
        if (a != kCountryCodes.end()) return SplitCodes(a->second);
        const auto c = countryByName_.find(Norm(country));
        return c == countryByName_.end() ? Codes{} : Codes{c->second};
    }

    const std::vector<ZoneRow>& Zone1970() const { return zone1970_; }

    // The standard offset now (hours) and whether the clocks change within a year.
    const std::pair<double, bool>& ZoneFacts(const std::string& zone)
    {
        auto it = facts_.find(zone);
        if (it != facts_.end()) return it->second;
        // The answer kept for a name that ZoneClock does not find: offset 0 and no clock changes.
        // It looks like a real zone's, so callers have to ask ValidZone to tell the two apart.
        std::pair<double, bool> f{0.0, false};
        valid_[zone] = false;
        if (auto clock = ZoneClock::Find(zone)) {
            valid_[zone] = true;
            const std::int64_t now = QDateTime::currentSecsSinceEpoch();
            const ZoneOffset o = clock->at(now);
            f.first = o.standard / 3600.0;
            // Looks every 14 days over the next 364 and stops at the first total offset that
            // differs from today's. A change undone between two looks would not be seen.
            for (int k = 1; k <= 26 && !f.second; ++k) f.second = clock->at(now + k * 14 * 86400LL).utc != o.utc;
        }
        return facts_[zone] = f;
    }
    bool ValidZone(const std::string& zone)
    {
        // Called for its side effect: it fills valid_ for this zone, which the next line reads.
        ZoneFacts(zone);
        return valid_[zone];
    }

private:
    std::map<std::string, std::string> countryByName_;
    std::vector<ZoneRow> zone1970_;
    std::map<std::string, Codes> zoneCountries_;
    std::map<std::string, std::string> links_;
    // Caches from here on. ZoneFacts fills facts_ and valid_ together, so a zone found in the
    // first has its entry in the second.
    std::map<std::string, Codes> resolved_;
    std::map<std::string, std::pair<double, bool>> facts_;
    std::map<std::string, bool> valid_;
};

std::vector<StelPlace> ReadStellariumPlaces(const SourcePaths& src, Tables& tables)
{
    const std::string path = src.stellarium + "/data/base_locations.bin.gz";
    const QByteArray bytes = QByteArray::fromStdString(ReadMaybeGzip(path));
    // ReadMaybeGzip gives an empty string for a file it cannot open, so a missing file is caught
    // here.
    if (bytes.isEmpty()) throw SourceError("cannot read " + path);
    // StelLocationMgr's map of "name, region" to its locations, as Qt 5.2 streams wrote it.
    QDataStream in(bytes);
    // Must be set before the first read, since the layout of streamed types depends on the
    // version.
    in.setVersion(QDataStream::Qt_5_2);
    quint32 count = 0;
    in >> count;
    std::vector<StelPlace> out;
    out.reserve(count);
    QHash<QString, std::string> states;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        // Every field is read in stream order though few are used; leaving one out would shift the
        // rest of the file.
        QString key, name, state, region, zone, planet, landscape;
        QChar role;
        qint32 population = 0, altitude = 0, bortle = 0;
        double latitude = 0, longitude = 0;
        bool user = false;
        in >> key >> name >> state >> region >> role >> population >> latitude >> longitude >> altitude >>
            bortle >> zone >> planet >> landscape >> user;
        // Places on other bodies and places without a zone have nothing to offer a city.
        if (planet != QLatin1String("Earth") || zone.isEmpty()) continue;
        StelPlace p;
        p.name = Norm(name);
        // A few hundred states and provinces for some 26,000 places.
        auto known = states.find(state);
        if (known == states.end()) known = states.insert(state, ProvinceNorm(state.toStdString()));
        p.state = known.value();
        p.latitude = latitude;
        p.longitude = longitude;
        p.zone = zone.toStdString();
        // Leaves out places whose zone ZoneClock does not find, so every place returned has usable
        // offsets and later steps need not ask again.
        if (!tables.ValidZone(p.zone)) continue;
        p.countries = tables.ZoneCountries(p.zone);
        out.push_back(std::move(p));
    }
    // A stream that breaks off fails as a whole, even when many places were read before the break.
    if (in.status() != QDataStream::Ok || out.empty())
        throw SourceError(path + " is not a stellarium locations file");
    return out;
}

// The stellarium places in cells of 2 by 2 degrees, for the nearest place to a position.
class PlaceGrid {
public:
    // Keeps a reference and stores indexes, so the vector must outlive the grid and must not
    // change after this.
    explicit PlaceGrid(const std::vector<StelPlace>& places) : places_(places)
    {
        for (std::size_t i = 0; i < places.size(); ++i)
            cells_[Key(Row(places[i].latitude), Column(places[i].longitude))].push_back(i);
    }
    const StelPlace* Nearest(double lat, double lon) const
    {
        const int row = Row(lat), col = Column(lon);
        const StelPlace* best = nullptr;
        double bestDistance = 1e9;
        // A degree of longitude shortens with the cosine of the latitude, to about half at 60
        // degrees. The search uses this to judge how far away an unsearched ring is.
        const double shrink = std::max(0.05, std::cos(std::min(85.0, std::fabs(lat)) * 3.14159265358979 / 180.0));
        for (int r = 0; r <= 90; ++r) {
            for (int dr = -r; dr <= r; ++dr)
                for (int dc = -r; dc <= r; ++dc) {
                    // Visits only the edge of the square, as the inner cells were searched in
                    // earlier rounds: for r = 2, 16 of the 25 cells.
                    if (std::max(std::abs(dr), std::abs(dc)) != r) continue;
                    // Columns wrap across the 180th meridian. Rows do not, and a row beyond a pole
                    // has no cells to be found.
                    const auto it = cells_.find(Key(row + dr, ((col + dc) % 180 + 180) % 180));
                    if (it == cells_.end()) continue;
                    for (std::size_t i : it->second) {
                        const double d = Distance(lat, lon, places_[i].latitude, places_[i].longitude);
                        if (d < bestDistance) {
                            bestDistance = d;
                            best = &places_[i];
                        }
                    }
                }
            // Cells outside ring r begin at least 2r degrees away in latitude or longitude, less
            // in true distance towards the poles. At 60 degrees, after ring 3, a place nearer than
            // about 3 degrees ends the search. Ring 0 cannot end it, since a nearer place may lie
            // just across the cell's edge.
            if (best && bestDistance < 2.0 * r * shrink) break;
        }
        // Null only when the grid holds no places at all.
        return best;
    }

private:
    static int Row(double lat) { return static_cast<int>(std::floor((lat + 90.0) / 2.0)); }
    // Longitude -88.6 falls in column 45. The outer remainder puts 180 in column 0, the same cell
    // as -180.
    static int Column(double lon) { return (static_cast<int>(std::floor((Wrap180(lon) + 180.0) / 2.0)) % 180 + 180) % 180; }
    // Columns stay below 180, so the factor 1000 keeps the keys of different rows apart, negative
    // rows included.
    static long Key(int row, int col) { return long(row) * 1000 + col; }
    const std::vector<StelPlace>& places_;
    std::unordered_map<long, std::vector<std::size_t>> cells_;
};

std::string FormatHours(double h)
{
    // The sign is printed for positive offsets too: 5.5 gives "+5.5" and -8 gives "-8".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%+g", h);
    return buf;
}

std::string Position(double lat, double lon)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f %s %.2f %s", std::fabs(lat), lat < 0 ? "S" : "N", std::fabs(lon),
                  lon < 0 ? "W" : "E");
    return buf;
}

} // namespace

// Returns one entry for each city, at the same index; the cities themselves are left as they are.
// The report's lists and counters are added to.
std::vector<PlaceZone> FindPlaceZones(const SourcePaths& src, const std::vector<City>& cities,
                                      PlaceZoneReport& report)
{
    // Each of these three is built from the one before, and the grid refers to `stel` until the
    // function ends.
    Tables tables(src);
    const std::vector<StelPlace> stel = ReadStellariumPlaces(src, tables);
    const PlaceGrid grid(stel);
    std::unordered_map<std::string, std::vector<std::size_t>> byName;
    std::map<std::string, std::vector<std::size_t>> byCountry;
    std::map<std::string, std::set<std::string>> statesOf;
    for (std::size_t i = 0; i < stel.size(); ++i) {
        byName[stel[i].name].push_back(i);
        // A place is entered under every country its zone covers, since the zone is what tells its
        // country. Its state is therefore also listed under each of them.
        for (const auto& c : stel[i].countries) {
            byCountry[c].push_back(i);
            if (!stel[i].state.empty()) statesOf[c].insert(stel[i].state);
        }
    }

    auto agrees = [&](double lat, double lon, const std::string& zone, const Codes& codes) {
        // The sun's time from the longitude against the zone's standard offset. The remainder
        // handles the date line: 174 E is 11.6 h, which against an offset of -12 differs by 23.6
        // h, taken as -0.4.
        const double hours = std::remainder(lon / 15.0 - tables.ZoneFacts(zone).first, 24.0);
        if (std::fabs(hours) > 3.0) return false;
        const StelPlace* near = grid.Nearest(lat, lon);
        // The position must also lie in the right country, judged by the nearest stellarium place
        // rather than by any border.
        return near && Meet(near->countries, codes);
    };

    std::vector<PlaceZone> out(cities.size());
    for (std::size_t k = 0; k < cities.size(); ++k) {
        const City& c = cities[k];
        PlaceZone& z = out[k];
        z.latitude = c.latitude;
        z.longitude = c.longitude;
        const std::string label = c.name + (c.province.empty() ? "" : ", " + c.province) + ", " + c.country;
        // Done before any matching, so that all distances below start from the corrected position.
        // The flag `moved` keeps the later steps from moving the city again.
        for (const HandFix& f : kHandFixes)
            if (c.name == f.name && c.province == f.province) {
                z.latitude = f.latitude;
                z.longitude = f.longitude;
                z.moved = true;
                report.moved.push_back(label + ": " + Position(c.latitude, c.longitude) + " to " +
                                       Position(f.latitude, f.longitude) + " (" + f.why + ")");
            }
        const Codes codes = tables.CountryCodes(c.country);
        const std::string province = ProvinceNorm(c.province);
        // The province is used to tell places apart only if stellarium knows it in one of the
        // city's countries. Otherwise it is blank or written in another way, and comparing it
        // would reject every place.
        bool comparable = false;
        for (const auto& code : codes)
            if (!province.empty() && statesOf[code].count(province)) comparable = true;
        auto sameRegion = [&](const StelPlace& p) {
            return Meet(p.countries, codes) && (!comparable || p.state == province);
        };

        // 1. By name.
        const StelPlace* best = nullptr;
        // Among places of the same name in the region the nearest wins, with no limit on the
        // distance. A match far away is thus accepted for its zone, and the positions are compared
        // afterwards.
        double bestDistance = 1e9;
        if (const auto it = byName.find(Norm(c.name)); it != byName.end())
            for (std::size_t i : it->second)
                if (sameRegion(stel[i])) {
                    const double d = Distance(z.latitude, z.longitude, stel[i].latitude, stel[i].longitude);
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = &stel[i];
                    }
                }
        if (best) {
            z.zone = best->zone;
            z.source = ZoneSource::Name;
            ++report.byName;
            // Half a degree in either coordinate is allowed as ordinary difference between the
            // sources. The longitudes are wrapped so that 179.9 and -179.9 count as close.
            const bool apart = std::fabs(z.latitude - best->latitude) > 0.5 ||
                               std::fabs(Wrap180(z.longitude - best->longitude)) > 0.5;
            if (apart && !z.moved) {
                // A slipped sign or exchanged coordinates.
                std::string slip;
                // Tries the city's coordinates as given and exchanged, each with the four choices
                // of sign, until one lands within half a degree of stellarium's. Latitude 42.6 and
                // longitude 88.6 against -88.6 match at signs = 2, the longitude's sign.
                for (int swap = 0; swap < 2 && slip.empty(); ++swap)
                    for (int signs = 0; signs < 4 && slip.empty(); ++signs) {
                        double a = swap ? c.longitude : c.latitude, o = swap ? c.latitude : c.longitude;
                        if (signs & 1) a = -a;
                        if (signs & 2) o = -o;
                        // Leaves out the unchanged position, already known to be apart, and
                        // exchanged values that cannot be a latitude.
                        if (std::fabs(a) > 90.0 || (!swap && signs == 0)) continue;
                        if (std::fabs(a - best->latitude) <= 0.5 && std::fabs(Wrap180(o - best->longitude)) <= 0.5)
                            slip = swap ? "latitude and longitude exchanged" :
                                   signs == 1 ? "the latitude's sign" :
                                   signs == 2 ? "the longitude's sign" : "both signs";
                    }
                const bool oursAgree = agrees(c.latitude, c.longitude, z.zone, codes);
                // Stellarium's position is tested as well, because the city is moved there only if
                // that position itself fits the zone and the country.
                const bool theirsAgree = agrees(best->latitude, best->longitude, z.zone, codes);
                std::string why;
                // A recognised slip is enough even when the city's own position also passes the
                // test. Without one, the city moves only if its own position fails. The zone found
                // by name stays in either case.
                if (!slip.empty() && theirsAgree) why = slip + " slipped";
                else if (!oursAgree && theirsAgree) why = "the database's position lies outside " + z.zone + "'s country or hours";
                if (!why.empty()) {
                    z.latitude = best->latitude;
                    z.longitude = best->longitude;
                    z.moved = true;
                    report.moved.push_back(label + ": " + Position(c.latitude, c.longitude) + " to " +
                                           Position(z.latitude, z.longitude) + " (" + why + ")");
                } else {
                    report.doubtful.push_back(label + ": " + Position(c.latitude, c.longitude) +
                                              ", stellarium " + Position(best->latitude, best->longitude) +
                                              " (kept: both agree with " + z.zone + ")");
                }
            }
        }
        // The nearest zone of the country by its principal location, one of the city's own
        // standard offset when `own`: zone1970.tab's, or zone.tab's where it is less than half as
        // far (McMurdo for Mount Erebus; not Atikokan's standard time for Radisson, Quebec).
        auto nearestZone = [&](bool own, double& distance) -> const ZoneRow* {
            // Index 0 is for rows of zone1970.tab and 1 for those of zone.tab.
            const ZoneRow* best[2] = {nullptr, nullptr};
            double bestDistance[2] = {1e9, 1e9};
            for (const ZoneRow& r : tables.Zone1970()) {
                if (!Meet(r.countries, codes) || !tables.ValidZone(r.zone)) continue;
                // Offsets are in hours and computed by division, so equality allows for a little
                // rounding.
                if (own && std::fabs(tables.ZoneFacts(r.zone).first - c.timeZone) > 1e-6) continue;
                const double d = Distance(z.latitude, z.longitude, r.latitude, r.longitude);
                if (d < bestDistance[r.zoneTab]) {
                    bestDistance[r.zoneTab] = d;
                    best[r.zoneTab] = &r;
                }
            }
            // With 90 degrees to the zone1970.tab row, a zone.tab row at 40 wins (80 < 90) and one
            // at 50 does not (100). If no row fits, the distance stays 1e9 and the result is null.
            const int pick = best[1] && (!best[0] || 2.0 * bestDistance[1] < bestDistance[0]) ? 1 : 0;
            distance = bestDistance[pick];
            return best[pick];
        };
        // 2. By the nearest stellarium place of the country: within 1 degree any, then within 5
        // degrees in the same state or province, where the stellarium places are a fair map of
        // the zones even when sparse (the Canadian north), one of the city's own standard offset
        // first. A far one of another offset gives way to a zone of the city's own offset whose
        // principal location is nearer (Goose Bay keeps Atlantic time).
        for (int pass = 0; pass < 4 && z.zone.empty(); ++pass) {
            // 0: the country within 1 degree; 1: any country within 10 km, or half a degree with
            // the city's own offset (a city the database files under a neighbour: Gibraltar,
            // Bahrain); 2 and 3: the province.
            if (pass > 1 && !comparable) break;
            const StelPlace* near = nullptr;
            // In degrees, and both the pass's limit and the best distance so far: each place
            // accepted narrows it for the rest.
            double nearDistance = pass == 0 ? 1.0 : pass == 1 ? 0.5 : 5.0;
            if (pass == 1) {
                // Across a border only within 10 km, or to a zone of the city's own offset (not
                // Maine's towns on the New Brunswick border).
                const StelPlace* p = grid.Nearest(z.latitude, z.longitude);
                const double d = p ? Distance(z.latitude, z.longitude, p->latitude, p->longitude) : 1e9;
                // 0.09 degrees is about 10 km at 111.2 km to the degree.
                if (d <= nearDistance &&
                    (d <= 0.09 || std::fabs(tables.ZoneFacts(p->zone).first - c.timeZone) < 1e-6)) {
                    near = p;
                    nearDistance = Distance(z.latitude, z.longitude, p->latitude, p->longitude);
                }
            } else {
                for (const auto& code : codes) {
                    const auto it = byCountry.find(code);
                    if (it == byCountry.end()) continue;
                    for (std::size_t i : it->second) {
                        // No nearer than its difference in latitude (with room for rounding).
                        if (std::fabs(stel[i].latitude - z.latitude) > nearDistance + 1e-6) continue;
                        if (pass > 1 && stel[i].state != province) continue;
                        // Pass 2 takes only places with the city's own offset; pass 3 repeats the
                        // search without this condition. The cheap tests stand before the distance
                        // is worked out.
                        if (pass == 2 && std::fabs(tables.ZoneFacts(stel[i].zone).first - c.timeZone) > 1e-6) continue;
                        const double d = Distance(z.latitude, z.longitude, stel[i].latitude, stel[i].longitude);
                        if (d <= nearDistance) {
                            nearDistance = d;
                            near = &stel[i];
                        }
                    }
                }
            }
            if (!near) continue;
            const bool otherOffset = std::fabs(tables.ZoneFacts(near->zone).first - c.timeZone) > 1e-6;
            if (pass == 3 && otherOffset) {
                double rowDistance = 0.0;
                // Leaves z.zone empty, which sends the city on to step 3. With the place 4 degrees
                // away and a zone location of the city's own offset at 3, the place is given up.
                if (nearestZone(true, rowDistance) && rowDistance < nearDistance) break;
            }
            z.zone = near->zone;
            z.source = ZoneSource::Neighbour;
            ++report.byNeighbour;
            // Only results worth a second look are listed: a zone taken from another country, or
            // one of a different offset from more than 1 degree away.
            if (pass == 1 && !Meet(near->countries, codes))
                report.neighbourOffsets.push_back(label + ": " + z.zone + ", the zone of a place " +
                                                  std::to_string(int(nearDistance * 111.2)) +
                                                  " km away in another country");
            else if (otherOffset && nearDistance > 1.0)
                report.neighbourOffsets.push_back(label + ": " + z.zone + " from a place " +
                                                  std::to_string(int(nearDistance * 111.2)) +
                                                  " km away; the database's zone " + FormatHours(c.timeZone));
        }
        // 3. The nearest zone of the country; one of the city's own standard offset when it is
        // not much farther (the database's zone fields are out of date here and there).
        if (z.zone.empty()) {
            double distance = 0.0, ownDistance = 0.0;
            const ZoneRow* row = nearestZone(false, distance);
            const ZoneRow* own = nearestZone(true, ownDistance);
            // The country's nearest zone at 3.5 degrees gives way to one of the city's own offset
            // up to 7 degrees away; beyond that the city's offset is taken to be out of date.
            if (own && ownDistance <= 2.0 * distance) row = own;
            if (row) {
                z.zone = row->zone;
                z.source = ZoneSource::Country;
                ++report.byCountry;
                // Cities given a zone here are listed too, not only those left without one, as the
                // principal location of a zone is the weakest evidence used.
                report.unmatched.push_back(label + ": " + z.zone);
            } else {
                ++report.none;
                report.unmatched.push_back(label + ": no zone (its country is not in the tz database's tables)");
            }
        }
        // Cities matched by name had their position compared above, and moved ones are already in
        // the report. For the rest this only adds a note; neither zone nor position changes.
        if (z.source != ZoneSource::Name && !z.zone.empty() && !z.moved &&
            std::fabs(std::remainder(z.longitude / 15.0 - tables.ZoneFacts(z.zone).first, 24.0)) > 3.0)
            report.doubtful.push_back(label + ": " + Position(z.latitude, z.longitude) +
                                      " (kept: no second source; its longitude is more than 3 h from " + z.zone + ")");
        if (!z.zone.empty()) {
            const auto& facts = tables.ZoneFacts(z.zone);
            // From here the tz database's offset stands in place of the city's own, even where the
            // two differ.
            z.standardHours = facts.first;
            z.daylightSaving = facts.second;
        } else {
            // Without a zone the city's own offset is all there is, and daylightSaving keeps its
            // default.
            z.standardHours = c.timeZone;
        }
    }
    return out;
}

} // namespace kestrune::mkdata
