// Writes the reference rise and set times the precise positions' rise and set are compared with:
// astronomy-engine's SearchRiseSet (topocentric place, standard refraction, the limb of the Sun
// and the Moon) for the Sun and the Moon at places from 45 S to 60 N on dates spread over
// 1900-2100.
//   npm install --prefix /tmp/ae astronomy-engine@2.1.19
//   NODE_PATH=/tmp/ae/node_modules node tools/reference/riseset_reference.js [DATES] > riseset.csv
// Columns: latitude and longitude (degrees, east positive), body index (0 Sun, 100 Moon),
// direction (1 rise, -1 set), Julian day (UT) of the event.
const A = require('astronomy-engine');
const dates = parseInt(process.argv[2] || '60', 10);
const sites = [[51.48, 0.0], [-33.87, 151.21], [40.71, -74.01], [35.68, 139.69], [-45.0, 170.5],
               [60.17, 24.94], [0.0, -78.5], [19.82, -155.47]];
const bodies = [[0, A.Body.Sun], [100, A.Body.Moon]];
const start = Date.UTC(1900, 0, 1), end = Date.UTC(2100, 0, 1);
console.log('lat,lon,body,direction,jd');
for (let i = 0; i < dates; ++i) {
    // Irregular steps, so the dates fall on every phase of the Moon.
    const f = (i + 0.5 * Math.sin(i * 2.3)) / dates;
    const date = new Date(start + f * (end - start));
    for (const [lat, lon] of sites) {
        const observer = new A.Observer(lat, lon, 0);
        for (const [index, body] of bodies) {
            for (const direction of [1, -1]) {
                const event = A.SearchRiseSet(body, observer, direction, date, 2);
                if (!event)
                    continue;
                console.log([lat, lon, index, direction, (event.ut + 2451545.0).toFixed(8)].join(','));
            }
        }
    }
}
