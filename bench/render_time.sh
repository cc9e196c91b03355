#!/usr/bin/env bash
# Times kestrune-render from launch to a written 1920x1080 PNG, whole process, on the data folder
# of a build: once with the shipped settings and once with every star (to magnitude 11) and every
# line layer (grid, horizon, ecliptic, galactic plane, figures, boundaries, names).
#
#   [RENDER=TOOL] bench/render_time.sh [BUILD_DIR] [RUNS]      (defaults: build, 21)
#
# Prints the median and the fastest run of each in seconds. Pin it to one core for steady figures:
#   taskset -c 3 bench/render_time.sh build 21
set -euo pipefail

BUILD=${1:-build}
RUNS=${2:-21}
TOOL=${RENDER:-$BUILD/kestrune-render}  # RENDER=other/kestrune-render compares another build
[ -x "$TOOL" ] || { echo "render_time.sh: no $TOOL" >&2; exit 1; }
[ -f "$BUILD/Kestrune.ini" ] || { echo "render_time.sh: no data folder in $BUILD" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
sed -e 's/^MaxStarMag=.*/MaxStarMag=1100/' -e 's/^DrawConstBound=.*/DrawConstBound=true/' \
    -e 's/^ShowGrid=.*/ShowGrid=true/' -e 's/^DrawConstFig=.*/DrawConstFig=true/' \
    -e 's/^DrawConstLab=.*/DrawConstLab=true/' -e 's/^ShowStars=.*/ShowStars=true/' \
    "$BUILD/Kestrune.ini" >"$WORK/all.ini"

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$WORK}

run() {  # label, extra options...
    local label=$1
    shift
    local times=()
    for ((i = 0; i < RUNS; ++i)); do
        local t0=$EPOCHREALTIME
        "$TOOL" --data "$BUILD" --date 2026-01-15 --time 21:00 --size 1920x1080 \
            --out "$WORK/sky.png" "$@"
        local t1=$EPOCHREALTIME
        times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }')")
    done
    printf '%s\n' "${times[@]}" | sort -n | awk -v label="$label" -v n="$RUNS" '
        { t[NR] = $1 }
        END { printf "%-28s median %.4f s  fastest %.4f s  (%d runs)\n", label, t[int((n + 1) / 2)], t[1], n }'
}

run "shipped settings"
run "every star and line layer" --settings "$WORK/all.ini"
