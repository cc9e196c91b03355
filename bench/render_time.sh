#!/usr/bin/env bash
# Times kestrune-render from launch to a written 1920x1080 PNG, whole process, on the data folder
# of a build: once with the shipped settings and once with every star (to magnitude 11) and every
# line layer (grid, horizon, ecliptic, galactic plane, figures, boundaries, names). Then its peak
# memory (maximum resident set) at 1920x1080 and 3840x2160 with the shipped settings, where GNU
# time is installed (/usr/bin/time).
#
#   [RENDER=TOOL] [KSTARS=1] bench/render_time.sh [BUILD_DIR] [RUNS]      (defaults: build, 21)
#
# Prints the median and the fastest run of each in seconds. Pin it to one core for steady figures:
#   taskset -c 3 bench/render_time.sh build 21
#
# KSTARS=1 also times KStars's dump mode (`kstars --dump`, Debian's kstars package, installed by
# hand only to measure) on the same view: the shipped place (Vancouver), 2026-01-15 21:00 local
# time, the view centre due south at 40 degrees elevation, zoomed so that the horizon's circle has
# the radius the shipped R0 gives it (about 600 pixels), 1920x1080, the offscreen platform, each
# run alternating with a run of the shipped settings; then prints the ratio of the two medians.
# KStars runs with a home folder of its own, made here (its start-up wizard off), after one
# untimed run that makes its user files.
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

VIEW=(--data "$BUILD" --date 2026-01-15 --time 21:00)

kstars_setup() {
    command -v kstars >/dev/null || { echo "render_time.sh: KSTARS=1 needs kstars (apt-get install kstars)" >&2; exit 1; }
    local home=$WORK/kstars-home
    mkdir -p "$home/.config" "$home/.local/share/kstars" "$home/runtime"
    chmod 700 "$home/runtime"
    printf '[GUI]\nRunStartupWizard=false\n' >"$home/.config/kstarsrc"
    local send='dbus-send --dest=org.kde.kstars --print-reply /KStars org.kde.kstars'
    cat >"$WORK/view.kstars" <<EOF
#!/bin/bash
$send.setGeoLocation string:"Vancouver" string:"British Columbia" string:"Canada"
$send.setLocalTime int32:2026 int32:1 int32:15 int32:21 int32:0 int32:0
$send.setAltAz double:40 double:180
$send.zoom double:420
EOF
    kstars_run >/dev/null 2>&1 || true  # its first run makes its user files
}

kstars_run() {
    HOME=$WORK/kstars-home XDG_RUNTIME_DIR=$WORK/kstars-home/runtime \
        kstars --dump "$WORK/kstars.png" --script "$WORK/view.kstars" --width 1920 --height 1080 \
        >/dev/null 2>&1
}

seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", b - a }'; }

summary() {  # label, runs; the times on standard input
    sort -n | awk -v label="$1" -v n="$2" '
        { t[NR] = $1 }
        END { printf "%-28s median %.4f s  fastest %.4f s  (%d runs)\n", label, t[int((n + 1) / 2)], t[1], n }'
}

median() { sort -n | awk -v n="$1" '{ t[NR] = $1 } END { print t[int((n + 1) / 2)] }'; }

run() {  # label, with KStars (0 or 1), extra options...
    local label=$1 kstars=$2
    shift 2
    local times=() ktimes=()
    for ((i = 0; i < RUNS; ++i)); do
        if ((kstars)); then
            local k0=$EPOCHREALTIME
            kstars_run || { echo "render_time.sh: kstars --dump failed" >&2; exit 1; }
            local k1=$EPOCHREALTIME
            ktimes+=("$(seconds "$k0" "$k1")")
        fi
        local t0=$EPOCHREALTIME
        "$TOOL" "${VIEW[@]}" --size 1920x1080 --out "$WORK/sky.png" "$@"
        local t1=$EPOCHREALTIME
        times+=("$(seconds "$t0" "$t1")")
    done
    printf '%s\n' "${times[@]}" | summary "$label" "$RUNS"
    if ((kstars)); then
        printf '%s\n' "${ktimes[@]}" | summary "kstars --dump, same view" "$RUNS"
        local ours theirs
        ours=$(printf '%s\n' "${times[@]}" | median "$RUNS")
        theirs=$(printf '%s\n' "${ktimes[@]}" | median "$RUNS")
        awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%-28s %.3f of KStars'"'"'s dump time\n", "shipped settings", a / b }'
    fi
}

KS=0
if [ -n "${KSTARS:-}" ]; then
    kstars_setup
    KS=1
fi
run "shipped settings" "$KS"
run "every star and line layer" 0 --settings "$WORK/all.ini"

if [ -x /usr/bin/time ]; then
    for size in 1920x1080 3840x2160; do
        kb=$(/usr/bin/time -f %M "$TOOL" "${VIEW[@]}" --size "$size" --out "$WORK/sky.png" 2>&1 >/dev/null | tail -n 1)
        awk -v s="$size" -v k="$kb" 'BEGIN { printf "peak memory at %-13s %.1f MiB (%d kB)\n", s, k / 1024, k }'
    done
fi
