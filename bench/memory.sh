#!/usr/bin/env bash
# Resident memory of the real program in a real X window (Xvfb), against the local stand-in
# site: idle with no tab, then with ten tabs of loaded search results (restored from a
# session, twenty results with thumbnails each) after each tab has been shown once.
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

# Idle: the main window shown, no tab.
start_qubo "$home"
sleep 2
idle=$(rss)
kill "$qubo"; wait "$qubo" 2>/dev/null || true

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

echo "resident memory, idle (main window, no tab): $(mb "$idle")"
echo "resident memory, ten tabs of twenty results each, every tab shown: $(mb "$tabs")"
