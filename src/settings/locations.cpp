/*
 * Keeps the list of places in Cities.dat, with their time zones in CityZones.dat, and moves the
 * observer to one of them. A file is read into raw records, changed as a list and replaced whole,
 * so records that were not edited keep their exact bytes. The lists in AppState mirror the file:
 * an edit is prepared on a copy, written, and taken into memory only once the write succeeded.
 * Places are known by their index in the file, so inserting or deleting one also shifts the
 * favourites, the selection and the current location.
 */
#include "settings/locations.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <numbers>

#include <QCollator>
#include <QString>

#include "state/app_state.h"
#include "state/sky_model.h"
#include "platform/binary_io.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/text_codec.h"
#include "state/time_zones.h"

namespace kestrune {

namespace {


// Strips blanks and zero bytes from both ends, as either may fill up a fixed-width name; a name of
// nothing else becomes empty.
std::string TrimBlanks(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\0')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\0')) --e;
    return s.substr(b, e - b);
}

// The parts of a locations file that a rewrite needs: its favourites and its raw records, each
// copied back byte for byte. Counts are clamped to what the file holds.
struct RawLocationFile {
    std::vector<int> favourites;
    std::vector<LocationBytes> records;
};

// Gives nothing only when the file cannot be read at all. A damaged file still gives whatever was
// read before the damage, after one report.
std::optional<RawLocationFile> ReadRawLocationFile(const std::string& path)
{
    BinaryReader in = BinaryReader::FromFile(path);
    if (!in.ok()) return std::nullopt;
    RawLocationFile raw;
    // What the file's own counts say it holds, against what it does hold: said once, and what
    // is there is kept.
    auto damaged = [&](const std::string& what) {
        ReportDamagedFile(path, what);
        return raw;
    };
    std::int32_t f = in.readInt32();
    if (!in.ok()) return damaged("it is too short to hold its favourites count");
    const std::int32_t favouritesSaid = f;
    // Clamped before it is used to reserve or read: a count of 1000 with 40 bytes left becomes 10,
    // and a negative one becomes 0.
    f = std::clamp<std::int32_t>(f, 0, static_cast<std::int32_t>(in.remaining() / 4));
    raw.favourites.reserve(f);
    for (int i = 0; i < f; ++i) raw.favourites.push_back(in.readInt32());
    std::int32_t n = in.readInt32();
    // Without a true favourites count there is no telling where the records begin, so none are
    // read.
    if (!in.ok() || favouritesSaid != f)
        return damaged("it holds fewer favourites than its count of " + std::to_string(favouritesSaid));
    const std::int32_t recordsSaid = n;
    // Whole records only: a count of 500 with room for 480 and a half gives 480, and the half is
    // left out.
    n = std::clamp<std::int32_t>(n, 0, static_cast<std::int32_t>(in.remaining() / kLocationRecordSize));
    raw.records.resize(n);
    for (auto& r : raw.records) {  // n is no more than the whole records left
        const std::uint8_t* b = in.bytes().data() + in.position();
        std::copy(b, b + kLocationRecordSize, r.begin());
        in.skip(kLocationRecordSize);
    }
    if (recordsSaid != n)
        return damaged("it holds " + std::to_string(n) + " locations where its count says " + std::to_string(recordsSaid));
    // Such bytes are reported but not kept in raw, so a later rewrite leaves them out.
    if (in.remaining() > 0)
        return damaged(std::to_string(in.remaining()) + " bytes follow its last location");
    return raw;
}

// The layout that ReadRawLocationFile reads: favourites count, favourites, record count, records.
// Both counts are taken from the vectors, so they agree with what follows them.
std::string EncodeLocationFile(const std::vector<int>& favourites, const std::vector<LocationBytes>& records)
{
    BinaryWriter out;
    out.writeInt32(static_cast<std::int32_t>(favourites.size()));
    for (int f : favourites) out.writeInt32(f);
    out.writeInt32(static_cast<std::int32_t>(records.size()));
    for (const auto& r : records) out.writeBytes(r.data(), r.size());
    return out.str();
}

// Writes "Cities.tmp" beside the target and renames it over the target.
bool ReplaceLocationFile(const std::string& path, const std::string& bytes)
{
    std::string tmp = path;
    const std::size_t dot = tmp.rfind('.');
    const std::size_t slash = tmp.rfind('/');
    // A dot counts as the start of an extension only after the last slash: "/a.b/Cities" becomes
    // "/a.b/Cities.tmp", not "/a.tmp".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) tmp.erase(dot);
    tmp += ".tmp";
    if (!AtomicReplace(path, bytes, tmp)) {
        ShowMessage("Could not write file " + path);
        return false;
    }
    return true;
}

// The name as it reads back from the file: cut to what fits in 32 bytes, trimmed.
std::string StoredName(const std::string& name)
{
    // Goes through the real encoder and decoder, so characters without a Windows-1252 byte also
    // turn into '?' here just as in the file. Names in memory then match those a fresh read would
    // give.
    LocationRecord r;
    r.name = name;
    return DecodeLocationRecord(EncodeLocationRecord(r).data()).name;
}

bool ValidMaster(const AppState& state, int master)
{
    return master >= 0 && master < static_cast<int>(state.Locations.MasterNames.size());
}

} // namespace

LocationBytes EncodeLocationRecord(const LocationRecord& record)
{
    BinaryWriter out;
    out.writeText(Utf8ToCp1252(record.name), kLocationNameSize, ' ');
    out.writeFloat(record.latitude);
    out.writeFloat(record.longitude);
    out.writeFloat(record.elevation);
    out.writeFloat(record.timeZone);
    out.writeUInt8(record.daylightSaving ? '1' : '0');
    // The copy below does not check sizes: the fields written above must not add up to more than
    // LocationBytes holds. Their order must match DecodeLocationRecord.
    LocationBytes bytes{};
    std::copy(out.bytes().begin(), out.bytes().end(), bytes.begin());
    return bytes;
}

// The caller must supply kLocationRecordSize readable bytes; they are copied before being read.
LocationRecord DecodeLocationRecord(const std::uint8_t* bytes)
{
    BinaryReader in(std::vector<std::uint8_t>(bytes, bytes + kLocationRecordSize));
    LocationRecord r;
    r.name = TrimBlanks(Cp1252ToUtf8(in.readText(kLocationNameSize)));
    r.latitude = in.readFloat();
    r.longitude = in.readFloat();
    r.elevation = in.readFloat();
    r.timeZone = in.readFloat();
    // Any byte but '0' counts as set, yet encoding writes '1'. Decoding and encoding again may
    // thus change a record, which is why rewrites carry the untouched ones over raw.
    r.daylightSaving = in.readUInt8() != '0';
    return r;
}

// Encodes each record afresh and shows no message on failure, unlike the edits below, which go
// through ReplaceLocationFile.
bool WriteLocationFile(const std::string& path, const LocationFile& file)
{
    std::vector<LocationBytes> records;
    records.reserve(file.records.size());
    for (const auto& r : file.records) records.push_back(EncodeLocationRecord(r));
    return AtomicReplace(path, EncodeLocationFile(file.favourites, records));
}

std::optional<LocationFile> ReadLocationFile(const std::string& path)
{
    auto raw = ReadRawLocationFile(path);
    if (!raw) return std::nullopt;
    LocationFile file;
    file.favourites = raw->favourites;
    file.records.reserve(raw->records.size());
    for (const auto& r : raw->records) file.records.push_back(DecodeLocationRecord(r.data()));
    return file;
}

std::optional<LocationFileHead> ReadLocationFileHead(const std::string& path)
{
    auto raw = ReadRawLocationFile(path);
    if (!raw) return std::nullopt;
    // The count is of the records really present, not the one the file claims.
    return LocationFileHead{std::move(raw->favourites), static_cast<int>(raw->records.size())};
}

// Orders names by the collator's language rules without regard to case. SaveLocation relies on
// both: this order places a new entry, and a result of 0 makes "paris" and "Paris" the same place.
int CompareLocationNames(const std::string& a, const std::string& b)
{
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(QString::fromStdString(a), QString::fromStdString(b));
}

std::string LocationFilePath(const AppState& state)
{
    return state.Settings.ProgPath + "Cities.dat";
}

// Reads a single record straight from the file, without loading the list, and gives its angles in
// radians. A negative index or one past the last record gives nothing, silently; a missing file or
// impossible values are reported.
std::optional<LocationReading> ReadLocationRecord(const AppState& state, int index)
{
    const std::string path = LocationFilePath(state);
    if (!FileExists(path)) {
        ShowMessage("Could not open file " + path);
        return std::nullopt;
    }
    if (index < 0) return std::nullopt;
    BinaryReader in = BinaryReader::FromFile(path);
    // The head of the file itself says where the records begin; it always equals the favourites
    // count held in memory, since every change of the list rewrites the file.
    const std::int32_t f = in.readInt32();
    if (!in.ok() || f < 0) return std::nullopt;
    // Two counts of 4 bytes, the favourites, then the records before this one: with 3 favourites,
    // record 2 starts at 8 + 12 + 2 * kLocationRecordSize.
    const std::size_t offset = 8 + 4 * static_cast<std::size_t>(f) +
                               kLocationRecordSize * static_cast<std::size_t>(index);
    if (!in.seek(offset) || in.remaining() < static_cast<std::size_t>(kLocationRecordSize)) return std::nullopt;
    const std::vector<std::uint8_t> bytes = in.readBytes(kLocationRecordSize);
    const LocationRecord r = DecodeLocationRecord(bytes.data());
    // A hand-edited record may hold what no place on Earth has.
    const bool usable = std::fabs(r.latitude) <= 90.0f && std::fabs(r.longitude) <= 360.0f &&
                        std::fabs(r.timeZone) <= 14.0f && std::isfinite(r.elevation) &&
                        std::fabs(r.elevation) < 1e5f;
    // A NaN also ends up here, since each comparison with it is false.
    if (!usable) {
        ReportDamagedFile(path, "location " + std::to_string(index) + " (" + r.name +
                                    ") has a latitude, longitude, elevation or time zone no place has");
        return std::nullopt;
    }

    constexpr double kPi = std::numbers::pi;
    LocationReading reading;
    reading.name = r.name;
    reading.latitude = r.latitude * kPi / 180.0;
    reading.longitude = r.longitude * kPi / 180.0;
    // Wraps the longitude into one turn from 0: -90 degrees is a quarter turn below zero, its
    // floor is -1, and adding a full turn gives 270 degrees.
    reading.longitude -= 2.0 * kPi * std::floor(reading.longitude / (2.0 * kPi));
    reading.elevation = r.elevation;
    reading.timeZone = r.timeZone;
    reading.daylightSaving = r.daylightSaving;
    return reading;
}

std::string ZoneFilePath(const AppState& state)
{
    return state.Settings.ProgPath + "CityZones.dat";
}

// Called at each change of place, so ZoneFileReported limits the messages to one, shared by the
// missing and the damaged case. A damaged file still gives the entries that ParseZoneFile
// returned.
std::map<std::string, std::string> ReadPlaceZones(AppState& state)
{
    const std::string path = ZoneFilePath(state);
    std::vector<std::uint8_t> bytes;
    if (!FileExists(path) || !ReadWholeFile(path, bytes)) {
        if (!state.ZoneFileReported) ShowMessage("Could not open file " + path);
        state.ZoneFileReported = true;
        return {};
    }
    std::string problem;
    auto zones = ParseZoneFile(std::string(bytes.begin(), bytes.end()), problem);
    if (!problem.empty()) {
        if (!state.ZoneFileReported) ReportDamagedFile(path, problem);
        state.ZoneFileReported = true;
    }
    return zones;
}

// Moves a place's zone from oldName to name; an empty zone removes it. Callers that do not rename
// pass the same name twice.
bool RewritePlaceZone(AppState& state, const std::string& oldName, const std::string& name,
                      const std::string& zone)
{
    const std::string path = ZoneFilePath(state);
    std::map<std::string, std::string> zones;
    if (FileExists(path)) zones = ReadPlaceZones(state);
    const auto old = zones.find(oldName);
    // Nothing to store and nothing to remove: the file is left alone, and not created if there is
    // none.
    if (zone.empty() && old == zones.end() && zones.find(name) == zones.end()) return true;
    if (old != zones.end()) zones.erase(old);
    // An entry already under the new name gives way too, so the place ends with one zone or none.
    zones.erase(name);
    if (!zone.empty()) zones[name] = zone;
    // The map is in byte order, where "Z" comes before "a"; the file is written in the order of
    // the location list instead.
    std::vector<std::pair<std::string, std::string>> lines(zones.begin(), zones.end());
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
        return CompareLocationNames(a.first, b.first) < 0;
    });
    if (!AtomicReplace(path, FormatZoneFile(lines), state.Settings.ProgPath + "CityZones.tmp")) {
        ShowMessage("Could not write file " + path);
        return false;
    }
    return true;
}

void ApplyLocation(AppState& state, int index)
{
    // The index is stored before the record is read and stays so if that fails; the observer and
    // the clock then remain as they were.
    state.Settings.location = index;
    const auto r = ReadLocationRecord(state, index);
    if (!r) return;
    // The moment shown, in Universal Time, before the clock changes.
    TIME universal = state.Settings.CurrentTime;
    // Must use the old zone, so it comes before TimeZone is replaced. 20:00 at a place one hour
    // ahead is 19:00 Universal Time, which a place nine hours ahead reads as 04:00 the next day;
    // without this the sky would jump to another moment.
    LocalToUniversal(universal, state.Settings.TimeZone, state.Settings.DaylightSaving);
    ObserverSite& o = state.Observer;
    o.latitude = static_cast<float>(r->latitude);
    // The sine and cosine are kept beside the latitude, in radians, and must be renewed whenever
    // it changes.
    o.cosLat = std::cos(o.latitude);
    o.sinLat = std::sin(o.latitude);
    o.longitude = static_cast<float>(r->longitude);
    o.elevation = r->elevation;
    state.Settings.TimeZone = r->timeZone;
    state.Settings.DaylightSaving = r->daylightSaving;
    state.DaylightOverridden = false;
    // Cleared first, so that a place without an entry in the zone file does not go on with the
    // zone of the place before it.
    state.PlaceZone.reset();
    const auto zones = ReadPlaceZones(state);
    if (const auto it = zones.find(r->name); it != zones.end()) state.PlaceZone = ZoneClock::Find(it->second);
    // Comes last, when the new offset, daylight saving and zone are in place.
    ShowUniversalMoment(state, universal);
}

// Writes new favourites and, with touchRecords, one change of record: insert before index, remove
// it, or else overwrite it. Insert wins over remove. Only the file changes; the caller updates the
// lists in memory after a true result.
bool RewriteLocationFile(const AppState& state, const std::vector<int>& favourites, bool insert,
                         bool touchRecords, bool remove, int index, const LocationRecord& record)
{
    const std::string path = LocationFilePath(state);
    if (!FileExists(path)) {
        ShowMessage("Could not open file " + path);
        return false;
    }
    auto raw = ReadRawLocationFile(path);
    if (!raw) {
        ShowMessage("Could not open file " + path);
        return false;
    }
    std::vector<LocationBytes>& records = raw->records;
    if (touchRecords) {
        const int n = static_cast<int>(records.size());
        // With 5 records an insertion may go at 0..5, where 5 appends, while an overwrite or
        // removal needs 0..4.
        const int limit = insert ? n : n - 1;
        if (index < 0 || index > limit) return false;
        if (insert)
            records.insert(records.begin() + index, EncodeLocationRecord(record));
        else if (remove)
            records.erase(records.begin() + index);
        else
            records[index] = EncodeLocationRecord(record);
    }
    return ReplaceLocationFile(path, EncodeLocationFile(favourites, records));
}

bool BuildLocationLists(AppState& state)
{
    const std::string path = LocationFilePath(state);
    auto file = FileExists(path) ? ReadLocationFile(path) : std::nullopt;
    // Checked before any list is cleared, so a failed read leaves the lists in memory as they
    // were.
    if (!file) {
        ShowMessage("Could not open file " + path);
        return false;
    }
    LocationLists& lists = state.Locations;
    lists.MasterNames.clear();
    for (const auto& r : file->records) lists.MasterNames.push_back(r.name);
    // Only ascending indices of existing entries name a favourite: item i of the boxes must
    // always be favourite i.
    lists.FavouriteList.clear();
    // With 8 records, favourites 2, 5, 5, 3, 9 become 2, 5: the repeat, the step back and the
    // index past the end are dropped. AddToFavorites needs this order for its binary search.
    for (int f : file->favourites) {
        if (f >= 0 && f < static_cast<int>(file->records.size()) &&
            (lists.FavouriteList.empty() || f > lists.FavouriteList.back()))
            lists.FavouriteList.push_back(f);
    }
    return true;
}

int FavouritePosition(const AppState& state, int master)
{
    const auto& fav = state.Locations.FavouriteList;
    const auto it = std::find(fav.begin(), fav.end(), master);
    return it == fav.end() ? -1 : static_cast<int>(it - fav.begin());
}

std::string FavouriteName(const AppState& state, int position)
{
    const auto& fav = state.Locations.FavouriteList;
    if (position < 0 || position >= static_cast<int>(fav.size())) return {};
    return MasterName(state, fav[position]);
}

std::string MasterName(const AppState& state, int master)
{
    return ValidMaster(state, master) ? state.Locations.MasterNames[master] : std::string();
}

// Returns the position among the favourites, also for a place already there, or -1 when the index
// is bad or the file cannot be written.
int AddToFavorites(AppState& state, int master)
{
    if (!ValidMaster(state, master)) return -1;
    const int existing = FavouritePosition(state, master);
    if (existing >= 0) return existing;
    std::vector<int> fav = state.Locations.FavouriteList;
    const auto it = std::lower_bound(fav.begin(), fav.end(), master);
    // Taken before the insertion, which makes the iterator invalid. Adding 5 to 2, 7 gives
    // position 1 and the list 2, 5, 7.
    const int position = static_cast<int>(it - fav.begin());
    fav.insert(it, master);
    if (!RewriteLocationFile(state, fav, false, false, false, 0)) return -1;
    state.Locations.FavouriteList = std::move(fav);
    return position;
}

// Makes the place a favourite first, so the current place has an entry in the favourites list. If
// that fails, the observer is not moved.
int UseAsCurrent(AppState& state, int master)
{
    const int position = AddToFavorites(state, master);
    if (position < 0) return -1;
    ApplyLocation(state, master);
    return position;
}

bool RemoveFromFavorites(AppState& state, int position)
{
    const int count = static_cast<int>(state.Locations.FavouriteList.size());
    // The last favourite cannot be removed, so the list never becomes empty this way.
    if (count <= 1 || position < 0 || position >= count) return false;
    std::vector<int> fav = state.Locations.FavouriteList;
    fav.erase(fav.begin() + position);
    if (!RewriteLocationFile(state, fav, false, false, false, 0)) return false;
    state.Locations.FavouriteList = std::move(fav);
    // Only the list changes: the observer stays where it is, also when its own place was removed.
    state.Locations.SelectedLocation = state.Settings.location;
    return true;
}

bool DeleteLocation(AppState& state, int master)
{
    if (!ValidMaster(state, master)) return false;
    LocationLists& lists = state.Locations;
    std::vector<int> fav;
    // Drops the deleted place and moves those after it down by one: deleting 4 turns 1, 4, 6 into
    // 1, 5.
    for (int f : lists.FavouriteList) {
        if (f < master) fav.push_back(f);
        else if (f > master) fav.push_back(f - 1);
    }
    if (!RewriteLocationFile(state, fav, false, true, true, master)) return false;
    // Needs the name, so it must run before MasterNames loses the entry. The location file is
    // already written, and a failure here does not bring the place back.
    RewritePlaceZone(state, lists.MasterNames[master], lists.MasterNames[master], "");
    lists.FavouriteList = std::move(fav);
    lists.MasterNames.erase(lists.MasterNames.begin() + master);
    const int n = static_cast<int>(lists.MasterNames.size());
    // A selection after the deleted place follows its entry down. One on the place itself keeps
    // its index, now the next entry, and the clamp takes it back to the last when there is no
    // next.
    if (lists.SelectedLocation > master) --lists.SelectedLocation;
    lists.SelectedLocation = std::clamp(lists.SelectedLocation, 0, std::max(n - 1, 0));

    int& location = state.Settings.location;
    if (location == master) {
        if (n > 0) {
            // The place that followed moves into the freed index; if the last was deleted, the new
            // last one is used. Deleting index 5 of 6 leaves n = 5 and gives 4.
            const int next = std::min(master, n - 1);
            UseAsCurrent(state, next);
        }
    } else if (location > master) {
        // The same place under its new index, so the observer and clock need no change.
        --location;
    }
    return true;
}

// Stores a place under its name, replacing the one with an equal name or inserting it in name
// order, and returns its index. On -1 the lists in memory are unchanged.
int SaveLocation(AppState& state, const LocationRecord& record, const std::string& zoneId)
{
    LocationRecord stored = record;
    stored.name = StoredName(record.name);
    LocationLists& lists = state.Locations;
    const int n = static_cast<int>(lists.MasterNames.size());
    // Finds the first name not before the new one, which relies on the list being in
    // CompareLocationNames order; inserting there keeps it so.
    int i = 0;
    while (i < n && CompareLocationNames(lists.MasterNames[i], stored.name) < 0) ++i;

    if (i < n && CompareLocationNames(lists.MasterNames[i], stored.name) == 0) {
        if (!RewriteLocationFile(state, lists.FavouriteList, false, true, false, i, stored)) return -1;
        // The old spelling is passed as well, since names that compare equal may differ in case
        // and the zone file is keyed by exact text.
        RewritePlaceZone(state, lists.MasterNames[i], stored.name, zoneId);
        lists.MasterNames[i] = stored.name;
    } else {
        std::vector<int> fav = lists.FavouriteList;
        // Favourites at or after the new entry move up by one: inserting at 4 turns 1, 4 into 1,
        // 5.
        for (int& f : fav)
            if (f >= i) ++f;
        if (!RewriteLocationFile(state, fav, true, true, false, i, stored)) return -1;
        RewritePlaceZone(state, stored.name, stored.name, zoneId);
        lists.FavouriteList = std::move(fav);
        lists.MasterNames.insert(lists.MasterNames.begin() + i, stored.name);
        // Only a real entry moves; with an empty list the new entry simply becomes entry 0.
        int& location = state.Settings.location;
        if (location < n && i <= location) ++location;
    }
    lists.SelectedLocation = i;
    // True when the current place was overwritten, whose new data must reach the observer and
    // clock. After an insertion it holds only if location lay at the old end of the list, as with
    // the first entry of an empty one.
    if (i == state.Settings.location) UseAsCurrent(state, i);
    return i;
}

DmsText SplitDegrees(double value)
{
    DmsText t;
    // The sign is kept apart because whole degrees cannot carry it: -0.5 has 0 degrees. -12.5125
    // splits into negative, 12, 30 and 45.00.
    t.negative = value < 0.0;
    double a = std::fabs(value);
    double degrees = std::floor(a);
    double minutes = std::floor((a - degrees) * 60.0);
    double seconds = ((a - degrees) * 60.0 - minutes) * 60.0;
    // Never show "60.00" seconds for a value a hair below the next minute.
    if (seconds >= 59.995) {
        // The carry may run on into the degrees: 29.999999 first gives 29, 59 and 59.9964, and
        // ends as 30, 0 and 0.00.
        seconds = 0.0;
        if (++minutes >= 60.0) {
            minutes = 0.0;
            ++degrees;
        }
    }
    t.degrees = IntToStr(static_cast<int>(degrees));
    t.minutes = IntToStr(static_cast<int>(minutes));
    t.seconds = FormatFloat("#0.00", seconds);
    return t;
}

// Brings a longitude in degrees to above -180 and up to 180 before splitting it, so negative means
// west: 270 becomes -90, and -180 becomes 180. fmod keeps the sign, hence the two cases.
DmsText SplitLongitude(double value)
{
    double east = std::fmod(value, 360.0);
    if (east > 180.0)
        east -= 360.0;
    else if (east <= -180.0)
        east += 360.0;
    return SplitDegrees(east);
}

} // namespace kestrune
