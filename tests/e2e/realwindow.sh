#!/usr/bin/env bash
# The whole program in a real X window, driven as a person drives it: keys and clicks on the
# window (xdotool), checked by what the person would see (window captions, the pictures on
# screen, files in the home directory) and by what the stand-in site received.
#   realwindow.sh BUILDDIR
# Exits 77 (skipped) where no X server can be started.
set -euo pipefail
build=$(cd "$1" && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
for tool in Xvfb xdotool openbox; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (test.sh installs it)"
done

work=$(mktemp -d /tmp/qubo-e2e-XXXXXX)
home="$work/home"
mkdir -p "$home"
source "$(dirname "$0")/desktop.sh"
cleanup() { stop_all; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAILED: $*"; [ -n "${win:-}" ] && "$build/qubo-grab" "$win" --png "$build/e2e-failure.png" 2>/dev/null; exit 1; }

start_x with-window-manager || skip "no X server could be started: $(head -c 300 "$work/xvfb.log")"
make_site

# A stand-in player that records its arguments, one a line.
cat > "$work/player" <<PLAYER
#!/bin/sh
printf '%s\n' "\$@" > "$work/played.part" && mv "$work/played.part" "$work/played"
PLAYER
chmod +x "$work/player"

start_qubo_here() {
    start_qubo "$home"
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
colour_at() { "$build/qubo-grab" "$win" "$1" "$2" 2>/dev/null; }
visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
cache_count() { find "$home/cache" -maxdepth 1 -type f ! -name .test 2>/dev/null | wc -l; }
cache_holds() { [ "$(cache_count)" -ge "$1" ]; }
# A point of the window that is not the window's background: a picture is drawn there.
drawn_at() { [ "$(colour_at "$1" "$2")" != "$(colour_at 2 500)" ]; }
ended() { ! kill -0 "$1" 2>/dev/null; }
has_line() { grep -qxF -- "$2" "$1" 2>/dev/null; }

# --- First run, with no files at all.
start_site "$work/requests-1"
start_qubo_here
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
await "the page and its twenty thumbnails in the cache" cache_holds 21
width=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
thumb_x=$((width - 246 - 16 - 2 + 123))     # the middle of the first thumbnail
await "the first thumbnail on screen" drawn_at "$thumb_x" 170

# A click on the first thumbnail opens its watch page; "Play" hands the player its URL.
click "$win" "$thumb_x" 170
await "the watch page in the cache" cache_holds 22
await "the watch page's related thumbnails on screen" drawn_at $((width - 168 - 16 - 2 + 84)) 150
click "$win" 24 80
await "the player" test -s "$work/played"
[ "$(cat "$work/played")" = "$origin/watch?v=cat0" ] || fail "the player got: $(cat "$work/played")"
# "B+" bookmarks the page.
click "$win" 224 12
await "the bookmark" has_line "$home/.qubo/bookmarks" "cat0"

# Closing the window keeps the tabs, the history and the bookmark.
key alt+F4
await "QUBO to end" ended "$qubo"
stop_site
[ "$(cat "$home/.qubo/session")" = "$(printf '0\n1\ncat0')" ] || fail "session: $(cat "$home/.qubo/session")"
has_line "$home/.qubo/history" "$origin/results?q=cats" || fail "history lacks the search"
has_line "$home/.qubo/history" "cat0" || fail "history lacks the video"
has_line "$work/requests-1" "GET /results?q=cats" || fail "the site never saw the search"
has_line "$work/requests-1" "GET /watch?v=cat0" || fail "the site never saw the watch page"

# --- Second run: the tab comes back from the cache, without a request to the site.
start_site "$work/requests-2"
start_qubo_here
await "the restored video's related thumbnails on screen" drawn_at $((width - 168 - 16 - 2 + 84)) 150
click "$win" 544 12
await "the History window" visible '^History$'
click "$win" 264 12
await "the Bookmarks window" visible '^Bookmarks$'
key alt+F4
await "QUBO to end" ended "$qubo"
stop_site
[ ! -s "$work/requests-2" ] || fail "the second run asked the site: $(head -3 "$work/requests-2")"
has_line "$home/.qubo/bookmarks" "cat0" || fail "the bookmark is gone"
echo "the real window worked end to end"
