#include "state/time_zones.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <set>
#include <sstream>

namespace kestrune {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

constexpr std::int64_t kDay = 86400;
// The cache spans this much either side of the instant that filled it.
constexpr std::int64_t kWindow = 3 * 366 * kDay;

} // namespace

std::int64_t CalendarSeconds(const TIME& t)
{
    return DaysFromCivil(t.year, t.month, t.day) * kDay + t.hour * 3600 + t.minute * 60 + t.second;
}

TIME CalendarOf(std::int64_t seconds)
{
    std::int64_t days = seconds / kDay;
    std::int64_t rest = seconds % kDay;
    if (rest < 0) {
        rest += kDay;
        --days;
    }
    TIME t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    t.hundredths = 0.0f;
    t.julianDay = 0.0;
    return t;
}

struct ZoneClock::Impl {
    QTimeZone zone;
    std::string id;
    // The offsets over [from, to): each span holds from its start to the next span's start.
    struct Span {
        std::int64_t start;
        ZoneOffset offset;
    };
    std::vector<Span> spans;
    std::int64_t from = 1, to = 0;   // empty until the first call
    std::size_t last = 0;            // the span found last

    static ZoneOffset OffsetOf(const QTimeZone::OffsetData& d)
    {
        ZoneOffset o;
        o.utc = d.offsetFromUtc;
        o.standard = d.standardTimeOffset;
        o.daylight = d.daylightTimeOffset != 0;
        return o;
    }

    // The tz database gives a few zones a daylight saving that turns the clocks back (Ireland's
    // winter, Morocco's Ramadan): shown as clocks show them elsewhere, the lower offset is the
    // standard one and the higher one daylight saving.
    void TurnNegativeDaylight()
    {
        int low = 0, high = 0;
        bool negative = false;
        for (const Span& s : spans)
            if (s.offset.daylight && s.offset.utc < s.offset.standard) {
                negative = true;
                low = s.offset.utc;
                high = s.offset.standard;
            }
        if (!negative) return;
        for (Span& s : spans) {
            ZoneOffset& o = s.offset;
            if (o.daylight && o.utc < o.standard) {
                o.standard = o.utc;
                o.daylight = false;
            } else if (!o.daylight && o.utc == high && o.standard == high) {
                o.standard = low;
                o.daylight = true;
            }
        }
    }

    void Cover(std::int64_t t)
    {
        from = t - kWindow;
        to = t + kWindow;
        spans.clear();
        const QDateTime a = QDateTime::fromSecsSinceEpoch(from, Qt::UTC);
        const QDateTime b = QDateTime::fromSecsSinceEpoch(to, Qt::UTC);
        spans.push_back({from, OffsetOf(zone.offsetData(a))});
        for (const QTimeZone::OffsetData& d : zone.transitions(a, b)) {
            const std::int64_t at = d.atUtc.toSecsSinceEpoch();
            if (at <= spans.back().start) {
                spans.back().offset = OffsetOf(d);
                continue;
            }
            if (at >= to) break;
            const ZoneOffset o = OffsetOf(d);
            if (o == spans.back().offset) continue;
            spans.push_back({at, o});
        }
        TurnNegativeDaylight();
        last = 0;
    }

    // The span in force at instant t; t within [from, to).
    std::size_t Find(std::int64_t t)
    {
        if (last < spans.size() && spans[last].start <= t &&
            (last + 1 == spans.size() || t < spans[last + 1].start))
            return last;
        const auto it = std::upper_bound(spans.begin(), spans.end(), t,
                                         [](std::int64_t x, const Span& s) { return x < s.start; });
        last = static_cast<std::size_t>(it - spans.begin()) - 1;
        return last;
    }

    void Ensure(std::int64_t t, std::int64_t margin)
    {
        if (t - margin < from || t + margin >= to) Cover(t);
    }
};

std::optional<ZoneClock> ZoneClock::Find(const std::string& ianaId)
{
    if (ianaId.empty()) return std::nullopt;
    const QByteArray name = QByteArray::fromStdString(ianaId);
    QTimeZone zone(name);
    if (!zone.isValid()) return std::nullopt;
    ZoneClock c;
    c.impl_ = std::make_shared<Impl>();
    c.impl_->zone = zone;
    c.impl_->id = ianaId;
    return c;
}

const std::string& ZoneClock::id() const
{
    return impl_->id;
}

ZoneOffset ZoneClock::at(std::int64_t utcSeconds) const
{
    Impl& z = *impl_;
    z.Ensure(utcSeconds, 0);
    return z.spans[z.Find(utcSeconds)].offset;
}

std::vector<ZoneOffset> ZoneClock::offsetsOf(std::int64_t local) const
{
    Impl& z = *impl_;
    // No zone is more than a day from Universal Time.
    z.Ensure(local, 2 * kDay);
    std::vector<ZoneOffset> out;
    const std::size_t first = z.Find(local - 2 * kDay);
    const std::size_t end = z.Find(local + 2 * kDay) + 1;
    for (std::size_t i = first; i < end; ++i) {
        const std::int64_t u = local - z.spans[i].offset.utc;
        const bool after = u >= z.spans[i].start;
        const bool before = i + 1 == z.spans.size() || u < z.spans[i + 1].start;
        if (after && before) out.push_back(z.spans[i].offset);
    }
    return out;
}

std::int64_t ZoneClock::instantOf(std::int64_t local) const
{
    const std::vector<ZoneOffset> valid = offsetsOf(local);
    if (!valid.empty()) return local - valid.front().utc;
    // Skipped: the offset before the change that skipped it.
    Impl& z = *impl_;
    const std::size_t first = z.Find(local - 2 * kDay);
    const std::size_t end = z.Find(local + 2 * kDay) + 1;
    for (std::size_t i = first + 1; i < end; ++i) {
        const ZoneOffset& before = z.spans[i - 1].offset;
        const ZoneOffset& after = z.spans[i].offset;
        if (local - before.utc >= z.spans[i].start && local - after.utc < z.spans[i].start)
            return local - before.utc;
    }
    return local - z.spans[z.Find(local)].offset.utc;
}

std::string FormatZoneFile(const std::vector<std::pair<std::string, std::string>>& placesAndZones)
{
    std::string out =
        "# The time zone (IANA name) of places in Cities.dat: zone, a tab, the place's name.\n"
        "# A place not listed keeps the fixed zone and daylight flag of its record.\n";
    for (const auto& [name, zone] : placesAndZones) out += zone + "\t" + name + "\n";
    return out;
}

namespace {

// Whether the tz database holds a zone, kept for the run: the names it lists, else whether the
// name loads (an old name it keeps only as a link). Loading each of the few hundred zones of the
// file would read as many files of the database at every start-up.
bool ZoneHeld(const std::string& zone)
{
    static const std::set<std::string> listed = [] {
        std::set<std::string> ids;
        for (const QByteArray& id : QTimeZone::availableTimeZoneIds()) ids.insert(id.toStdString());
        return ids;
    }();
    if (listed.count(zone) > 0) return true;
    static std::map<std::string, bool> loads;
    auto k = loads.find(zone);
    if (k == loads.end() && loads.size() > 4096) loads.clear();   // a file of made-up names
    if (k == loads.end()) k = loads.emplace(zone, QTimeZone(QByteArray::fromStdString(zone)).isValid()).first;
    return k->second;
}

} // namespace

std::map<std::string, std::string> ParseZoneFile(const std::string& text, std::string& problem)
{
    std::map<std::string, std::string> zones;
    problem.clear();
    int bad = 0, unknown = 0, lineNumber = 0, firstBad = 0;
    std::string firstUnknown;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0 || tab + 1 >= line.size()) {
            if (bad++ == 0) firstBad = lineNumber;
            continue;
        }
        const std::string zone = line.substr(0, tab);
        const std::string name = line.substr(tab + 1);
        if (!ZoneHeld(zone)) {
            if (unknown++ == 0) firstUnknown = zone + " (line " + std::to_string(lineNumber) + ")";
            continue;
        }
        zones[name] = zone;
    }
    if (bad > 0)
        problem = std::to_string(bad) + (bad == 1 ? " line is" : " lines are") +
                  " not a zone, a tab and a name (the first is line " + std::to_string(firstBad) + ")";
    if (unknown > 0)
        problem += (problem.empty() ? "" : "; ") + std::to_string(unknown) +
                   (unknown == 1 ? " zone is" : " zones are") + " not in the tz database (the first is " +
                   firstUnknown + ")";
    // Every line the builder writes ends in a line end: without one the last place's name may be
    // cut, and that place would quietly keep the fixed zone of its record.
    if (!text.empty() && text.back() != '\n')
        problem += std::string(problem.empty() ? "" : "; ") + "its last line is cut";
    // The writer always writes its two comment lines: a file of no bytes at all lost them.
    if (text.empty())
        problem = "it is empty";
    return zones;
}

std::vector<std::string> AvailableZoneIds()
{
    std::vector<std::string> out;
    for (const QByteArray& id : QTimeZone::availableTimeZoneIds()) {
        // Only the region/city names; the tz database's legacy aliases ("EST5EDT", "GB") are left out.
        if (!id.contains('/') || id.startsWith("Etc/")) continue;
        out.push_back(id.toStdString());
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace kestrune
