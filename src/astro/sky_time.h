#pragma once
// Date-time records and the clock. No Qt here.

namespace kestrune {

// A moment in local civil time (or Universal Time after LocalToUniversal). Field order as stored:
// day before month, minute before hour.
struct TIME {
    int year = 2000;
    int day = 1;
    int month = 1;
    int minute = 0;
    int hour = 0;
    int second = 0;
    float hundredths = 0.0f;
    double julianDay = 0.0;

    bool operator==(const TIME&) const = default;
};

} // namespace kestrune
