#!/usr/bin/env bash
# Times kestrune-mkdata writing the whole data folder into an empty folder, as a build runs it,
# and reports its peak memory:
#
#   [MKDATA=TOOL] [REFERENCE=OTHER_TOOL] bench/mkdata_time.sh [BUILD_DIR] [RUNS]   (defaults: build, 7)
#
# Prints the median and the fastest run in seconds and the largest peak resident set of the runs
# (GNU time). With REFERENCE, that builder writes a folder first and every file of the last timed
# run is compared with it byte for byte (both are written under one path, as the settings file
# names its folder). Pin it to one core for steady figures:
#   taskset -c 14 bench/mkdata_time.sh build 7
set -euo pipefail

BUILD=${1:-build}
RUNS=${2:-7}
TOOL=${MKDATA:-$BUILD/kestrune-mkdata}
[ -x "$TOOL" ] || { echo "mkdata_time.sh: no $TOOL" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "mkdata_time.sh: needs GNU time (Debian's time package)" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$WORK}

if [ -n "${REFERENCE:-}" ]; then
    "$REFERENCE" "$WORK/data" >"$WORK/reference.log"
    mv "$WORK/data" "$WORK/reference"
fi

times=()
peak=0
for ((i = 0; i < RUNS; ++i)); do
    rm -rf "$WORK/data"
    /usr/bin/time -f '%e %M' -o "$WORK/time" "$TOOL" "$WORK/data" >"$WORK/run.log"
    read -r seconds kib <"$WORK/time"
    times+=("$seconds")
    [ "$kib" -gt "$peak" ] && peak=$kib
done
printf '%s\n' "${times[@]}" | sort -n | awk -v n="$RUNS" -v peak="$peak" '
    { t[NR] = $1 }
    END { printf "kestrune-mkdata: median %.2f s  fastest %.2f s  peak %.0f MiB  (%d runs)\n", t[int((n + 1) / 2)], t[1], peak / 1024, n }'

if [ -n "${REFERENCE:-}" ]; then
    if diff -r "$WORK/reference" "$WORK/data" >"$WORK/diff"; then
        echo "every file the same as $REFERENCE's ($(find "$WORK/data" -type f | wc -l) files)"
    else
        echo "differs from $REFERENCE's:" >&2
        head -20 "$WORK/diff" >&2
        exit 1
    fi
fi
