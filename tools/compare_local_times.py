#!/usr/bin/env python3
"""Compares the program's local time with Python's zoneinfo for every place of a data folder.

For each place of Cities.dat that CityZones.dat gives an IANA zone, the instants are the 15th of
every month of 2026 and 2027 at 12:00 UT (24 instants) and, for every change of the zone's clocks
in those two years, the instants one hour and one second before the change, the change itself and
one hour after it. The program's local time for each comes from `kestrune-render --local-times`,
which makes the place the observer as the location dialog does and shows the instant as the clock
does; zoneinfo's from the same zone name in the system's tz database.

    tools/compare_local_times.py [DATA_DIR] [RENDER_TOOL]      (defaults: build, build/kestrune-render)

Prints the count of places compared, of instants, and of places whose local time differs at some
instant (with the first difference of each); exits 1 when any differs.
"""

import datetime as dt
import struct
import subprocess
import sys
from zoneinfo import ZoneInfo

UTC = dt.timezone.utc


def read_cities(path):
    with open(path, "rb") as f:
        data = f.read()
    (favourites,) = struct.unpack_from("<i", data, 0)
    offset = 4 + 4 * favourites
    (count,) = struct.unpack_from("<i", data, offset)
    offset += 4
    names = []
    for k in range(count):
        raw = data[offset + 49 * k: offset + 49 * k + 32]
        names.append(raw.decode("cp1252", errors="replace").strip(" \0"))
    return names


def read_zones(path):
    zones = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not line or line.startswith("#") or "\t" not in line:
                continue
            zone, name = line.split("\t", 1)
            zones[name] = zone
    return zones


def transitions(zone, start, end):
    """The instants (UTC) in [start, end) at which the zone's offset changes."""
    tz = ZoneInfo(zone)
    out = []
    step = dt.timedelta(days=1)
    t = start
    previous = t.astimezone(tz).utcoffset()
    while t < end:
        n = t + step
        offset = n.astimezone(tz).utcoffset()
        if offset != previous:
            lo, hi = t, n   # the change lies in (lo, hi]
            while hi - lo > dt.timedelta(seconds=1):
                mid = lo + (hi - lo) / 2
                mid = mid.replace(microsecond=0)
                if mid.astimezone(tz).utcoffset() == previous:
                    lo = mid
                else:
                    hi = mid
            out.append(hi)
            previous = offset
        t = n
    return out


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else "build"
    tool = sys.argv[2] if len(sys.argv) > 2 else "build/kestrune-render"
    names = read_cities(data + "/Cities.dat")
    zones = read_zones(data + "/CityZones.dat")
    start = dt.datetime(2026, 1, 1, tzinfo=UTC)
    end = dt.datetime(2028, 1, 1, tzinfo=UTC)
    monthly = [dt.datetime(y, m, 15, 12, tzinfo=UTC) for y in (2026, 2027) for m in range(1, 13)]
    changes = {}
    lines, expected = [], {}
    compared = 0
    for index, name in enumerate(names):
        zone = zones.get(name)
        if zone is None:
            continue
        compared += 1
        if zone not in changes:
            changes[zone] = transitions(zone, start, end)
        instants = list(monthly)
        for c in changes[zone]:
            instants += [c - dt.timedelta(hours=1), c - dt.timedelta(seconds=1), c, c + dt.timedelta(hours=1)]
        tz = ZoneInfo(zone)
        for u in instants:
            key = (index, u.strftime("%Y-%m-%dT%H:%M:%S"))
            expected[key] = u.astimezone(tz).strftime("%Y-%m-%dT%H:%M:%S")
            lines.append("%d %s\n" % key)
    run = subprocess.run([tool, "--local-times", "--data", data], input="".join(lines),
                         capture_output=True, text=True, check=True)
    got = {}
    for line in run.stdout.splitlines():
        index, ut, local = line.split()
        got[(int(index), ut)] = local
    differ = {}
    for key, want in expected.items():
        have = got.get(key)
        if have != want and key[0] not in differ:
            differ[key[0]] = "%s (%s): at %sZ the program shows %s, zoneinfo %s" % (
                names[key[0]], zones[names[key[0]]], key[1], have, want)
    print("places compared: %d of %d (the rest have no IANA zone)" % (compared, len(names)))
    print("instants compared: %d" % len(expected))
    print("places that differ: %d" % len(differ))
    for index in sorted(differ):
        print("  " + differ[index])
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
