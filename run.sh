#!/usr/bin/env bash
# Installs what is missing, builds QUBO (Release, in build-release) and starts it.
#   ./run.sh           the program, on the video site
#   ./run.sh demo      a demo that needs no internet: the same build against a local stand-in of
#                      the site on a free port, with a throwaway home directory, a stand-in player
#                      and a stand-in downloader
#   ./run.sh package   a Debian package of the same build: build-release/qubo_VERSION_ARCH.deb
cd "$(dirname "$0")"
source ./scripts-common.sh
install_missing "${QUBO_PACKAGES[@]}"
# Warnings stay warnings here, so a newer compiler never stops the build (test.sh makes them errors).
release=(build-release -DCMAKE_BUILD_TYPE=Release -DQUBO_BUILD_TESTS=OFF -DQUBO_WERROR=OFF)

case "${1:-}" in
"")
    build "${release[@]}"
    exec ./build-release/src/qubo
    ;;
package)
    install_missing "${QUBO_PACKAGING_PACKAGES[@]}"
    build "${release[@]}"
    (cd build-release && cpack -G DEB >/dev/null)
    ls build-release/qubo_*.deb
    exit 0
    ;;
demo)
    ;;
*)
    echo "usage: ./run.sh [demo|package]" >&2
    exit 2
    ;;
esac

# The demo: the same build and the demo tools beside it.
install_missing "${QUBO_SITE_PACKAGES[@]}"
build "${release[@]}" -DQUBO_BUILD_DEMO=ON
demo=$(mktemp -d /tmp/qubo-demo-XXXXXX)
site_pid=
cleanup() {
    if [ -n "$site_pid" ]; then
        kill "$site_pid" 2>/dev/null || true
        wait "$site_pid" 2>/dev/null || true
    fi
    rm -rf "$demo"
}
trap cleanup EXIT

listening() { (exec 9<>/dev/tcp/127.0.0.1/"$1") 2>/dev/null; }
# start_site PORT: writes the demo site for that port and serves it; fails when it cannot.
start_site() {
    origin="http://127.0.0.1:$1"
    rm -rf "$demo/site"
    QT_QPA_PLATFORM=offscreen ./build-release/qubo-demosite "$origin" "$demo/site" "$PWD/tests/fixtures/realpages" \
        "$PWD/tests/fixtures/modernpages" >/dev/null 2>&1 || return 1
    ./build-release/qubo-localsite --port "$1" --routes "$demo/site/routes" >"$demo/site/origins" 2>/dev/null &
    site_pid=$!
    # It prints its origins once it is serving, and ends at once when the port is taken.
    for _ in $(seq 100); do
        [ -s "$demo/site/origins" ] && return 0
        kill -0 "$site_pid" 2>/dev/null || break
        sleep 0.05
    done
    kill "$site_pid" 2>/dev/null || true
    wait "$site_pid" 2>/dev/null || true
    site_pid=
    return 1
}
# 8123 when it is free, else a free port below the kernel's range for client ports.
started=
for port in 8123 $(shuf -i 10000-32000 -n 20); do
    listening "$port" && continue
    start_site "$port" && started=yes && break
done
if [ -z "$started" ]; then
    echo "run.sh demo: the stand-in site could not start on any port tried" >&2
    exit 1
fi

mkdir -p "$demo/.qubo"
# The settings: a cache of its own, the stand-in player and downloader (quoted: the path may hold blanks).
printf '%s\n' "$demo/cache/" "\"$PWD/build-release/qubo-demo-player\" {URL}" \
    "\"$PWD/tools/demo/downloader.sh\" -o {TARGET} {URL}" "/usr/bin/wget -O {TARGET} {URL}" 0 > "$demo/.qubo/config"
# The first start opens a search for "cats".
printf '%s\n' 0 0 "$origin/results?q=cats" > "$demo/.qubo/session"

echo "QUBO demo: the site is $origin; try the searches \"cats\", \"dogs\", \"github\" (real pages) and \"superman\" (today's layout). Home: $demo"
# Started in the throwaway home, so the download dialog opens there.
(cd "$demo" && HOME="$demo" QUBO_SITE_ORIGIN="$origin" "$OLDPWD/build-release/src/qubo")
