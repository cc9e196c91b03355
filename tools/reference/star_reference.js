// Writes reference apparent places of fixed stars (no proper motion): astronomy-engine's
// geocentric place with aberration, turned from J2000 to the true equator and equinox of date,
// for a few catalogue places at dates spread over 1900-2100.
//   npm install --prefix /tmp/ae astronomy-engine@2.1.19
//   NODE_PATH=/tmp/ae/node_modules node tools/reference/star_reference.js [EXTRA] > stars.csv
// EXTRA more places spread evenly over the sphere are added to the fixed ones.
// Columns: Julian day (UT), J2000 right ascension and declination, apparent right ascension and
// declination of date (all radians).
const A = require('astronomy-engine');
const stars = [[6.752477, -16.716116], [18.615649, 38.783689], [2.530195, 89.264109],
               [14.660765, -60.833976], [5.919529, 7.407064], [12.0, 0.0], [0.1, -85.0]];
const extra = parseInt(process.argv[2] || '0', 10);
for (let k = 0; k < extra; ++k) {
    // A Fibonacci lattice: even over the sphere, no two on one meridian.
    const z = 1 - 2 * (k + 0.5) / extra;
    const lon = (k * 2.399963229728653) % (2 * Math.PI);
    stars.push([lon * 12 / Math.PI, Math.asin(z) * 180 / Math.PI]);
}
const dates = [Date.UTC(1900, 0, 1), Date.UTC(1950, 6, 1, 6), Date.UTC(2000, 0, 1, 12),
               Date.UTC(2026, 11, 21, 8), Date.UTC(2061, 3, 15, 18), Date.UTC(2099, 11, 31)];
for (let k = 0; k < (extra > 0 ? 30 : 0); ++k)
    dates.push(Date.UTC(1900, 0, 1) + (k + 0.37) / 30 * (Date.UTC(2100, 0, 1) - Date.UTC(1900, 0, 1)));
console.log('jd,ra2000,dec2000,ra,dec');
for (const d of dates) {
    const time = A.MakeTime(new Date(d));
    const rot = A.Rotation_EQJ_EQD(time);
    for (const [raHours, decDeg] of stars) {
        // Far enough that no parallax shows.
        A.DefineStar(A.Body.Star1, raHours, decDeg, 1000);
        const v = A.RotateVector(rot, A.GeoVector(A.Body.Star1, time, true));
        const eq = A.EquatorFromVector(v);
        console.log([(time.ut + 2451545.0).toFixed(8), (raHours * Math.PI / 12).toFixed(12),
                     (decDeg * Math.PI / 180).toFixed(12), (eq.ra * Math.PI / 12).toFixed(12),
                     (eq.dec * Math.PI / 180).toFixed(12)].join(','));
    }
}
