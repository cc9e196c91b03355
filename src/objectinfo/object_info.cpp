/*
 * Turns the current object and the clock into the texts of the information window, and turns the
 * view onto that object. ReadStarPage comes first for a star: it loads the catalogue place and
 * motion into s.CurrentObject, from which ComputeTimedFields and PositionOfDate derive the place
 * of date without changing it. A body goes the other way, since ComputeTimedFields computes its
 * place and stores it in the current object, where the centring picks it up. Horizon angles, rise
 * and set take the sidereal time from the state, so it has to belong to the time passed in.
 */
#include "objectinfo/object_info.h"

#include <cmath>
#include <fstream>
#include <vector>

#include "state/sky_model.h"
#include "astro/frames.h"
#include "astro/riseset.h"
#include "catalogues/star_file.h"
#include "platform/binary_io.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "skyview/render.h"

namespace kestrune {

namespace {

// Turns the Moon group's distances from Earth radii into kilometres: 60 radii are written as
// 382688 km.
constexpr double kMoonKmPerEarthRadius = 6378.14;

// Two-letter names carry a trailing blank because FormatStarDesignation compares exactly three
// columns; "Mu" without it would match nothing.
const std::array<GreekLetter, 24> kGreek{{
    {"Alp", "α", "Alpha"}, {"Bet", "β", "Beta"},    {"Gam", "γ", "Gamma"},   {"Del", "δ", "Delta"},
    {"Eps", "ε", "Epsilon"}, {"Zet", "ζ", "Zeta"},  {"Eta", "η", "Eta"},     {"The", "θ", "Theta"},
    {"Iot", "ι", "Iota"},  {"Kap", "κ", "Kappa"},   {"Lam", "λ", "Lambda"},  {"Mu ", "μ", "Mu"},
    {"Nu ", "ν", "Nu"},    {"Xi ", "ξ", "Xi"},      {"Omi", "ο", "Omicron"}, {"Pi ", "π", "Pi"},
    {"Rho", "ρ", "Rho"},   {"Sig", "σ", "Sigma"},   {"Tau", "τ", "Tau"},     {"Ups", "υ", "Upsilon"},
    {"Phi", "φ", "Phi"},   {"Chi", "χ", "Chi"},     {"Psi", "ψ", "Psi"},     {"Ome", "ω", "Omega"},
}};

// Used exactly as listed: "Ant" keeps its abbreviation, Taurus is "Trs".
const std::array<ConstellationGenitive, 88> kConstellations{{
    {"And", "Andromedae"}, {"Ant", "Ant"}, {"Aps", "Apodis"}, {"Aqr", "Aquarii"},
    {"Aql", "Aquilae"}, {"Ara", "Arae"}, {"Ari", "Arietis"}, {"Aur", "Aurigae"},
    {"Boo", "Boötis"}, {"Cae", "Caeli"}, {"Cam", "Camelopardi"}, {"Cnc", "Cancri"},
    {"CVn", "Canum Venaticorum"}, {"CMa", "Canis Majoris"}, {"CMi", "Canis Minoris"},
    {"Cap", "Capricorni"}, {"Car", "Carinae"}, {"Cas", "Cassiopeiae"}, {"Cen", "Centauri"},
    {"Cep", "Cephei"}, {"Cet", "Ceti"}, {"Cha", "Chamaeleontis"}, {"Cir", "Circini"},
    {"Col", "Colombae"}, {"Com", "Comae Berenices"}, {"CrA", "Coronae Australis"},
    {"CrB", "Coronae Borealis"}, {"Crv", "Corvi"}, {"Crt", "Crateris"}, {"Cru", "Crucis"},
    {"Cyg", "Cygni"}, {"Dlp", "Delphini"}, {"Dor", "Doradus"}, {"Dra", "Draconis"},
    {"Equ", "Equulei"}, {"Eri", "Eridani"}, {"For", "Fornacis"}, {"Gem", "Geminorum"},
    {"Gru", "Gruis"}, {"Her", "Herculis"}, {"Hor", "Horologium"}, {"Hya", "Hydrae"},
    {"Hyi", "Hydri"}, {"Ind", "Indi"}, {"Lac", "Lacertae"}, {"Leo", "Leonis"},
    {"LMi", "Leonis Minoris"}, {"Lep", "Leporis"}, {"Lib", "Librae"}, {"Lup", "Lupi"},
    {"Lyn", "Lyncis"}, {"Lyr", "Lyrae"}, {"Men", "Mensae"}, {"Mic", "Microscopii"},
    {"Mon", "Monocerotis"}, {"Mus", "Muscae"}, {"Nor", "Normae"}, {"Oct", "Octantis"},
    {"Oph", "Ophiuchii"}, {"Ori", "Orionis"}, {"Pav", "Pavonis"}, {"Peg", "Pegasi"},
    {"Per", "Persei"}, {"Phe", "Phoenicis"}, {"Pic", "Pictoris"}, {"Psc", "Piscium"},
    {"PsA", "Piscis Austrini"}, {"Pup", "Puppis"}, {"Pyx", "Pyxidis"}, {"Ret", "Reticuli"},
    {"Sge", "Sagittae"}, {"Sgr", "Sagittarii"}, {"Sco", "Scorpii"}, {"Scl", "Sculptoris"},
    {"Sct", "Scuti"}, {"Ser", "Serpentis"}, {"Sex", "Sextantis"}, {"Trs", "Tauri"},
    {"Tel", "Telescopii"}, {"Tri", "Trianguli"}, {"TrA", "Trianguli Australis"},
    {"Tuc", "Tucanae"}, {"UMa", "Ursae Majoris"}, {"UMi", "Ursae Minoris"}, {"Vel", "Velorum"},
    {"Vir", "Virginis"}, {"Vol", "Volantis"}, {"Vul", "Vulpeculae"},
}};

// Strips blanks only; tabs and line ends stay. A text of nothing but blanks becomes empty.
std::string Trim(const std::string& t)
{
    const auto b = t.find_first_not_of(' ');
    // Without this exit substr would be called with npos as its start and throw.
    if (b == std::string::npos)
        return {};
    return t.substr(b, t.find_last_not_of(' ') - b + 1);
}

// A component digit as its superscript ("²"); another character after a blank; none for a blank.
std::string SuperscriptDigit(char c)
{
    static const char* const kDigits[10] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    if (c >= '0' && c <= '9')
        return kDigits[c - '0'];
    return c == ' ' ? std::string() : std::string(" ") + c;
}

// Declinations, elevations, azimuths and galactic angles share this one format; only right
// ascensions are written differently.
std::string Angle(float a) { return DeclinationText(a, false); }

std::string StarFullPath(const AppState& s) { return s.Settings.ProgPath + "Catalogs/SAO/SAO_FULL.DAT"; }
std::string StarNamePath(const AppState& s) { return s.Settings.ProgPath + "Catalogs/SAO/NAME_CROSSREF.DAT"; }

// An epoch of 0 from the frames counts as none given, and the star places are then taken as J2000.
double StarEpoch(const AppState& s)
{
    const double e = s.Frames.EpochOf(kStarSet);
    return e != 0.0 ? e : kJ2000Epoch;
}

// Works on copies, so the current object keeps its catalogue place. Storing the result there would
// add precession and proper motion again on the next call.
void StarPositionOfDate(AppState& s, double jd, float& ra, float& dec)
{
    const CurrentObjectRecord& c = s.CurrentObject;
    ra = c.ra;
    dec = c.dec;
    StarPlaceOfDate(ra, dec, c.pmRA, c.pmDec, jd, StarEpoch(s), s.Frames.precession, s.Settings.PrecisePositions);
}

// Elevation and azimuth now, and rise and set of a place that holds still over the day (stars,
// deep-sky objects) at the almanacs' altitude.
void HorizonTexts(const AppState& s, float ra, float dec, const TIME& t, const char* elevation,
                  const char* azimuth, TimedFieldTexts& out)
{
    float az = 0.0f, alt = 0.0f;
    EquatorialToHorizon(ra, dec, s.LocalSiderealTime, s.Observer, az, alt);
    // The labels come from the caller because the star page pads some of its own with blanks to
    // line the values up.
    out.Elevation = elevation + Angle(alt);
    out.Azimuth = azimuth + Angle(az);
    out.RiseTime = "Rising time: " + RiseTimeText(ra, dec, s.LocalSiderealTime, t, s.Observer, kStarRiseSetAltitude);
    out.SetTime = "Setting time: " + SetTimeText(ra, dec, s.LocalSiderealTime, t, s.Observer, kStarRiseSetAltitude);
}

// Rise and set of body b, followed as it moves: its place is taken again at each time found,
// and the states are left at jd as the rest of the window reads them. The Moon's place is the
// geocentric one, whose parallax its standard altitude holds (a topocentric place would be for
// the sidereal time of now, not of the event).
void BodyRiseSetTexts(AppState& s, int b, const TIME& t, TimedFieldTexts& out)
{
    const RiseSetPlaceAt place = BodyRiseSetPlace(s, b);
    out.RiseTime = "Rising time: " + RiseTimeText(place, s.LocalSiderealTime, t, s.Observer);
    out.SetTime = "Setting time: " + SetTimeText(place, s.LocalSiderealTime, t, s.Observer);
    // Taking the place at the rise and set times moves the body's state. Without this call
    // ComputeTimedFields would go on to read the distance, phase and magnitude of another moment
    // than t.
    BodyPosition(s, b, t.julianDay);
}

// The conversion overwrites its arguments, hence the local copies: right ascension goes in and
// longitude comes out in the same variable, and likewise declination and latitude.
void GalacticTexts(AppState& s, float ra, float dec, const char* lat, TimedFieldTexts& out)
{
    float l = ra, b = dec;
    EquatorialToGalactic(l, b, s.Frames);
    out.GalRA = "Galactic long.: " + Angle(l);
    out.GalDec = lat + Angle(b);
}

} // namespace

void StarPlaceOfDate(AppState& s, double jd, float ra0, float dec0, float pmRA, float pmDec, float& ra, float& dec)
{
    // The call below picks the overload without AppState, which changes ra and dec in place, so
    // they have to hold the catalogue place first. The current object is not read, so this works
    // for a star that is not the selected one.
    ra = ra0;
    dec = dec0;
    StarPlaceOfDate(ra, dec, pmRA, pmDec, jd, StarEpoch(s), s.Frames.precession, s.Settings.PrecisePositions);
}

const std::array<GreekLetter, 24>& GreekLetters() { return kGreek; }
const std::array<ConstellationGenitive, 88>& ConstellationGenitives() { return kConstellations; }

void PositionOfDate(AppState& s, double jd, float& ra, float& dec)
{
    if (s.CurrentObject.category == StarCategory) {
        StarPositionOfDate(s, jd, ra, dec);
        return;
    }
    // For a body jd has no effect here: the stored place is returned as it stands and is only as
    // recent as the last ComputeTimedFields that wrote it.
    ra = s.CurrentObject.ra;
    dec = s.CurrentObject.dec;
    // The catalogue epoch is fixed at J2000 for deep-sky objects, while stars ask StarEpoch for
    // theirs.
    if (IsDeepSkyCategory(s.CurrentObject.category))
        CataloguePlaceOfDate(ra, dec, jd, kJ2000Epoch, s.Settings.PrecisePositions, s.Frames.precession);
}

TimedFieldTexts ComputeTimedFields(AppState& s, const TIME& t)
{
    TimedFieldTexts out;
    const double jd = t.julianDay;
    // Set before any branch, so even a result that stays invalid tells which day it was asked for.
    out.jd = jd;
    CurrentObjectRecord& c = s.CurrentObject;

    if (IsDeepSkyCategory(c.category) && !(std::isfinite(c.ra) && std::isfinite(c.dec))) {
        // A damaged record gave no place (its page has said so): nothing follows from it.
        out.RA = "Right ascension: n.a.";
        out.Dec = "Declination: n.a.";
        out.GalRA = "Galactic long.: n.a.";
        out.GalDec = "Galactic lat.: n.a.";
        out.Elevation = "Elevation: n.a.";
        out.Azimuth = "Azimuth: n.a.";
        out.RiseTime = "Rising time: n.a.";
        out.SetTime = "Setting time: n.a.";
        // A magnitude of exactly -100 marks an object without one. The comparison with == holds
        // because a float represents -100 without rounding.
        out.VMag = c.magnitude == -100.0f ? std::string("Visual magnitude: n.a.")
                                          : "Visual magnitude: " + FormatFloat("#0.0", c.magnitude);
        out.valid = true;
    } else if (IsDeepSkyCategory(c.category)) {
        // The stored place is the catalogue's, J2000; the sky view draws the object at its place
        // of date, where the horizon, rise and set follow it. Galactic coordinates are of J2000.
        float ra = 0.0f, dec = 0.0f;
        PositionOfDate(s, jd, ra, dec);
        out.RA = "Right ascension: " + RightAscensionText(NormalizeAngle(ra));
        out.Dec = "Declination: " + Angle(dec);
        out.RA2000 = "Right ascension J2000: " + RightAscensionText(NormalizeAngle(c.ra));
        out.Dec2000 = "Declination J2000: " + Angle(c.dec);
        GalacticTexts(s, c.ra, c.dec, "Galactic lat.: ", out);
        out.VMag = c.magnitude == -100.0f ? std::string("Visual magnitude: n.a.")
                                          : "Visual magnitude: " + FormatFloat("#0.0", c.magnitude);
        HorizonTexts(s, ra, dec, t, "Elevation: ", "Azimuth: ", out);
        out.valid = true;
    } else if (c.category == StarCategory) {
        float ra = 0.0f, dec = 0.0f;
        StarPositionOfDate(s, jd, ra, dec);
        out.RA = "Right ascension: " + RightAscensionText(NormalizeAngle(ra));
        out.Dec = "Declination:         " + Angle(dec);
        out.VMag = "Visual magnitude:             " + FormatFloat("#0.00", c.magnitude);
        // The star stands where the sky view draws it, at its place of date.
        HorizonTexts(s, ra, dec, t, "Elevation: ", "Azimuth:   ", out);
        GalacticTexts(s, ra, dec, "Galactic lat.:    ", out);
        out.valid = true;
    } else if (c.category == PlanetCategory) {
        const int b = c.numberOf(PlanetCategory);
        // The range test has to come first, as b indexes the state array below. BodyPosition then
        // brings the body's state to jd; when it fails, the texts are returned empty with valid
        // still false.
        if (b < 0 || b >= kBodySlots || !BodyPosition(s, b, jd))
            return out;
        const BodyState& st = s.Elements.states[std::size_t(b)];
        // The state's longitude and latitude serve as right ascension and declination here.
        // Storing them is what lets PositionOfDate answer for a body.
        c.ra = float(st.longitude);
        c.dec = float(st.latitude);
        out.RA = "Right ascenssion: " + RightAscensionText(NormalizeAngle(c.ra));
        out.Dec = "Declination: " + Angle(c.dec);
        HorizonTexts(s, c.ra, c.dec, t, "Elevation: ", "Azimuth: ", out);
        // Must follow HorizonTexts, which has just written rise and set times for a place that
        // holds still; these replace them with times that follow the body's motion. Elevation and
        // azimuth from that call remain.
        BodyRiseSetTexts(s, b, t, out);
        // The Sun has no phase, so it gets fixed texts and PhaseAndMagnitude is not asked about
        // it.
        if (b == Sun) {
            out.VMag = "Visual magnitude: -26.75";
            out.Illumination = "Illuminated fraction: 100%";
        } else {
            const PhaseMagnitude pm = PhaseAndMagnitude(s.Elements, b);
            out.VMag = "Visual magnitude: " + FormatFloat("###0.00", pm.magnitude);
            // The fraction runs from 0 to 1: 0.5 is written as 50.0%.
            out.Illumination = "Illuminated fraction: " + FormatFloat("##0.0", pm.fraction * 100.0) + "%";
        }
        // The Moon group's distances are in Earth radii, everything else in AU.
        if (b >= 100 && b < 200)
            out.Distance = "Distance: " + FormatFloat("0", st.distance * kMoonKmPerEarthRadius) + " km";
        else
            out.Distance = "Distance: " + FormatFloat("#0.000000", st.distance) + " AU";
        out.valid = true;
    }
    return out;
}

// Cuts the designation by fixed columns and looks the Greek letter and constellation up by exact
// match. "58 Alp Ori" with the name "Betelgeuse" gives Pre "Names: 58", Greek "α", Suf " Orionis,
// Betelgeuse", plain "58 α Orionis, Betelgeuse" and name "58 Alpha Orionis, Betelgeuse".
StarDesignationTexts FormatStarDesignation(const std::string& designation, const std::string& name)
{
    std::string d = designation;
    // Brings every designation to ten columns, so that the substr calls and d[6] stay in range for
    // a short or empty one; anything beyond the tenth column is dropped.
    d.resize(10, ' ');
    StarDesignationTexts out;
    const std::string greek = d.substr(3, 3);
    // An abbreviation not in the table leaves the letter and its name empty, and plain is then
    // built without a letter.
    for (const GreekLetter& g : kGreek) {
        if (greek == g.abbreviation) {
            out.Greek = g.letter;
            out.name = g.name;
            break;
        }
    }
    const std::string flamsteed = Trim(d.substr(0, 3));
    out.name = flamsteed + " " + out.name;
    // Suf and name write the component after a blank, while plain sets a digit as a superscript:
    // "6  Bet1Cyg" gives the Suf " 1 Cygni" but the plain text "6 β¹ Cygni".
    const std::string component = d[6] != ' ' ? std::string(" ") + d[6] : std::string();
    const std::string constellation = d.substr(7, 3);
    std::string rest;
    // An unknown constellation adds no genitive; the rest of the text is still built.
    for (const ConstellationGenitive& cn : kConstellations) {
        if (constellation == cn.abbreviation) {
            rest = std::string(" ") + cn.genitive;
            break;
        }
    }
    // The comma stands between a designation and a name, never after the last of them.
    const bool designated = d.find_first_not_of(' ') != std::string::npos;
    // For a star with a common name but a blank designation, the name stands alone without the
    // comma.
    if (!name.empty())
        rest += (designated ? ", " : "") + name;
    const std::string tail = component + rest;
    out.name += tail;
    out.Pre = "Names: " + flamsteed;
    out.Suf = tail;
    // The letter with its component as one designation: "58 α Orionis", "8 β¹ Cygni".
    out.plain = out.Greek.empty() ? flamsteed + tail
                                  : flamsteed + " " + out.Greek + SuperscriptDigit(d[6]) + rest;
    return out;
}

StarDesignationTexts FormatStarDesignation(const std::string& designation, const std::string& name,
                                           CurrentObjectRecord& current)
{
    StarDesignationTexts t = FormatStarDesignation(designation, name);
    current.name = t.name;
    return t;
}

// The current object is touched only after the record has passed its checks and the name file is
// known to exist, so an earlier return leaves the former object whole. out.read is set at the very
// end: with the name file missing, the caller gets the catalogue number text but read stays false.
StarPageTexts ReadStarPage(AppState& s, int n)
{
    StarPageTexts out;
    const std::string fullPath = StarFullPath(s);
    if (!FileExists(fullPath)) {
        ShowMessage("Could not open file " + fullPath);
        return out;
    }
    FullStarRecord rec;
    {
        // A wrong file shape is reported but does not end the read, since record n may still lie
        // wholly inside the file.
        const std::string shape = RecordFileShapeDamage(fullPath, 0, kFullStarRecordSize);
        if (!shape.empty())
            ReportDamagedFileOnce(fullPath, shape);
    }
    {
        std::ifstream in(fullPath, std::ios::binary);
        in.seekg(0, std::ios::end);
        const std::int64_t size = in.tellg();
        // Only records wholly inside the file: a number past its end shows nothing.
        if (n < 1 || FullStarRecordOffset(n) + kFullStarRecordSize > size)
            return out;
        // Just this one record is read, not the whole file; a short read ends the method with
        // empty fields.
        std::vector<std::uint8_t> bytes(kFullStarRecordSize);
        in.seekg(FullStarRecordOffset(n));
        in.read(reinterpret_cast<char*>(bytes.data()), kFullStarRecordSize);
        if (!in)
            return out;
        BinaryReader r(std::move(bytes));
        if (!ReadFullStarRecord(r, rec))
            return out;
    }
    // Record n holds SAO n, or a zero record for a number without a star.
    {
        // A record's own number must agree with its position in the file, because the seek relies
        // on that order. Zero is let through for numbers that have no star.
        const bool own = rec.number == n || rec.number == 0;
        // Proper motions are in arc seconds a year. Even Barnard's Star, the fastest known, moves
        // only about 10, so the bound of 100 leaves wide room for real stars and still catches
        // garbage.
        const bool place = PlausibleSkyPlace(rec.ra, rec.dec) && std::isfinite(rec.pmRA) && std::isfinite(rec.pmDec) &&
                           std::fabs(rec.pmRA) < 100.0f && std::fabs(rec.pmDec) < 100.0f;
        // When several checks fail, the wrong number takes precedence in the message, as it shows
        // that the record belongs to another star.
        if (!own || !place || HoldsControlCharacter(rec.spectral)) {
            ReportDamagedFileOnce(fullPath, "record " + IntToStr(n) + (own ? " has a place, motion or type no star has"
                                                                          : " holds SAO " + IntToStr(rec.number)));
            return out;
        }
    }
    // Filled in before the name file is opened, so the number is shown even if that file is
    // missing.
    out.stNum = "SAO catalogue number: " + IntToStr(rec.number);

    const std::string namePath = StarNamePath(s);
    if (!FileExists(namePath)) {
        ShowMessage("Could not open file " + namePath);
        return out;
    }
    CurrentObjectRecord& c = s.CurrentObject;
    // Many stars may have no name record; without clearing, such a star would keep the name text
    // of the object selected before it.
    c.name.clear();
    BinaryReader names = BinaryReader::FromFile(namePath);
    NameRecord nr;
    {
        const std::string shape = RecordFileShapeDamage(names.size(), 0, kNameRecordSize);
        if (!shape.empty())
            ReportDamagedFileOnce(namePath, shape);
    }
    int noStar = 0;   // the first record that names no star
    // The name records are searched one after another until the star's number turns up. A file
    // shorter than kNameRecords ends the loop through the failing seek or read.
    for (int k = 0; k < kNameRecords; ++k) {
        if (!names.seek(std::size_t(k) * kNameRecordSize) || !ReadNameRecord(names, nr))
            break;
        // The test on noStar keeps the first bad record, and k + 1 makes its number 1-based for
        // the message.
        if ((nr.number < 1 || nr.number > kSaoNumbers || HoldsControlCharacter(nr.designation) ||
             HoldsControlCharacter(nr.name)) && noStar == 0)
            noStar = k + 1;
        if (nr.number == rec.number) {
            // This overload also writes the name text into the current object, besides returning
            // the parts for the page.
            const StarDesignationTexts t = FormatStarDesignation(nr.designation, nr.name, c);
            out.Pre = t.Pre;
            out.Greek = t.Greek;
            out.Suf = t.Suf;
            break;
        }
    }

    // Covers just the records passed on the way to the star's own; damage behind it goes unnoticed
    // in this read.
    if (noStar > 0)
        ReportDamagedFileOnce(namePath, "record " + IntToStr(noStar) + " names no star");

    // The catalogue place is stored, not the place of date; StarPositionOfDate carries it to the
    // date on each use, together with the motions set here.
    c.ra = rec.ra;
    c.pmRA = rec.pmRA;
    out.stRApm = "Right ascension proper motion: " + FormatFloat("0.0000", rec.pmRA) + "\"/y";
    c.dec = rec.dec;
    c.pmDec = rec.pmDec;
    out.stDECpm = "Declination proper motion:        " + FormatFloat("#0.0000##", rec.pmDec) + "\"/y";
    // The file holds magnitudes as hundredths: 45 becomes 0.45.
    c.magnitude = float(rec.magnitude) * 0.01f;
    out.stType = "Spectral type: " + rec.spectral;
    out.read = true;
    return out;
}

std::string BodyName(const AppState& s, int body)
{
    // The range test guards both HasBody and the index below. The Sun is exempt from HasBody, so
    // its name is read from its record whatever that call says.
    if (body < 0 || body >= kBodySlots || (body != Sun && !s.Elements.HasBody(body)))
        return {};
    return Trim(s.Elements.records[std::size_t(body)].name);
}

void CenterViewOnObject(AppState& s, const StatusWriter& out)
{
    float ra = 0.0f, dec = 0.0f;
    // The place is taken for the program's current time because the sidereal time used below
    // belongs to that time.
    PositionOfDate(s, s.Settings.CurrentTime.julianDay, ra, dec);
    if (!std::isfinite(ra) || !std::isfinite(dec))
        return;   // an object without a place (a damaged record) leaves the view where it is
    float az = 0.0f, alt = 0.0f;
    EquatorialToHorizon(ra, dec, s.LocalSiderealTime, s.Observer, az, alt);
    s.View.Azimuth = az;
    s.View.Elevation = alt;
    // Has to follow the two new angles and precede the read-outs and the redraw, which would
    // otherwise work with the trigonometry of the old direction.
    UpdateViewTrig(s.View);
    ShowReadouts(s, s.View.cx, s.View.cy, true, true, out);
    GuardedRedrawSky(s, false);
}

} // namespace kestrune
