#!/usr/bin/env bash
# Resident memory of the real program in a real X window (Xvfb), against the local stand-in
# site: idle with no tab, beside the bare Qt window with the same toolbar row
# (bench/barewindow.cpp) measured the same way in the same run; then with ten tabs of loaded
# search results (restored from a session, twenty results with thumbnails each) after each tab
# has been shown once. Exits with status 1 when a figure misses its bound.
#   bench/memory.sh BUILDDIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d /tmp/qubo-memory-XXXXXX)
source "$(dirname "$0")/../tests/e2e/desktop.sh"
trap 'stop_all; rm -rf "$work"' EXIT

rss() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$qubo/status"; }
mb() { awk -v kb="$1" 'BEGIN { printf "%.1f MB", kb / 1024 }'; }

start_x || fail "no X server could be started"
make_site
start_site "$work/requests"

home="$work/home"
mkdir -p "$home/.qubo"
printf '%s\n' "$home/cache/" "/bin/true {URL}" "/bin/true {TARGET} {URL}" "/bin/true {TARGET} {URL}" 0 > "$home/.qubo/config"

# Idle: the main window shown, no tab; and the bare window, in turns, the median of three each.
idle_qubo() {
    start_qubo "$home"
    sleep 2
    rss
    kill "$qubo"; wait "$qubo" 2>/dev/null || true
}
idle_bare() {
    QT_QPA_PLATFORM=xcb "$build/bench/qubo-bench-barewindow" >/dev/null 2>&1 &
    qubo=$!
    pids+=($qubo)
    xdotool search --sync --onlyvisible --name '^Bare window$' >/dev/null
    sleep 2
    rss
    kill "$qubo"; wait "$qubo" 2>/dev/null || true
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
idles=() bares=()
for _ in 1 2 3; do
    idles+=("$(idle_qubo)")
    bares+=("$(idle_bare)")
done
idle=$(median "${idles[@]}")
bare=$(median "${bares[@]}")

# Ten tabs of search results, each loaded and then shown.
{
    echo 0
    for words in cats dogs birds fish horses owls foxes bears frogs bees; do
        echo 0
        echo "$origin/results?q=$words"
    done
} > "$home/.qubo/session"
start_qubo "$home"
loaded() { [ "$(grep -c results "$home/.qubo/history" 2>/dev/null || echo 0)" -ge 10 ]; }
await "ten loaded tabs" loaded
# Each tab once in front: a click on each tab of the strip (tabs are as wide as their caption).
for x in 30 90 150 210 280 350 420 490 560 630; do
    xdotool mousemove --window "$win" "$x" 36 click 1
    sleep 0.3
done
sleep 1
tabs=$(rss)
kill "$qubo"; wait "$qubo" 2>/dev/null || true

ratio=$(awk -v a="$idle" -v b="$bare" 'BEGIN { printf "%.2f", a / b }')
status=0
check() {   # check WHAT MEASURED BOUND
    if awk -v m="$2" -v b="$3" 'BEGIN { exit !(m <= b) }'; then echo "$1"; else echo "$1  MISSED (bound $3)"; status=1; fi
}
check "resident memory, idle (main window, no tab): $(mb "$idle")" "$idle" $((45 * 1024))
echo "resident memory, bare window with the same toolbar row: $(mb "$bare")"
check "idle against the bare window: $ratio" "$ratio" 1.2
check "resident memory, ten tabs of twenty results each, every tab shown: $(mb "$tabs")" "$tabs" $((80 * 1024))
exit $status
