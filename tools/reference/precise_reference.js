// Writes the reference places the precise positions are compared with: geocentric apparent places
// of date (true equator and equinox, light time and aberration) of the Sun, Moon and planets from
// the npm package astronomy-engine, at moments spread over 1900-2100.
//   npm install --prefix /tmp/ae astronomy-engine
//   NODE_PATH=/tmp/ae/node_modules node tools/reference/precise_reference.js [COUNT] > reference.csv
// Columns: Julian day (UT), body index, right ascension (rad), declination (rad), distance (AU).
const A = require('astronomy-engine');
const count = parseInt(process.argv[2] || '1306', 10);
const bodies = [[0, A.Body.Sun], [1, A.Body.Mercury], [2, A.Body.Venus], [3, A.Body.Mars],
                [4, A.Body.Jupiter], [5, A.Body.Saturn], [6, A.Body.Uranus], [7, A.Body.Neptune],
                [100, A.Body.Moon]];
const start = Date.UTC(1900, 0, 1), end = Date.UTC(2100, 0, 1);
console.log('jd,body,ra,dec,distance');
for (let i = 0; i < count; ++i) {
    // Irregular steps, so the moments do not fall on one phase of any period.
    const f = (i + 0.5 * Math.sin(i * 1.7)) / count;
    const date = new Date(start + f * (end - start));
    const time = A.MakeTime(date);
    const jd = time.ut + 2451545.0;
    const rot = A.Rotation_EQJ_EQD(time);
    for (const [index, body] of bodies) {
        const v = A.RotateVector(rot, A.GeoVector(body, time, true));
        const eq = A.EquatorFromVector(v);
        console.log([jd.toFixed(8), index, (eq.ra * Math.PI / 12).toFixed(12),
                     (eq.dec * Math.PI / 180).toFixed(12), eq.dist.toFixed(12)].join(','));
    }
}
