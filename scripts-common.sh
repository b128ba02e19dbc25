# Shared by run.sh and test.sh: installs what is missing and builds.
set -euo pipefail

QUBO_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libcurl4-openssl-dev libssl-dev libsimdjson-dev)
# The local stand-in of the site (tests and the demo): content encodings and HTTP/2.
QUBO_SITE_PACKAGES=(zlib1g-dev libbrotli-dev libzstd-dev libnghttp2-dev)
# The Debian package (./run.sh package): dpkg-shlibdeps reads the libraries the program links.
QUBO_PACKAGING_PACKAGES=(dpkg-dev file)
# The real-window test: an X server, a window manager, and keys and clicks from outside.
QUBO_DESKTOP_TEST_PACKAGES=(xvfb xdotool openbox)
# ccache: the suite's four trees are built again on every run, mostly from unchanged files.
QUBO_TEST_PACKAGES=(googletest libgtest-dev libbenchmark-dev clang libclang-rt-dev openssl desktop-file-utils ccache python3
                    "${QUBO_SITE_PACKAGES[@]}" "${QUBO_DESKTOP_TEST_PACKAGES[@]}" "${QUBO_PACKAGING_PACKAGES[@]}")

install_missing() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {   # build DIR [cmake options...] [-- targets...]; QUBO_BUILD_JOBS jobs at a time (all cores)
    local dir=$1; shift
    local options=() targets=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
    [ $# -gt 0 ] && shift && targets=(--target "$@")
    cmake -S . -B "$dir" -G Ninja "${options[@]}" >/dev/null
    cmake --build "$dir" -j"${QUBO_BUILD_JOBS:-$(nproc)}" "${targets[@]}"
}

# phase TITLE COMMAND...: runs the command under a heading and prints how long it took.
QUBO_PHASE_TIMES=()
phase() {
    local title=$1; shift
    local start=$SECONDS
    printf '\n=== %s\n' "$title"
    "$@"
    phase_done "$title" $((SECONDS - start))
}
phase_done() {   # phase_done TITLE SECONDS
    QUBO_PHASE_TIMES+=("$(printf '%5d s  %s' "$2" "$1")")
    printf '=== %s: %d s\n' "$1" "$2"
}

# Work begun in the background, in a process group of its own, its output kept in a file:
#   behind NAME TITLE [nice] COMMAND...   begins it ("nice": at the lowest priority)
#   join_behind NAME [LINES]              waits for it and prints its time, with the last LINES
#                                         of its output, or all of it when it failed
#   stop_behind                           ends whatever still runs (for an EXIT trap)
declare -A QUBO_BEHIND_PID QUBO_BEHIND_TITLE QUBO_BEHIND_LOG
behind() {
    local name=$1 title=$2; shift 2
    local niceness=0
    [ "$1" = nice ] && niceness=19 && shift
    QUBO_BEHIND_TITLE[$name]=$title
    QUBO_BEHIND_LOG[$name]=$(mktemp "/tmp/qubo-$name-XXXXXX.log")
    printf '\n=== %s: begun in the background\n' "$title"
    setsid nice -n "$niceness" bash -c 'source ./scripts-common.sh; "$@"; status=$?; echo "took $SECONDS s"; exit $status' \
        behind "$@" >"${QUBO_BEHIND_LOG[$name]}" 2>&1 &
    QUBO_BEHIND_PID[$name]=$!
}
join_behind() {
    local name=$1 status=0
    local pid=${QUBO_BEHIND_PID[$name]} log=${QUBO_BEHIND_LOG[$name]}
    # What is left runs at full priority (root only; otherwise it simply goes on).
    renice -n 0 -g "$pid" >/dev/null 2>&1 || true
    wait "$pid" || status=$?
    unset "QUBO_BEHIND_PID[$name]"
    printf '\n=== %s\n' "${QUBO_BEHIND_TITLE[$name]}"
    if [ "$status" -ne 0 ]; then
        cat "$log"
        rm -f "$log"
        echo "=== ${QUBO_BEHIND_TITLE[$name]}: failed" >&2
        exit "$status"
    fi
    if [ "${2:-0}" -gt 0 ]; then
        tail -n "$(($2 + 1))" "$log" | sed '$d'   # all but the time
    fi
    phase_done "${QUBO_BEHIND_TITLE[$name]}" "$(sed -n 's/^took \([0-9]*\) s$/\1/p' "$log")"
    rm -f "$log"
}
stop_behind() {
    local name
    for name in "${!QUBO_BEHIND_PID[@]}"; do
        kill -- -"${QUBO_BEHIND_PID[$name]}" 2>/dev/null || true
    done
    for name in "${!QUBO_BEHIND_LOG[@]}"; do
        rm -f "${QUBO_BEHIND_LOG[$name]}"
    done
}

# The tests that run threads of the program's own (loads, the connection pool, the thumbnail
# loader): test.sh runs them under ThreadSanitizer too.
QUBO_THREADED_TESTS='MainWindow|BrowserKeys|DeferredSave|SingleInstance|CloseSignals|PlaylistSave|ProgramProcess|LaterStart|ProcessGroupsTest|DownloadFloodTest|TodaysLayout|RedrawTest|LongTexts|PageCounts|LongTitles|SessionTest|PlayerTest|DownloadTest|HistoryTest|BookmarksTest|PlaylistTest|ClosedTabsTest|ListWindow|ListFileWriter|KeptLists|SubscriptionsWindow|LoadWorker|Fetcher|PageDownloader|LocalSite|ConnectionPool|ThumbnailLoader|ThumbnailPictures|DownloadProgressWindowTest'
