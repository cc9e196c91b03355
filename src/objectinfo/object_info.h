#pragma once
// What the object information window shows, as texts: the time-dependent fields of every page,
// the star page's record and names, and the centring of the view on the current object. No
// widgets here, so the tests read the texts without a window.

#include <array>
#include <string>

#include "state/app_state.h"
#include "skyview/readouts.h"

namespace kestrune {

constexpr bool IsDeepSkyCategory(int category) { return category >= RngcCategory && category <= Rc3Category; }

// The time-dependent fields of the current category's page. Fields a page does not have stay
// empty: galactic coordinates for bodies, illumination and distance for everything else.
struct TimedFieldTexts {
    std::string RA, Dec, GalRA, GalDec, VMag, Elevation, Azimuth, RiseTime, SetTime;
    std::string RA2000, Dec2000;   // deep-sky objects: the catalogue place beside the place of date
    std::string Illumination, Distance;
    double jd = 0.0;        // the Julian day they were computed for
    bool valid = false;     // false when the current object has nothing to show
};

// The fields for the current object at t. Every caller passes the program's current time, so
// the sidereal time is the state's. For a body its position is recomputed at t and becomes the
// stored position of the current object.
TimedFieldTexts ComputeTimedFields(AppState& s, const TIME& t);

// The position the horizon coordinates, rise and set and the centring use, where the sky view
// draws the object: a star's catalogue position carried to the date with its proper motion, a
// deep-sky object's J2000 place precessed to the date, otherwise the stored position.
void PositionOfDate(AppState& s, double jd, float& ra, float& dec);

// The Greek letters of the star designations: the name file's abbreviation ("Alp", "Mu "), the
// letter and its name.
struct GreekLetter {
    const char* abbreviation;
    const char* letter;
    const char* name;
};
const std::array<GreekLetter, 24>& GreekLetters();
// The 88 constellations: the name file's abbreviation (Taurus is "Trs") and the genitive the
// pages write.
struct ConstellationGenitive {
    const char* abbreviation;
    const char* genitive;
};
const std::array<ConstellationGenitive, 88>& ConstellationGenitives();

// A star's catalogue place (radians) and proper motion (arc seconds a year) carried to jd, where
// the sky view draws it.
void StarPlaceOfDate(AppState& s, double jd, float ra0, float dec0, float pmRA, float pmDec, float& ra, float& dec);

// Name texts of a star from its designation (1-3 Flamsteed number, 4-6 Greek abbreviation,
// 7 component, 8-10 constellation) and common name.
struct StarDesignationTexts {
    std::string Pre;     // "Names: " + Flamsteed number
    std::string Greek;   // the Greek letter, empty when there is none
    std::string Suf;     // component, genitive and common name
    std::string plain;   // the search text: Flamsteed number, letter and Suf ("58 α Orionis, Betelgeuse")
    std::string name;    // the name text of the current object
};
StarDesignationTexts FormatStarDesignation(const std::string& designation, const std::string& name);
// The same, making `name` the current object's name text (the search's use).
StarDesignationTexts FormatStarDesignation(const std::string& designation, const std::string& name,
                                           CurrentObjectRecord& current);

// The star page's own fields (the timed ones come from ComputeTimedFields).
struct StarPageTexts {
    bool read = false;   // the record was found in the file
    std::string stNum, Pre, Greek, Suf, stRApm, stDECpm, stType;
};
// Reads the full record of SAO number n by direct seek and its names from the name file, and
// sets the current object's position, proper motion, magnitude and name text. A missing file is
// reported ("Could not open file " + path) and ends the read; a number outside the record file
// gives empty fields and leaves the current object as it was.
StarPageTexts ReadStarPage(AppState& s, int n);

// The name of body b from the element file; empty for an index that holds no body.
std::string BodyName(const AppState& s, int body);

// Turns the view onto the current object, shows both read-outs for the image centre and runs a
// guarded full redraw.
void CenterViewOnObject(AppState& s, const StatusWriter& out);

} // namespace kestrune
