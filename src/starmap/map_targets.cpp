// The chart's objects: their facts read through the information window's own readers, names
// resolved through the program's search, list files, and the texts of the list's table.
#include "starmap/map_targets.h"

#include <QFile>
#include <QFileInfo>

#include <cctype>
#include <cmath>

#include "astro/frames.h"
#include "astro/riseset.h"
#include "objectinfo/deepsky_info.h"
#include "objectinfo/object_info.h"
#include "objectinfo/object_lists.h"
#include "objectinfo/search.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "starmap/star_map.h"
#include "state/sky_model.h"

namespace kestrune {

namespace {

std::string Trim(const std::string& t)
{
    const auto b = t.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    return t.substr(b, t.find_last_not_of(" \t\r\n") - b + 1);
}

// Puts the information window's object back however the reading ends.
class CurrentObjectKeeper {
public:
    explicit CurrentObjectKeeper(AppState& s) : s_(s), kept_(s.CurrentObject) {}
    ~CurrentObjectKeeper() { s_.CurrentObject = kept_; }

private:
    AppState& s_;
    CurrentObjectRecord kept_;
};

const char* const kBodyTypes[] = {"Sun", "Planet", "Moon", "Satellite"};

} // namespace

bool DescribeObject(AppState& s, int category, int number, int extension, ChartTarget& out)
{
    // A state whose clock was never set holds its catalogues at J2000.
    const double jd = s.Settings.CurrentTime.julianDay != 0.0 ? s.Settings.CurrentTime.julianDay : kJ2000Epoch;
    CurrentObjectKeeper keep(s);
    CurrentObjectRecord& obj = s.CurrentObject;
    obj = CurrentObjectRecord{};
    obj.category = category;
    obj.numberOf(category) = number;
    obj.extension = extension;
    ChartTarget t;
    t.category = category;
    t.number = number;
    t.extension = extension;

    if (category == StarCategory) {
        if (!CatalogueHasObject(s, NumberSlot(StarCategory), number, 0))
            return false;
        const StarPageTexts page = ReadStarPage(s, number);
        if (!page.read)
            return false;
        PositionOfDate(s, jd, t.ra, t.dec);
        t.type = "Star";
        t.magnitude = obj.magnitude;
    } else if (category == PlanetCategory) {
        const std::string name = BodyName(s, number);
        if (name.empty() || !BodyPosition(s, number, jd))
            return false;
        ComputeAllPositions(s, jd);
        const BodyState& b = s.Elements.states[std::size_t(number)];
        t.ra = NormalizeAngle(float(b.longitude));
        t.dec = float(b.latitude);
        obj.name = name;
        t.type = kBodyTypes[number == Sun ? 0 : number < 100 ? 1 : number == Moon ? 2 : 3];
        const PhaseMagnitude pm = PhaseAndMagnitude(s.Elements, number);
        t.magnitude = pm.hasMagnitude && std::isfinite(pm.magnitude) ? float(pm.magnitude) : -100.0f;
    } else if (IsDeepSkyCategory(category)) {
        const DeepSkyPageFill fill = ShowDeepSkyRecord(s, category);
        if (!fill.refreshTimed)
            return false;
        std::string type = fill.dsType.value_or("");
        if (type.rfind("Object type: ", 0) == 0)
            type = type.substr(13);
        t.type = type;
        t.magnitude = obj.magnitude;
        // Deep-sky places are of their catalogue's equinox; the chart draws the date's.
        t.ra = obj.ra;
        t.dec = obj.dec;
        PrecessionCache cache;
        CataloguePlaceOfDate(t.ra, t.dec, jd, kJ2000Epoch, s.Settings.PrecisePositions, cache);
        t.ra = NormalizeAngle(t.ra);
    } else {
        return false;
    }
    t.label = SelectionLabel(obj);
    out = t;
    return true;
}

std::optional<ChartTarget> ResolveObjectName(AppState& s, const std::string& text)
{
    const std::string wanted = Trim(text);
    if (wanted.empty())
        return std::nullopt;
    // The search box's index and ranking: its best match, by designation in any spelling or by
    // name.
    for (const SearchMatch& m : SkySearchIndex(s).Find(wanted, 1)) {
        ChartTarget t;
        if (DescribeObject(s, m.category, m.number, m.extension, t))
            return t;
    }
    return std::nullopt;
}

std::vector<ChartTarget> SelectionTargets(AppState& s)
{
    std::vector<ChartTarget> out;
    for (const SelectionEntry& e : s.Lists.Selection) {
        ChartTarget t;
        if (DescribeObject(s, e.category, e.number, e.extension, t))
            out.push_back(t);
    }
    return out;
}

std::vector<ChartTarget> ReadChartList(AppState& s, const std::string& path)
{
    std::vector<ChartTarget> out;
    QFile file(QString::fromStdString(path));
    if (!FileExists(path) || !file.open(QIODevice::ReadOnly)) {
        ShowMessage("Could not open file " + path);
        return out;
    }
    const std::string name = QFileInfo(file).fileName().toStdString();
    int line = 0;
    while (!file.atEnd()) {
        // A line longer than any object's name is no name.
        const std::string text = Trim(file.readLine(4096).toStdString());
        ++line;
        if (text.empty() || text[0] == '#')
            continue;
        if (std::optional<ChartTarget> t = ResolveObjectName(s, text))
            out.push_back(*t);
        else
            ShowMessage("Line " + std::to_string(line) + " of " + name + ": no object named \"" + text + "\"");
    }
    return out;
}

ChartRow ChartRowTexts(AppState& s, const ChartTarget& t)
{
    ChartRow r;
    r.name = t.label;
    r.type = t.type;
    r.magnitude = t.magnitude == -100.0f ? "n.a." : FormatFloat("#0.0", t.magnitude);
    r.ra = MapRightAscensionText(t.ra);
    r.dec = MapDeclinationText(t.dec);
    const TIME& now = s.Settings.CurrentTime;
    const float theta = s.LocalSiderealTime;
    if (t.category == PlanetCategory) {
        // A body is followed to its events, as the information window follows it.
        const RiseSetPlaceAt place = BodyRiseSetPlace(s, t.number);
        r.rise = RiseTimeText(place, theta, now, s.Observer);
        r.set = SetTimeText(place, theta, now, s.Observer);
        BodyPosition(s, t.number, now.julianDay);
    } else {
        r.rise = RiseTimeText(t.ra, t.dec, theta, now, s.Observer, kStarRiseSetAltitude);
        r.set = SetTimeText(t.ra, t.dec, theta, now, s.Observer, kStarRiseSetAltitude);
    }
    // A position that never rises has no transit worth going out for, but it has one.
    r.transit = TransitTimeText(t.ra, theta, now);
    r.highest = FormatFloat("#0", float(TransitAltitude(t.dec, s.Observer) * 180.0 / kPi)) + "\u00b0";
    return r;
}

} // namespace kestrune
