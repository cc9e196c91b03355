// Writes the reference places the precise positions are compared with: geocentric apparent places
// of date (true equator and equinox, light time and aberration) of the Sun, Moon and planets at
// moments spread over 1900-2100, from one of two npm packages, each with its own theories and
// its own reduction to the apparent place:
//   astronomy-engine 2.1.19 (the default): truncated VSOP87 for the planets; its truncation
//     alone moves the planets by 6-19" (95th percentile), so it cannot check a planet to 5".
//   ephemeris 3.2.1 (--moshier): Moshier's analytical theories fitted to the JPL ephemeris
//     DE404, with his own precession, nutation, aberration and light deflection.
//   npm install --prefix /tmp/ae astronomy-engine@2.1.19 ephemeris@3.2.1
//   NODE_PATH=/tmp/ae/node_modules node tools/reference/precise_reference.js [COUNT] [--moshier] > reference.csv
// The first line names the package and its version ("# astronomy-engine 2.1.19"). Columns:
// Julian day (UT), body index, right ascension (rad), declination (rad), distance (AU, empty
// where the package gives none), Julian day (TT). The packages take Delta T from their own
// tables, so the places are compared at the Terrestrial Time of the last column.
const fs = require('fs');
const path = require('path');
const args = process.argv.slice(2);
const moshier = args.includes('--moshier');
const count = parseInt(args.find(a => !a.startsWith('--')) || '1306', 10);
const start = Date.UTC(1900, 0, 1), end = Date.UTC(2100, 0, 1);

// The version of an installed package, from the package.json above its main file.
function versionOf(name)
{
    for (let dir = path.dirname(require.resolve(name)); dir !== path.dirname(dir); dir = path.dirname(dir)) {
        const file = path.join(dir, 'package.json');
        if (fs.existsSync(file)) {
            const json = JSON.parse(fs.readFileSync(file, 'utf8'));
            if (json.name === name)
                return json.version;
        }
    }
    return 'unknown';
}

function moment(i)
{
    // Irregular steps, so the moments do not fall on one phase of any period.
    const f = (i + 0.5 * Math.sin(i * 1.7)) / count;
    return new Date(start + f * (end - start));
}

function row(jd, index, ra, dec, dist, tt)
{
    return [jd.toFixed(8), index, ra.toFixed(12), dec.toFixed(12), dist === null ? '' : dist.toFixed(12),
            tt.toFixed(8)].join(',');
}

const packageName = moshier ? 'ephemeris' : 'astronomy-engine';
console.log(`# ${packageName} ${versionOf(packageName)}`);
console.log('jd,body,ra,dec,distance,tt');
if (!moshier) {
    const A = require('astronomy-engine');
    const bodies = [[0, A.Body.Sun], [1, A.Body.Mercury], [2, A.Body.Venus], [3, A.Body.Mars],
                    [4, A.Body.Jupiter], [5, A.Body.Saturn], [6, A.Body.Uranus], [7, A.Body.Neptune],
                    [100, A.Body.Moon]];
    for (let i = 0; i < count; ++i) {
        const time = A.MakeTime(moment(i));
        const rot = A.Rotation_EQJ_EQD(time);
        for (const [index, body] of bodies) {
            const v = A.RotateVector(rot, A.GeoVector(body, time, true));
            const eq = A.EquatorFromVector(v);
            console.log(row(time.ut + 2451545.0, index, eq.ra * Math.PI / 12, eq.dec * Math.PI / 180, eq.dist,
                            time.tt + 2451545.0));
        }
    }
} else {
    // The package reads its date as Terrestrial Time and reports the Universal Time it took.
    const E = require('ephemeris');
    const bodies = [[0, 'sun'], [1, 'mercury'], [2, 'venus'], [3, 'mars'], [4, 'jupiter'], [5, 'saturn'],
                    [6, 'uranus'], [7, 'neptune'], [100, 'moon']];
    for (let i = 0; i < count; ++i) {
        const all = E.getAllPlanets(moment(i), 0, 0, 0);
        for (const [index, name] of bodies) {
            const p = all.observed[name].raw.position;
            const dist = name === 'sun' || name === 'moon' ? null : p.trueGeocentricDistance;
            console.log(row(all.date.julianUniversal, index, p.apparent.dRA, p.apparent.dDec, dist,
                            all.date.julianTerrestrial));
        }
    }
}
