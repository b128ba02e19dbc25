#!/usr/bin/env bash
# The whole program in a real X window, driven as a person drives it: keys and clicks on the
# window (xdotool), checked by what the person would see (window captions, the pictures on
# screen, files in the home directory) and by what the stand-in site received.
#   realwindow.sh BUILDDIR
# Exits 77 (skipped) where no X server can be started.
set -euo pipefail
build=$(cd "$1" && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
for tool in Xvfb xdotool openbox import; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (test.sh installs it)"
done

work=$(mktemp -d /tmp/qubo-e2e-XXXXXX)
home="$work/home"
mkdir -p "$home"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; import -window root "$work/failure.png" 2>/dev/null && cp "$work/failure.png" "$build/e2e-failure.png" || true; exit 1; }
# Waits up to 20 s for a condition (a command), polling.
await() {
    local what=$1; shift
    for _ in $(seq 200); do "$@" && return 0; sleep 0.1; done
    fail "timed out waiting for $what"
}

# An X server of our own, with a window manager (it closes windows on Alt+F4).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
await "the X server" test -s "$work/display"
export DISPLAY=":$(cat "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)

# A free port for the stand-in site, and the site: "cats" with twenty results and videos.
port=
for candidate in $(shuf -i 20000-45000 -n 50); do
    if ! (exec 9<>/dev/tcp/127.0.0.1/"$candidate") 2>/dev/null; then port=$candidate; break; fi
done
[ -n "$port" ] || fail "no free port"
origin="http://127.0.0.1:$port"
QT_QPA_PLATFORM=offscreen "$build/qubo-demosite" "$origin" "$work/site" >/dev/null 2>&1
start_site() {   # start_site LOGFILE
    "$build/qubo-localsite" --port "$port" --routes "$work/site/routes" --log "$1" >/dev/null 2>&1 &
    site=$!
    pids+=($site)
    await "the stand-in site" bash -c "(exec 9<>/dev/tcp/127.0.0.1/$port) 2>/dev/null"
}
stop_site() { kill "$site"; wait "$site" 2>/dev/null || true; }

# A stand-in player that records its arguments, one a line.
cat > "$work/player" <<PLAYER
#!/bin/sh
printf '%s\n' "\$@" > "$work/played.part" && mv "$work/played.part" "$work/played"
PLAYER
chmod +x "$work/player"

start_qubo() {
    (cd "$home" && QUBO_E2E_SITE_ORIGIN="$origin" HOME="$home" QT_QPA_PLATFORM=xcb "$build/tests/qubo-e2e" >/dev/null 2>&1) &
    qubo=$!
    pids+=($qubo)
    win=$(xdotool search --sync --onlyvisible --name '^QUBO v1.0.0-beta1$' | head -1)
    xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
    sleep 0.3
}
click() {   # click WINDOW X Y [BUTTON]: a click at a point of the window's client area
    xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"
    sleep 0.15
}
# Keys go through the X server as real key presses, to the window that has the focus; the
# window manager sees them too (Alt+F4 closes the window).
key() { xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true; xdotool key --clearmodifiers "$@"; sleep 0.15; }
# The colour at a point of the window, as "r,g,b".
colour_at() { import -window "$win" -crop "1x1+$1+$2" -depth 8 txt:- | sed -n 's/.*srgb(\([0-9,]*\)).*/\1/p'; }
visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
cache_count() { find "$home/cache" -maxdepth 1 -type f ! -name .test 2>/dev/null | wc -l; }
has_line() { grep -qxF -- "$2" "$1" 2>/dev/null; }

# --- First run, with no files at all.
start_site "$work/requests-1"
start_qubo
# The settings, in the Prefs window ("?"): a cache of this home's own and the stand-in player.
click "$win" 184 12
await "the Prefs window" visible '^Prefs$'
prefs=$(xdotool search --onlyvisible --name '^Prefs$' | head -1)
click "$prefs" 200 19 && xdotool key --clearmodifiers ctrl+a && xdotool type "$home/cache/"
click "$prefs" 200 44 && xdotool key --clearmodifiers ctrl+a && xdotool type "$work/player {URL}"
click "$prefs" 331 124
await "the config" has_line "$home/.qubo/config" "$work/player {URL}"
xdotool windowactivate --sync "$prefs" >/dev/null 2>&1 || true
xdotool key --clearmodifiers alt+F4
await "the main window back" visible '^QUBO v1.0.0-beta1$'

# Control+T, the search words, Return: twenty results, each with its picture.
key ctrl+t
xdotool type --delay 20 "cats"
key Return
await "the page and its twenty thumbnails in the cache" test "$(cache_count)" -ge 21
width=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
thumb_x=$((width - 246 - 16 - 2 + 123))     # the middle of the first thumbnail
await "the first thumbnail on screen" bash -c "[ \"\$(import -window $win -crop 1x1+$thumb_x+170 -depth 8 txt:- | sed -n 's/.*srgb(\([0-9,]*\)).*/\1/p')\" != \"\$(import -window $win -crop 1x1+2+500 -depth 8 txt:- | sed -n 's/.*srgb(\([0-9,]*\)).*/\1/p')\" ]"

# A click on the first thumbnail opens its watch page; "Play" hands the player its URL.
click "$win" "$thumb_x" 170
await "the watch page in the cache" test "$(cache_count)" -ge 22
sleep 0.5
click "$win" 24 80
await "the player" test -s "$work/played"
[ "$(cat "$work/played")" = "$origin/watch?v=cat0" ] || fail "the player got: $(cat "$work/played")"
# "B+" bookmarks the page.
click "$win" 224 12
await "the bookmark" has_line "$home/.qubo/bookmarks" "cat0"

# Closing the window keeps the tabs, the history and the bookmark.
key alt+F4
await "QUBO to end" bash -c "! kill -0 $qubo 2>/dev/null"
stop_site
[ "$(cat "$home/.qubo/session")" = "$(printf '0\n1\ncat0')" ] || fail "session: $(cat "$home/.qubo/session")"
has_line "$home/.qubo/history" "$origin/results?q=cats" || fail "history lacks the search"
has_line "$home/.qubo/history" "cat0" || fail "history lacks the video"
has_line "$work/requests-1" "GET /results?q=cats" || fail "the site never saw the search"
has_line "$work/requests-1" "GET /watch?v=cat0" || fail "the site never saw the watch page"

# --- Second run: the tab comes back from the cache, without a request to the site.
start_site "$work/requests-2"
start_qubo
await "the restored video on screen" bash -c "[ \"\$(import -window $win -crop 1x1+$((width - 168 - 16 - 2 + 84))+150 -depth 8 txt:- | sed -n 's/.*srgb(\([0-9,]*\)).*/\1/p')\" != \"\$(import -window $win -crop 1x1+2+500 -depth 8 txt:- | sed -n 's/.*srgb(\([0-9,]*\)).*/\1/p')\" ]"
click "$win" 544 12
await "the History window" visible '^History$'
click "$win" 264 12
await "the Bookmarks window" visible '^Bookmarks$'
key alt+F4
await "QUBO to end" bash -c "! kill -0 $qubo 2>/dev/null"
stop_site
[ ! -s "$work/requests-2" ] || fail "the second run asked the site: $(head -3 "$work/requests-2")"
has_line "$home/.qubo/bookmarks" "cat0" || fail "the bookmark is gone"
echo "the real window worked end to end"
