#!/usr/bin/env bash
# Installs what is missing, builds QUBO (Release) and starts it.
#   ./run.sh        the program, on the video site
#   ./run.sh demo   a demo that needs no internet: QUBO built for a local stand-in of the site,
#                   with a throwaway home directory, a stand-in player and a stand-in downloader
cd "$(dirname "$0")"
source ./scripts-common.sh
install_missing "${QUBO_PACKAGES[@]}"

if [ "${1:-}" != demo ]; then
    build build-release -DCMAKE_BUILD_TYPE=Release -DQUBO_BUILD_TESTS=OFF
    exec ./build-release/src/qubo
fi

install_missing "${QUBO_SITE_PACKAGES[@]}"
port=8123
origin="http://127.0.0.1:$port"
build build-demo -DCMAKE_BUILD_TYPE=Release -DQUBO_BUILD_TESTS=OFF -DQUBO_BUILD_DEMO=ON -DQUBO_SITE_ORIGIN="$origin"
demo=$(mktemp -d /tmp/qubo-demo-XXXXXX)
site_pid=
cleanup() {
    [ -n "$site_pid" ] && kill "$site_pid" 2>/dev/null
    rm -rf "$demo"
}
trap cleanup EXIT

QT_QPA_PLATFORM=offscreen ./build-demo/qubo-demosite "$origin" "$demo/site" "$PWD/tests/fixtures/realpages" \
    "$PWD/tests/fixtures/modernpages" >/dev/null 2>&1
mkdir -p "$demo/.qubo"
# The settings: a cache of its own, the stand-in player and downloader.
printf '%s\n' "$demo/cache/" "$PWD/build-demo/qubo-demo-player {URL}" \
    "$PWD/tools/demo/downloader.sh -o {TARGET} {URL}" "/usr/bin/wget -O {TARGET} {URL}" 0 > "$demo/.qubo/config"
# The first start opens a search for "cats".
printf '%s\n' 0 0 "$origin/results?q=cats" > "$demo/.qubo/session"

./build-demo/qubo-localsite --port "$port" --routes "$demo/site/routes" >/dev/null &
site_pid=$!
sleep 0.3
if ! kill -0 "$site_pid" 2>/dev/null; then
    echo "run.sh demo: the stand-in site could not start on port $port (is it in use?)" >&2
    exit 1
fi
echo "QUBO demo: the site is $origin; try the searches \"cats\", \"dogs\", \"github\" (real pages) and \"superman\" (today's layout). Home: $demo"
# Started in the throwaway home, so the download dialog opens there.
(cd "$demo" && HOME="$demo" "$OLDPWD/build-demo/src/qubo")
