#!/usr/bin/env python3
"""Damages each data file in turn and runs kestrune-render on a copy of the data folder.

Usage: tests/damage_table.py [BUILD_DIR] [--jobs N] [--only SUBSTRING] [--list]

Each case is one file damaged one way (missing, empty, cut, random, flipped, absurd count); the
copy links every other file to the build's data folder. The render draws the sky with every
deep-sky catalogue on and, with --pages, fills the object window's pages, so the files the window
reads are read too. A case is

  said       a message names the damaged file ("Could not open file ...", "File ... is damaged: ..."),
             or, for the text files read by conversion (Kestrune.ini, OElem.dat, PPath.dat), the
             reader's conversion error ends the read
  silent     no message names it, but the picture or the pages differ from the undamaged run
  no effect  no message, and nothing drawn or shown differs
  crashed    the render died (a signal, or an exit code other than 0 and 1)

Prints one line per case that is not said, then the table per group of files.
"""

import concurrent.futures
import hashlib
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

START_UP = [
    "Kestrune.ini", "Cities.dat", "CityZones.dat", "OElem.dat", "PPath.dat",
    "Catalogs/SAO/SAO_str.DAT", "Catalogs/SAO/SAO_SORTED.DAT",
    "Constellations/Boundaries.dat", "Constellations/Figures.dat", "Constellations/CNames.dat",
    "Symbols/Planets.bmp", "Symbols/NonStellar.bmp", "Symbols/Compas.bmp",
    "Symbols/Stars/0.bmp", "Symbols/Stars/40.bmp",
]
DEEP_SKY_POSITIONS = [
    "Catalogs/RNGC/RNGC.DAT", "Catalogs/IC/IC.DAT", "Catalogs/Messier/Messier.DAT",
    "Catalogs/Lynd/Lynd.dat", "Catalogs/Barnard/Barnard.dat", "Catalogs/Arp/Arp.dat",
    "Catalogs/RC3/RC3_SORTED.DAT",
]
WINDOW = [
    "Catalogs/SAO/SAO_FULL.DAT", "Catalogs/SAO/NAME_CROSSREF.DAT", "Catalogs/XRef/Names.dat",
    "Catalogs/RNGC/RNGC_FULL.DAT", "Catalogs/IC/IC_FULL.DAT", "Catalogs/IC/ICXRef.dat",
    "Catalogs/RNGC/NGCSTR.DAT", "Catalogs/RNGC/RNGCSTR.DAT", "Catalogs/Lynd/Lynd_FULL.DAT",
    "Catalogs/Arp/arp_xref.dat", "Catalogs/RC3/RC3_NAMES.dat", "Catalogs/RC3/RC3_XREF.dat",
    "Images/ImageFiles.dat", "Images/NoImage.bmp", "Images/M31.bmp",
]
GROUPS = [("start-up files", START_UP), ("deep-sky position files", DEEP_SKY_POSITIONS),
          ("object window files", WINDOW)]
DAMAGES = ["missing", "empty", "cut", "random", "flipped", "absurd count"]
# Only the data folder's own files are linked into a copy.
DATA_TOPS = ("Catalogs", "Constellations", "Symbols", "Planets", "Images")


def damaged(data, how, seed):
    if how == "empty":
        return b""
    if how == "cut":
        # Past the middle, and not on a record boundary of any common size.
        return data[: max(1, len(data) * 3 // 5) | 1]
    if how == "random":
        rng = random.Random(seed)
        return bytes(rng.getrandbits(8) for _ in range(len(data)))
    if how == "flipped":
        return data[::-1]
    if how == "absurd count":
        # The first count of the file (or its first 4 bytes) as large as an int32 goes.
        return struct.pack("<i", 2**31 - 1) + data[4:]
    raise ValueError(how)


def mirror(source, target):
    for top, dirs, files in os.walk(source):
        rel = os.path.relpath(top, source)
        first = rel.split(os.sep)[0]
        if rel != "." and first not in DATA_TOPS:
            dirs[:] = []
            continue
        os.makedirs(os.path.join(target, rel), exist_ok=True)
        for f in files:
            if rel == "." and not (f.endswith((".dat", ".DAT", ".ini", ".bmp"))):
                continue
            os.symlink(os.path.join(top, f), os.path.join(target, rel, f))


def render(build, folder):
    sky = os.path.join(folder, "sky.png")
    pages = os.path.join(folder, "pages.txt")
    p = subprocess.run(
        [os.path.join(build, "kestrune-render"), "--data", folder, "--date", "2026-01-15", "--time", "21:00",
         "--size", "800x600", "--out", sky, "--pages", pages],
        capture_output=True, text=True, errors="replace", timeout=300,
        env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    digest = hashlib.sha256()
    for f in (sky, pages):
        if os.path.exists(f):
            with open(f, "rb") as h:
                digest.update(h.read())
    return p.returncode, p.stderr, digest.hexdigest()


def prepare(build, work, settings):
    """A copy of the data folder whose settings show every catalogue."""
    base = os.path.join(work, "base")
    mirror(build, base)
    os.unlink(os.path.join(base, "Kestrune.ini"))
    with open(os.path.join(base, "Kestrune.ini"), "w") as f:
        f.write(settings)
    return base


def run_case(build, work, base, rel, how, index):
    folder = os.path.join(work, "case%d" % index)
    shutil.copytree(base, folder, symlinks=True)
    path = os.path.join(folder, rel)
    with open(path, "rb") as f:
        original = f.read()
    os.unlink(path)
    if how != "missing":
        with open(path, "wb") as f:
            f.write(damaged(original, how, rel + how))
    rc, err, digest = render(build, folder)
    shutil.rmtree(folder, ignore_errors=True)
    messages = [line for line in err.splitlines() if line.startswith("Kestrune: ")]
    # A text file's conversion error is its reader's own message (the read ends there); it names
    # the value, not the file.
    converting = rel.endswith((".ini", "OElem.dat", "PPath.dat"))
    named = [line for line in messages if rel in line.replace("//", "/")]
    # Conversion errors quote the value first: "'abc' is not a valid integer value".
    if converting and not named:
        named = [line for line in messages if line.startswith("Kestrune: '")]
    return rel, how, rc, named, digest, "\n".join(messages)


def main():
    args = sys.argv[1:]
    build = "build"
    jobs, only, listing = 4, "", False
    while args:
        a = args.pop(0)
        if a == "--jobs":
            jobs = int(args.pop(0))
        elif a == "--only":
            only = args.pop(0)
        elif a == "--list":
            listing = True
        else:
            build = a
    build = os.path.abspath(build)
    with open(os.path.join(build, "Kestrune.ini")) as f:
        lines = f.read().splitlines()
    for i, line in enumerate(lines):
        if line.startswith("UseCat="):
            lines[i] = "UseCat={1,1,1,1,1,1,1}"
        if line.startswith("ShowDeepSky="):
            lines[i] = "ShowDeepSky=true"
    settings = "\n".join(lines) + "\n"

    work = tempfile.mkdtemp(prefix="kestrune-damage-")
    try:
        base = prepare(build, work, settings)
        rc, err, clean = render(build, base)
        if rc != 0 or "Kestrune: " in err:
            print("the undamaged folder does not render quietly:\n" + err)
            return 1
        cases = [(rel, how) for _, files in GROUPS for rel in files for how in DAMAGES if only in rel]
        results = {}
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            futures = [pool.submit(run_case, build, work, base, rel, how, i) for i, (rel, how) in enumerate(cases)]
            for fut in futures:
                rel, how, rc, named, digest, err = fut.result()
                if rc not in (0, 1):
                    kind = "crashed"
                elif named:
                    kind = "said"
                elif digest != clean:
                    kind = "silent"
                else:
                    kind = "no effect"
                results[(rel, how)] = kind
                if kind != "said" or listing:
                    shown = named[0] if named else (err.strip().splitlines() or [""])[-1][:150]
                    print("%-10s %-34s %-13s %s" % (kind, rel, how, shown))
        print()
        print("%-26s %6s %6s %7s %10s %8s" % ("files", "cases", "said", "silent", "no effect", "crashed"))
        total = {"cases": 0, "said": 0, "silent": 0, "no effect": 0, "crashed": 0}
        for name, files in GROUPS:
            counts = {"said": 0, "silent": 0, "no effect": 0, "crashed": 0}
            n = 0
            for rel in files:
                for how in DAMAGES:
                    if (rel, how) in results:
                        counts[results[(rel, how)]] += 1
                        n += 1
            total["cases"] += n
            for k in counts:
                total[k] += counts[k]
            print("%-26s %6d %6d %7d %10d %8d" % (name, n, counts["said"], counts["silent"], counts["no effect"],
                                                   counts["crashed"]))
        print("%-26s %6d %6d %7d %10d %8d" % ("all", total["cases"], total["said"], total["silent"],
                                               total["no effect"], total["crashed"]))
        return 1 if total["silent"] or total["crashed"] else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
